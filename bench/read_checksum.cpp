// The least work any NMEA loader does: read a log line by line and check each sentence's checksum.
// bench/bench_load.sh compares the load time of trackel-cli with this program's on the same file.
//
//   read_checksum LOGFILE    prints "N lines, M matching checksums"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kFileBuffer = 64 * 1024;
constexpr int kLineBuffer = 4096;

int HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// True when the XOR of the characters between '$' and '*' equals the two hex digits after '*'.
bool ChecksumMatches(const char* line)
{
  unsigned sum = 0;
  const char* p = line + 1;
  for (; *p != '\0' && *p != '*'; ++p)
    sum ^= static_cast<unsigned char>(*p);
  if (*p != '*')
    return false;
  const int high = HexValue(p[1]);
  const int low = high < 0 ? -1 : HexValue(p[2]);
  return low >= 0 && static_cast<unsigned>(high * 16 + low) == sum;
}

struct Counts {
  long lines = 0;
  long matching = 0;
};

// A line longer than the buffer arrives in pieces: only its first piece is checked, and the line is
// counted once, at the piece that ends it. As with any fgets reader, a NUL byte hides the rest of
// its piece, so binary data may join two lines.
Counts ReadAndCheck(FILE* file)
{
  Counts counts;
  char line[kLineBuffer];
  bool lineStart = true;
  while (fgets(line, sizeof line, file) != nullptr) {
    if (lineStart && line[0] == '$' && ChecksumMatches(line))
      ++counts.matching;
    const size_t length = strlen(line);
    lineStart = length > 0 && line[length - 1] == '\n';
    if (lineStart)
      ++counts.lines;
  }
  if (!lineStart)
    ++counts.lines; // the last line has no line end
  return counts;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    fprintf(stderr, "usage: read_checksum LOGFILE\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == nullptr) {
    perror(argv[1]);
    return 1;
  }
  setvbuf(file, nullptr, _IOFBF, kFileBuffer);
  const Counts counts = ReadAndCheck(file);
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) {
    fprintf(stderr, "%s: read error\n", argv[1]);
    return 1;
  }
  printf("%ld lines, %ld matching checksums\n", counts.lines, counts.matching);
  return 0;
}
