#pragma once
// The settings file: "TreE", the signature "RTSm0001", then the root's children block; every
// entry is its name, its type and payload, and its own children block. Little-endian.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class HConfigNode;

// A settings file holds a few kilobytes; a larger file is refused before it is read.
constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// Deeper nesting is a format failure, so a crafted file cannot exhaust the stack.
constexpr int kMaxSettingsDepth = 64;

// Replaces the root's children with the file's. A file that is not a settings file leaves the
// tree untouched; a damaged one leaves it empty; both give false with the reason in the last
// error. Every block gives the number of its entries, so a file cut anywhere is damaged.
bool ReadSettings(HConfigNode& root, std::span<const std::uint8_t> bytes);

// The file's bytes for everything below the root; false when the tree is nested too deeply.
bool WriteSettings(const HConfigNode& root, std::string& bytes);
