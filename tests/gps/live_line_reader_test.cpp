// The log's line reader fed as a live source's bytes arrive, and read from a stream stopped
// by its watch.

#include "gps/log_line_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

struct Read {
  std::vector<std::string> Lines;
  std::string Bytes; // each line with its end, as read
};

void ReadLines(LogLineReader& reader, Read& read)
{
  for (;;) {
    const char* line = reader.Next();
    if (reader.TookLfAfterCr())
      read.Bytes += '\n';
    if (line == nullptr)
      return;
    read.Lines.emplace_back(line, reader.Length());
    read.Bytes += read.Lines.back();
    read.Bytes += reader.Ending();
  }
}

Read PushedInTwo(const std::string& text, size_t cut)
{
  LogLineReader reader;
  Read read;
  reader.Push(text.data(), cut);
  ReadLines(reader, read);
  reader.Push(text.data() + cut, text.size() - cut);
  ReadLines(reader, read);
  reader.EndPushes();
  ReadLines(reader, read);
  EXPECT_EQ(reader.BytesRead(), text.size());
  return read;
}

// Cut anywhere, even within a CR LF or a long line, the pushes give the lines the whole text
// gives, and each line's own bytes and end.
TEST(LiveLineReader, PushedBytesCutAnywhereGiveTheLinesAndTheirEnds)
{
  const std::string longLine(1200, 'x');
  const std::string text = "$A,1*00\r\n$BB\nCCC\r$D\r\n\n" + longLine + "\r\n$E";
  const std::vector<std::string> lines = {"$A,1*00", "$BB", "CCC", "$D", "", longLine.substr(0, 999),
                                          longLine.substr(999), "$E"};
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    const Read read = PushedInTwo(text, cut);
    ASSERT_EQ(read.Lines, lines) << "cut at " << cut;
    ASSERT_EQ(read.Bytes, text) << "cut at " << cut;
  }
}

// The encoding is told once a line end came, as for a file.
TEST(LiveLineReader, PushedUtf16IsToldByItsFirstLine)
{
  const std::string ascii = "$GPGGA,1\r\n$GPRMC,2\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char c : ascii)
    utf16 += std::string{c, '\0'};
  const std::vector<std::string> lines = {"$GPGGA,1", "$GPRMC,2"};
  for (size_t cut = 0; cut <= utf16.size(); ++cut)
    ASSERT_EQ(PushedInTwo(utf16, cut).Lines, lines) << "cut at " << cut;
}

// A partial line waits for its end; the end of the pushes makes it the last line.
TEST(LiveLineReader, APartialLineWaitsForItsEndOrTheEndOfThePushes)
{
  LogLineReader reader;
  reader.Push("$GPGGA,12", 9);
  EXPECT_EQ(reader.Next(), nullptr);
  reader.Push("3", 1);
  EXPECT_EQ(reader.Next(), nullptr);
  reader.EndPushes();
  const char* line = reader.Next();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line, reader.Length()), "$GPGGA,123");
  EXPECT_EQ(reader.Ending(), "");
  EXPECT_EQ(reader.Next(), nullptr);
}

// The bytes of the read the watch stopped after are still lines.
TEST(LiveLineReader, AStreamStoppedByItsWatchGivesTheBytesOfItsLastRead)
{
  const std::string text = "$GPGGA,1\r\n$GPGGA,2\r\n$GPGG";
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  FILE* file = fdopen(ends[0], "rb");
  struct StopAtOnce {
    bool GoOn(uint64_t) { return false; }
  } watch;
  LogLineReader reader(file, BindMethod<&StopAtOnce::GoOn>(&watch));
  std::vector<std::string> lines;
  while (const char* line = reader.Next())
    lines.emplace_back(line, reader.Length());
  fclose(file);
  close(ends[1]);
  const std::vector<std::string> expected = {"$GPGGA,1", "$GPGGA,2", "$GPGG"};
  EXPECT_EQ(lines, expected);
}

} // namespace
