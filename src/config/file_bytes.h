#pragma once
// Whole-file reads and replacing writes, with the system's reason in the last error on failure.

#include <cstdint>
#include <string_view>
#include <vector>

bool ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes);

// Writes the bytes to a new file in the same folder and renames it over path only when it
// is complete, so a failed write leaves the earlier file as it was.
bool ReplaceFileContents(const char* path, std::string_view bytes);
