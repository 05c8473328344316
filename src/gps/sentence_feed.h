#pragma once
// Reads a log on a thread of its own and hands its sentence lines out in batches, each line
// already prepared (checksum computed, fields split), so that on a machine of two or more cores
// reading and preparing the next lines overlaps the parsing of these.

#include "log_line_reader.h"
#include "nmea_sentence.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Sentence lines in the order of the log: the text of each (without leading blanks, starting
// with '$') and its prepared sentence.
class SentenceBatch {
public:
  SentenceBatch();
  size_t Count() const { return m_starts.size(); }
  const char* Line(size_t i) const { return m_text.data() + m_starts[i]; }
  const NMEASentence& Sentence(size_t i) const { return m_sentences[i]; }

private:
  friend class SentenceFeed;
  bool IsFull() const;
  void Clear();
  void Add(const char* line, size_t length);

  std::vector<char> m_text; // the lines, each zero-terminated
  std::vector<uint32_t> m_starts;
  std::vector<NMEASentence> m_sentences;
};

class SentenceFeed {
public:
  // Starts reading the file, which must stay open until the feed is gone.
  explicit SentenceFeed(FILE* file);
  // Stops the reading where it is.
  ~SentenceFeed();
  SentenceFeed(const SentenceFeed&) = delete;
  SentenceFeed& operator=(const SentenceFeed&) = delete;

  // The next batch, valid until the next call; null at the end of the file (or after a read
  // error). What the reading thread threw is thrown here.
  const SentenceBatch* Next();

private:
  static constexpr int kBatches = 4;

  void Read();
  bool WaitForFreeBatch(std::unique_lock<std::mutex>& lock);

  // Everything the reading thread needs is made here, on the calling thread, so that the
  // reading allocates nothing.
  SentenceBatch m_batches[kBatches];
  LogLineReader m_lines;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_filled = 0;          // batches read and not yet released by the consumer
  int m_next = 0;            // the batch Next hands out next
  bool m_holding = false;    // the consumer holds batch m_next - 1
  bool m_done = false;       // the reading thread has ended
  bool m_stop = false;       // the consumer wants no more
  std::exception_ptr m_error;
  std::thread m_reader;      // last: started when everything above exists
};
