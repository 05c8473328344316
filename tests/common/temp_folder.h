/*
 * Each test gets a folder made by mkdtemp under the system temporary folder, with helpers that
 * build paths inside it and read, write or list whole files; the destructor removes the folder
 * with all it holds.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

class TempFolder {
public:
  TempFolder()
  {
    // mkdtemp rewrites the trailing X characters in place, so the pattern must sit in a writable
    // string; data() of a non-const string is writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "trackel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      ADD_FAILURE() << "mkdtemp failed for " << pattern;
    // The trailing slash lets File join a name by plain concatenation.
    m_path = pattern + "/";
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, ending in "/".
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + name; }

private:
  std::string m_path;
};

// Reads in binary mode, so no newline is translated; a file that cannot be opened gives an empty
// string.
inline std::string FileText(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or truncates it, so a shorter byte list leaves no tail of the old contents.
inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names come in the unspecified order of directory iteration, so callers here compare only the
// count.
inline std::vector<std::string> FolderEntries(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}
