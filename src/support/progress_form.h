#pragma once
// The core of the progress window: its existence, reference count and state, and its layout
// moment, when the sink is told. HOperation drives it; ProgressSink (progress_sink.h) shows it.

#include <string>

namespace progress_form {

bool Exists();
// A new window holding one reference.
void Create();
void AddReference();
// Drops one reference; the window is destroyed at 0.
void Release();
// Stores the text and lays out.
void SetText(std::string text);
// Store and lay out when the value changes.
void SetPosition(int position);
void SetAbortRequested(bool requested);
// Stores the flag, clears any abort request and lays out.
void SetAbortVisible(bool visible);
bool AbortRequested();

} // namespace progress_form
