#include "epoch_end.h"

#include "epoch_time.h"
#include "nmea_sentence.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr int kGsaSystemField = 18;

// What tells apart the sentences of one type in one epoch, as the parser does: the system id
// that ends a GSA of NMEA 4.10, the signal id that ends a GSV of NMEA 4.11; and a GSV
// group's last part, which names its own number as the count of parts.
EpochEndLearner::Kind KindExtra(std::string_view type, const NMEASentence& fields)
{
  if (type == "GSA,")
    return static_cast<unsigned char>(fields[kGsaSystemField][0]);
  if (type != "GSV,")
    return 0;
  const bool lastPart = strcmp(fields[1], fields[2]) == 0;
  return static_cast<unsigned char>(fields[GsvSignalField(fields)][0]) | EpochEndLearner::Kind{lastPart} << 8;
}

} // namespace

EpochEndLearner::Kind EpochEndLearner::KindOf(const char* line, size_t length)
{
  const std::string_view text(line, length);
  Kind kind = 0;
  for (const char c : text.substr(1, 5))
    kind = kind << 8 | static_cast<unsigned char>(c);
  return kind | KindExtra(text.substr(3, 4), NMEASentence(line, length)) << 40;
}

bool EpochEndLearner::Take(const Sentence& sentence)
{
  const Kind kind = sentence.SentenceKind;
  if (m_endedEarly) {
    m_endedEarly = false;
    m_gaveUp = m_gaveUp || kind != m_first || sentence.SameTimeAsEndedEarly;
  } else if (sentence.BeganEpoch) {
    LearnFromEndedEpoch(sentence.EndedEpochMs);
    m_epochKinds.clear();
  }
  m_epochKinds.push_back(kind);
  if (!EndsEpoch(sentence))
    return false;
  m_epochKinds.clear();
  m_endedEarly = true;
  return true;
}

void EpochEndLearner::LearnFromEndedEpoch(std::optional<int32_t> endedMs)
{
  const Kind first = m_epochKinds.empty() ? 0 : m_epochKinds.front();
  const Kind last = m_epochKinds.empty() ? 0 : m_epochKinds.back();
  const bool once = endedMs && std::count(m_epochKinds.begin(), m_epochKinds.end(), last) == 1;
  if (once && m_epochsRunning > 0 && first == m_first && last == m_last) {
    ++m_epochsRunning;
    m_lastEndedMs = *endedMs;
    return;
  }
  m_first = first;
  m_last = last;
  m_epochsRunning = once ? 1 : 0;
  m_firstEndedMs = m_lastEndedMs = endedMs.value_or(0);
}

bool EpochEndLearner::Learned() const
{
  const int32_t spanMs = (m_lastEndedMs - m_firstEndedMs + kMsPerDay) % kMsPerDay;
  return m_epochsRunning >= kEpochsToLearn && spanMs >= kLearnSpanMs;
}

bool EpochEndLearner::EndsEpoch(const Sentence& sentence) const
{
  return !m_gaveUp && sentence.EpochTimed && sentence.SentenceKind == m_last && Learned() &&
         std::count(m_epochKinds.begin(), m_epochKinds.end(), m_last) == 1;
}
