/*
 * A reading thread fills a ring of four batches with the '$' lines of a log while the consumer
 * takes them one at a time through Next. One mutex and one condition variable guard the filled
 * count, the holding flag and the done, stop and error states. A handed-out batch is released only
 * by the consumer's next call to Next, so the reader does not refill a batch still being read.
 */
#include "sentence_feed.h"

#include <cstring>
#include <utility>

namespace {

constexpr size_t kBatchLines = 1024;
constexpr size_t kBatchText = 64 * 1024; // then the batch is full: every line fits beside it

// The line without its leading blanks.
const char* SentenceText(const char* line)
{
  while (*line == ' ' || *line == '\t' || *line == '\b')
    ++line;
  return line;
}

} // namespace

SentenceBatch::SentenceBatch()
{
  // Room for kBatchText plus one line of at most kMaxLineChars and its zero.
  m_text.reserve(kBatchText + LogLineReader::kMaxLineChars + 1);
  m_starts.reserve(kBatchLines);
  m_sentences.reserve(kBatchLines);
}

bool SentenceBatch::IsFull() const
{
  return m_starts.size() >= kBatchLines || m_text.size() >= kBatchText;
}

void SentenceBatch::Clear()
{
  m_text.clear();
  m_starts.clear();
  m_sentences.clear();
}

void SentenceBatch::Add(const char* line, size_t length)
{
  m_starts.push_back(static_cast<uint32_t>(m_text.size()));
  // length + 1 also copies the line's terminating zero, which Line relies on.
  m_text.insert(m_text.end(), line, line + length + 1);
  m_sentences.emplace_back(line);
}

SentenceFeed::SentenceFeed(FILE* file) : m_lines(file), m_reader([this] { Read(); }) {}

SentenceFeed::~SentenceFeed()
{
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  m_reader.join();
}

const SentenceBatch* SentenceFeed::Next()
{
  std::unique_lock lock(m_mutex);
  if (m_holding) {
    // Only now is the batch handed out last time released, freeing its slot for the reader.
    --m_filled;
    m_holding = false;
    m_changed.notify_all();
  }
  m_changed.wait(lock, [this] { return m_filled > 0 || m_done; });
  // Filled batches are all handed out before the end or a stored error is reported.
  if (m_filled == 0) {
    if (m_error)
      std::rethrow_exception(std::exchange(m_error, nullptr));
    return nullptr;
  }
  m_holding = true;
  return &m_batches[m_next++ % kBatches];
}

// True when a batch is free to fill; false when the consumer wants no more.
bool SentenceFeed::WaitForFreeBatch(std::unique_lock<std::mutex>& lock)
{
  m_changed.wait(lock, [this] { return m_filled < kBatches || m_stop; });
  return !m_stop;
}

void SentenceFeed::Read()
{
  try {
    bool more = true;
    // slot advances in the same order as m_next in Next, so batches are handed out in the order
    // they were filled.
    for (int slot = 0; more; ++slot) {
      {
        std::unique_lock lock(m_mutex);
        if (!WaitForFreeBatch(lock))
          break;
      }
      SentenceBatch& batch = m_batches[slot % kBatches];
      batch.Clear();
      while (!batch.IsFull()) {
        const char* text = m_lines.Next();
        if (text == nullptr) {
          more = false;
          break;
        }
        const char* line = SentenceText(text);
        if (*line == '$')
          batch.Add(line, strlen(line));
      }
      // An empty batch is not counted, so Next hands out only batches with at least one line.
      if (batch.Count() == 0)
        break; // the end came with the batch
      std::lock_guard lock(m_mutex);
      ++m_filled;
      m_changed.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(m_mutex);
    m_error = std::current_exception();
  }
  std::lock_guard lock(m_mutex);
  m_done = true;
  m_changed.notify_all();
}
