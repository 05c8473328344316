/*
 * Reads a log stream in batches ahead of its consumer and hands out only the lines that are NMEA
 * sentences, each one already split into fields. The consumer calls Next until it returns null.
 * Each batch gives a sentence's line text and its parsed fields by index. The cases cover order
 * across many batches, agreement with a sentence parsed directly, dropping the feed before the
 * end, and an empty stream.
 */
#include "gps/sentence_feed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Closes the stream when the handle goes out of scope, even when an assertion leaves the test
// early.
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A stream holding text, read the way the loader reads a log.
File MemoryFile(const std::string& text)
{
  // The temporary file is a real FILE stream. rewind puts the read position back at the start
  // after writing; without it the feed would find itself at the end and read nothing.
  File file(tmpfile());
  fwrite(text.data(), 1, text.size(), file.get());
  rewind(file.get());
  return file;
}

std::string NumberedSentence(int n)
{
  // Field 1 holds n, which lets the first test check each sentence's position in the output.
  return "$GPGGA," + std::to_string(n) + ",x";
}

} // namespace

TEST(SentenceFeedTest, HandsOutEverySentenceLineInOrderAcrossManyBatches)
{
  constexpr int kLines = 5000; // several batches, so the reader waits for the consumer
  std::string text;
  for (int n = 0; n < kLines; ++n)
    text += (n % 3 == 0 ? " \t" : "") + NumberedSentence(n) + "\r\n" + "not a sentence\n";
  const File file = MemoryFile(text);

  std::vector<std::string> lines;
  SentenceFeed feed(file.get());
  while (const SentenceBatch* batch = feed.Next()) {
    for (size_t i = 0; i < batch->Count(); ++i) {
      lines.emplace_back(batch->Line(i));
      EXPECT_STREQ(batch->Sentence(i)[1], std::to_string(lines.size() - 1).c_str());
    }
  }
  ASSERT_EQ(lines.size(), size_t{kLines});
  for (int n = 0; n < kLines; ++n)
    EXPECT_EQ(lines[static_cast<size_t>(n)], NumberedSentence(n)) << "line " << n;
  EXPECT_EQ(feed.Next(), nullptr) << "the end stays the end";
}

TEST(SentenceFeedTest, APreparedSentenceReadsLikeOneMadeFromItsLine)
{
  const std::string line = "$GPGSV,3,1,11,02,60,219,42,04,12,263,25*7f";
  const File file = MemoryFile(line + "\n");
  SentenceFeed feed(file.get());
  const SentenceBatch* batch = feed.Next();
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->Count(), 1u);
  const NMEASentence direct(line.c_str());
  const NMEASentence& prepared = batch->Sentence(0);
  EXPECT_EQ(prepared.Computed(), direct.Computed());
  EXPECT_EQ(prepared.Received(), direct.Received());
  ASSERT_EQ(prepared.Count(), direct.Count());
  for (int n = 1; n <= direct.Count(); ++n)
    EXPECT_STREQ(prepared[n], direct[n]);
}

TEST(SentenceFeedTest, StoppingEarlyEndsTheReaderWithoutReadingTheRest)
{
  std::string text;
  for (int n = 0; n < 200000; ++n)
    text += NumberedSentence(n) + "\n";
  const File file = MemoryFile(text);
  {
    SentenceFeed feed(file.get());
    ASSERT_NE(feed.Next(), nullptr);
  } // an abort: the feed is dropped with most of the file unread, and must not hang
  // A read position short of the file's size shows the reader stopped when the feed was dropped
  // instead of draining the file.
  EXPECT_LT(ftell(file.get()), static_cast<long>(text.size()));
}

TEST(SentenceFeedTest, AnEmptyFileGivesNoSentence)
{
  const File file = MemoryFile("");
  SentenceFeed feed(file.get());
  EXPECT_EQ(feed.Next(), nullptr);
}
