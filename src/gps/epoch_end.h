#pragma once
// Where a receiver's epochs end, learned from its sentences as they come, so that a live
// source's epoch is finished as its last sentence arrives rather than when the next epoch's
// first one does (a whole epoch period later). The parser's own boundaries between epochs with
// a time teach (epochs without one are told apart only by what follows them): once the same
// kind of sentence, once in its epoch, has ended kEpochsToLearn epochs running over at least
// kLearnSpanMs of the receiver's time (so that sentences sent once a second at a higher rate
// are seen), each epoch begun by the same kind, its arrival ends an epoch that has a time. A
// sentence after such an early end that does not begin an epoch as learned (another kind, or
// the time of the epoch just ended) shows that the receiver does not keep to the pattern:
// epochs of that source are no longer ended early.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class EpochEndLearner {
public:
  static constexpr int kEpochsToLearn = 3;
  static constexpr int32_t kLearnSpanMs = 2000;
  // Talker and type, a GSA's system and a GSV's signal; a GSV group's last part is a kind
  // apart from its other parts.
  using Kind = uint64_t;
  // Of a zero-terminated sentence line.
  static Kind KindOf(const char* line, size_t length);

  // A sentence line the builder took, and what the builder made of it.
  struct Sentence {
    Kind SentenceKind = 0;
    bool BeganEpoch = false;            // the builder ended the epoch before at this line
    std::optional<int32_t> EndedEpochMs; // the time of that epoch, if it had one
    bool EpochTimed = false;            // the epoch the line is in has a time
    bool SameTimeAsEndedEarly = false;  // the line gave the time of the epoch ended early before it
  };
  // True when the line ends its epoch: the caller finishes the epoch now.
  bool Take(const Sentence& sentence);
  // Ending early was found unsafe for this source.
  bool GaveUp() const { return m_gaveUp; }

private:
  void LearnFromEndedEpoch(std::optional<int32_t> endedMs);
  bool Learned() const;
  bool EndsEpoch(const Sentence& sentence) const;

  std::vector<Kind> m_epochKinds; // of the epoch being collected, in order
  Kind m_first = 0;               // the learned kinds: first and last of an epoch
  Kind m_last = 0;
  int m_epochsRunning = 0; // ended by the parser as learned
  int32_t m_firstEndedMs = 0; // the times of the first and last of them
  int32_t m_lastEndedMs = 0;
  bool m_endedEarly = false;
  bool m_gaveUp = false;
};
