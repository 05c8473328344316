#pragma once
// Whole-file reads and writes, with the reason in the last error on failure.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads a regular file of at most maxBytes; a folder, pipe or device fails at once (EISDIR,
// EINVAL) and a larger file fails with EFBIG before anything is read.
bool ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes);

// Writes the bytes to a new file in the same folder and renames it over path only when it
// is complete, so a failed write leaves the earlier file as it was. Only a regular file is
// replaced: a path naming a folder, pipe or device is refused and left as it is. When the
// folder takes no new file, the error names it ("Cannot create a file in FOLDER: REASON").
bool ReplaceFileContents(const char* path, std::string_view bytes);

// Renames the file to newName, or to newName with ".1", ".2"... added when that is taken,
// never over another file; the name it got goes into moved.
bool MoveToFreeName(const char* path, const std::string& newName, std::string& moved);

// "-" and "/dev/stdout" stand for standard output.
bool NamesStandardOutput(const char* path);

// An output file: a regular file or a new one is replaced whole as ReplaceFileContents does;
// standard output, a pipe or a character device is written as a stream, a pipe without a
// reader failing at once ("No reader on the pipe"); any other node (a folder, a socket, a
// block device) is refused.
bool WriteOutputFile(const char* path, std::string_view bytes);
