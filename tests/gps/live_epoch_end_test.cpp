// How a live source learns where its receiver's epochs end, fed the epochs as the builder
// reports them.

#include "gps/epoch_end.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Epoch {
  std::optional<int32_t> Ms;
  std::vector<std::string> Lines;
};

// Where epochs were ended early: "EPOCH.LINE" of each line that ended one. An epoch begins
// in the builder's view where the one before was not ended early; a line after an early end
// within the same epoch gives its time again.
std::vector<std::string> EarlyEnds(EpochEndLearner& learner, const std::vector<Epoch>& epochs)
{
  std::vector<std::string> ends;
  bool collecting = false;
  std::optional<int32_t> collectingMs;
  for (size_t e = 0; e < epochs.size(); ++e) {
    bool endedEarly = false;
    for (size_t i = 0; i < epochs[e].Lines.size(); ++i) {
      const std::string& line = epochs[e].Lines[i];
      EpochEndLearner::Sentence seen;
      seen.SentenceKind = EpochEndLearner::KindOf(line.c_str(), line.size());
      seen.BeganEpoch = i == 0 && collecting;
      seen.EndedEpochMs = seen.BeganEpoch ? collectingMs : std::nullopt;
      seen.EpochTimed = epochs[e].Ms.has_value();
      seen.SameTimeAsEndedEarly = endedEarly && epochs[e].Ms.has_value();
      endedEarly = learner.Take(seen);
      collecting = !endedEarly;
      collectingMs = epochs[e].Ms;
      if (endedEarly)
        ends.push_back(std::to_string(e) + "." + std::to_string(i));
    }
  }
  return ends;
}

const std::vector<std::string> kEpochLines = {"$GPGGA,1", "$GPRMC,1", "$GNGSA,A,3,,,,,,,,,,,,,1,1,1,1",
                                              "$GNGSA,A,3,,,,,,,,,,,,,1,1,1,2", "$GPGSV,2,1,08", "$GPGSV,2,2,08"};

std::vector<Epoch> Epochs(int count, int periodMs, std::vector<std::string> lines = kEpochLines)
{
  std::vector<Epoch> epochs;
  for (int i = 0; i < count; ++i)
    epochs.push_back({i * periodMs, lines});
  return epochs;
}

TEST(LiveEpochEnd, ARegularReceiverIsLearntOverAFewEpochsAndTwoSeconds)
{
  struct Case {
    const char* name;
    std::vector<Epoch> epochs;
    std::vector<std::string> ends;
  };
  std::vector<Epoch> untimed = Epochs(6, 1000);
  for (Epoch& epoch : untimed)
    epoch.Ms.reset();
  // The GSA of each system and the GSV group's last part are kinds of their own.
  std::vector<std::string> secondSystemLast = kEpochLines;
  std::swap(secondSystemLast[2], secondSystemLast[3]);
  std::vector<std::string> gsvLast = {"$GPGGA,1", "$GPGSV,2,1,08", "$GPGSV,2,2,08"};
  const Case cases[] = {
      {"1 Hz", Epochs(6, 1000), {"3.5", "4.5", "5.5"}},
      {"10 Hz", Epochs(23, 100), {"21.5", "22.5"}},
      {"no time", untimed, {}},
      {"GSA by system", Epochs(5, 1000, secondSystemLast), {"3.5", "4.5"}},
      {"GSV's last part", Epochs(5, 1000, gsvLast), {"3.2", "4.2"}},
      {"the last kind twice", Epochs(5, 1000, {"$GPGGA,1", "$GPGSV,1,1,08", "$GLGSV,1,1,08", "$GPGSV,1,1,08"}), {}},
  };
  for (const Case& c : cases) {
    EpochEndLearner learner;
    EXPECT_EQ(EarlyEnds(learner, c.epochs), c.ends) << c.name;
    EXPECT_FALSE(learner.GaveUp()) << c.name;
  }
}

// A sentence after an early end that belongs to the epoch ended (a date sent now and then
// after the usual last sentence) or that is not the learnt first: no more early ends.
TEST(LiveEpochEnd, ALineAfterAnEarlyEndThatDoesNotBeginAnEpochStopsEarlyEnds)
{
  std::vector<Epoch> lateDate = Epochs(7, 1000);
  lateDate[4].Lines.push_back("$GPZDA,1");
  std::vector<Epoch> otherFirst = Epochs(7, 1000);
  otherFirst[5].Lines.insert(otherFirst[5].Lines.begin(), "$GPTXT,1");
  const std::vector<std::string> ends = {"3.5", "4.5"};
  for (const auto& epochs : {lateDate, otherFirst}) {
    EpochEndLearner learner;
    EXPECT_EQ(EarlyEnds(learner, epochs), ends);
    EXPECT_TRUE(learner.GaveUp());
  }
}

} // namespace
