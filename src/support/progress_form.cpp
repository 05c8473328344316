/*
 * Keeps the process's single progress window as one static record: whether it exists, its
 * reference count, its state and the installed sink. The progress_form setters change the state
 * and then run UpdateLayout, which hands the sink a copy only while the window exists. Create and
 * the last Release reset the state and tell the sink. An Abort click reaches the state through
 * ProgressAbortClicked and is read back with AbortRequested.
 */
#include "progress_form.h"

#include "progress_sink.h"

namespace {

struct Form {
  bool exists = false;
  int references = 0;
  ProgressState state;
  ProgressSink* sink = nullptr;
};

// Never destroyed, so that an HOperation destroyed at exit still finds it.
Form& TheForm()
{
  static Form* form = new Form;
  return *form;
}

// A sink runs pending events here, and they may touch the form: it gets a copy of the state.
void TellSink()
{
  const Form& form = TheForm();
  if (form.sink == nullptr)
    return;
  const ProgressState state = form.state;
  form.sink->FormUpdated(state);
}

void UpdateLayout()
{
  Form& form = TheForm();
  if (!form.exists)
    return;
  if (form.state.text.empty()) {
    // An empty text zeroes the bar. The nested SetPosition returns early once the position is 0,
    // so the recursion stops after one level.
    progress_form::SetPosition(0);
    // A window that never had a text is not announced. One that had a text is told once more, with
    // shown becoming false.
    if (!form.state.shown)
      return;
  }
  form.state.shown = !form.state.text.empty();
  TellSink();
}

void Destroy()
{
  Form& form = TheForm();
  form.exists = false;
  form.references = 0;
  form.state = ProgressState();
  if (form.sink != nullptr)
    form.sink->FormDestroyed();
}

} // namespace

namespace progress_form {

bool Exists()
{
  return TheForm().exists;
}

void Create()
{
  Form& form = TheForm();
  form.exists = true;
  form.references = 1;
  form.state = ProgressState();
  if (form.sink != nullptr)
    form.sink->FormCreated();
}

void AddReference()
{
  ++TheForm().references;
}

void Release()
{
  Form& form = TheForm();
  // Release on a window that does not exist changes nothing. For example, Create gives 1,
  // AddReference gives 2, and two Releases bring it to 0 and destroy the window.
  if (form.exists && --form.references <= 0)
    Destroy();
}

void SetText(std::string text)
{
  TheForm().state.text = std::move(text);
  UpdateLayout();
}

void SetPosition(int position)
{
  Form& form = TheForm();
  if (form.state.position == position)
    return;
  form.state.position = position;
  UpdateLayout();
}

void SetAbortRequested(bool requested)
{
  Form& form = TheForm();
  if (form.state.abortRequested == requested)
    return;
  form.state.abortRequested = requested;
  UpdateLayout();
}

void SetAbortVisible(bool visible)
{
  TheForm().state.abortVisible = visible;
  // When a request was pending, the sink can be told twice: once inside SetAbortRequested and once
  // below.
  SetAbortRequested(false);
  UpdateLayout();
}

bool AbortRequested()
{
  return TheForm().state.abortRequested;
}

} // namespace progress_form

ProgressSink* SetProgressSink(ProgressSink* sink)
{
  ProgressSink* previous = TheForm().sink;
  TheForm().sink = sink;
  return previous;
}

void ProgressAbortClicked()
{
  if (progress_form::Exists())
    progress_form::SetAbortRequested(true);
}

const ProgressState* ProgressFormState()
{
  return progress_form::Exists() ? &TheForm().state : nullptr;
}
