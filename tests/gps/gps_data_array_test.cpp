// The track: chunked storage indexed from 0, the satellites beside it, and its subscriber lists.

#include "gps/gps_data_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

// A view's side of the notifications: it writes what it was told into a shared journal.
class View {
public:
  // The view keeps only a reference to the journal, so the journal must outlive it; the fixture
  // declares the journal before both views for that reason.
  View(std::string name, std::vector<std::string>& journal)
      : m_name(std::move(name)), m_journal(journal)
  {
  }

  void OnChanged() { m_journal.push_back(m_name + " changed"); }
  void OnFilter() { m_journal.push_back(m_name + " filter"); }
  // Each entry reads like "table select 1": the view's name, the event, and the index it carried.
  void OnSelect(int index) { m_journal.push_back(m_name + " select " + std::to_string(index)); }
  void OnAppended(int first) { m_journal.push_back(m_name + " appended " + std::to_string(first)); }

  // Only the changed, filter and select lists are joined here; the appended list is subscribed per
  // test, as NotifyAppendedAnnouncesTheFirstNewRecord does.
  void SubscribeAll(GPSDataArray& track)
  {
    track.SubscribeChanged(BindMethod<&View::OnChanged>(this));
    track.SubscribeFilter(BindMethod<&View::OnFilter>(this));
    track.SubscribeSelect(BindMethod<&View::OnSelect>(this));
  }

  // Fresh bindings of the same method and object are passed, and the tests expect them to match
  // the ones subscribed earlier.
  void UnsubscribeAll(GPSDataArray& track)
  {
    track.UnsubscribeChanged(BindMethod<&View::OnChanged>(this));
    track.UnsubscribeFilter(BindMethod<&View::OnFilter>(this));
    track.UnsubscribeSelect(BindMethod<&View::OnSelect>(this));
  }

private:
  std::string m_name;
  std::vector<std::string>& m_journal;
};

// The record's Time carries n, so a record read back shows which append stored it; the other
// fields keep their defaults.
DataGPS RecordNumbered(int n)
{
  DataGPS record;
  record.Time = n;
  record.Flags = GPS_RMC;
  return record;
}

class GPSDataArrayTest : public testing::Test {
protected:
  GPSDataArray track;
  // Declared before table and graph, which bind to it, because members are constructed in
  // declaration order.
  std::vector<std::string> journal;
  View table{"table", journal};
  View graph{"graph", journal};
};

TEST_F(GPSDataArrayTest, RecordsAreKeptInOrderAcrossChunkBoundaries)
{
  // Two full chunks and three more records, so the third chunk is only partly filled.
  const int count = 2 * GPSDataArray::kChunkRecords + 3;
  for (int i = 0; i < count; ++i)
    track.Append(RecordNumbered(i));
  ASSERT_EQ(track.Count(), count);
  // The first records, both sides of the first boundary, the start of the third chunk and the very
  // last record.
  const int probes[] = {0,
                        1,
                        GPSDataArray::kChunkRecords - 1,
                        GPSDataArray::kChunkRecords,
                        2 * GPSDataArray::kChunkRecords,
                        count - 1};
  for (int i : probes) {
    SCOPED_TRACE(i);
    ASSERT_NE(track.Record(i), nullptr);
    EXPECT_EQ(track.Record(i)->Time, i);
  }
  // Appending never moves what is stored.
  const DataGPS* first = track.Record(0);
  track.Append(RecordNumbered(count));
  EXPECT_EQ(track.Record(0), first);
}

TEST_F(GPSDataArrayTest, RecordOutsideTheTrackIsNull)
{
  EXPECT_EQ(track.Record(0), nullptr);
  track.Append(RecordNumbered(5));
  EXPECT_EQ(track.Record(-1), nullptr);
  EXPECT_EQ(track.Record(1), nullptr);
  // The const overload reaches the same stored record.
  EXPECT_EQ(std::as_const(track).Record(0)->Time, 5);
}

TEST_F(GPSDataArrayTest, AppendStoresACopy)
{
  DataGPS parser = RecordNumbered(1);
  track.Append(parser);
  // Changing the caller's record after Append must leave the stored one as it was.
  parser.Time = 2;
  track.Append(parser);
  EXPECT_EQ(track.Record(0)->Time, 1);
  EXPECT_EQ(track.Record(1)->Time, 2);
}

TEST_F(GPSDataArrayTest, ClearEmptiesTheTrackAndKeepsSubscribers)
{
  table.SubscribeAll(track);
  for (int i = 0; i < GPSDataArray::kChunkRecords + 1; ++i)
    track.Append(RecordNumbered(i));
  // The track held more than one chunk before it is cleared.
  track.Clear();
  EXPECT_EQ(track.Count(), 0);
  EXPECT_EQ(track.Record(0), nullptr);
  track.Append(RecordNumbered(9));
  EXPECT_EQ(track.Record(0)->Time, 9);
  track.NotifyChanged();
  // One entry only: neither Clear nor Append notified the subscribers; the explicit NotifyChanged
  // did, and the subscription outlived Clear.
  EXPECT_EQ(journal, std::vector<std::string>{"table changed"});
}

TEST_F(GPSDataArrayTest, NotificationsReachSubscribersInOrder)
{
  table.SubscribeAll(track);
  graph.SubscribeAll(track);
  track.Append(RecordNumbered(0));
  track.Append(RecordNumbered(1));
  track.NotifyChanged();
  track.NotifyFilterChanged();
  // Every event reaches the subscribers in the order they subscribed, and each call finishes
  // before the next starts.
  track.SelectRecord(1);
  const std::vector<std::string> expected = {"table changed", "graph changed",  "table filter",
                                             "graph filter",  "table select 1", "graph select 1"};
  EXPECT_EQ(journal, expected);
}

TEST_F(GPSDataArrayTest, SelectRecordOutsideTheTrackCallsNobody)
{
  table.SubscribeAll(track);
  track.Append(RecordNumbered(0));
  track.Append(RecordNumbered(1));
  // With two records, 2 is the first index past the end.
  for (int index : {-1, 2, 100}) {
    SCOPED_TRACE(index);
    track.SelectRecord(index);
    EXPECT_TRUE(journal.empty());
  }
  track.SelectRecord(0);
  EXPECT_EQ(journal, std::vector<std::string>{"table select 0"});
}

TEST_F(GPSDataArrayTest, UnsubscribeRemovesExactlyThatObjectAndMethod)
{
  table.SubscribeAll(track);
  graph.SubscribeAll(track);
  // Another method of the same object, and the same method of another object, stay.
  track.UnsubscribeChanged(BindMethod<&View::OnFilter>(&table));
  // An empty callback matches no subscriber, so both views' changed subscriptions remain.
  track.UnsubscribeChanged(GPSDataArray::Callback());
  table.UnsubscribeAll(track);
  track.Append(RecordNumbered(0));
  track.NotifyChanged();
  track.NotifyFilterChanged();
  track.SelectRecord(0);
  const std::vector<std::string> expected = {"graph changed", "graph filter", "graph select 0"};
  EXPECT_EQ(journal, expected);
}

TEST_F(GPSDataArrayTest, ASubscriberMayUnsubscribeWhileBeingNotified)
{
  struct ClosingView {
    GPSDataArray* track;
    int calls = 0;
    void OnChanged()
    {
      ++calls;
      // It removes itself from the list that is being walked at that moment.
      track->UnsubscribeChanged(BindMethod<&ClosingView::OnChanged>(this));
    }
  };
  ClosingView closing{&track};
  track.SubscribeChanged(BindMethod<&ClosingView::OnChanged>(&closing));
  table.SubscribeAll(track);
  track.NotifyChanged();
  track.NotifyChanged();
  // The second NotifyChanged no longer calls it, and table, subscribed after it, is still reached
  // both times, so the removal skips no other subscriber.
  EXPECT_EQ(closing.calls, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"table changed", "table changed"}));
}

// A live source announces each batch of new records once, by its first index; a call with
// nothing new (first at or past the end) reaches nobody.
TEST_F(GPSDataArrayTest, NotifyAppendedAnnouncesTheFirstNewRecord)
{
  track.SubscribeAppended(BindMethod<&View::OnAppended>(&table));
  track.SubscribeAppended(BindMethod<&View::OnAppended>(&graph));
  track.Append(RecordNumbered(0));
  track.NotifyAppended(0);
  track.Append(RecordNumbered(1));
  track.Append(RecordNumbered(2));
  track.NotifyAppended(1);
  // The track holds three records here, so 3 is the first index past the end.
  for (int first : {-1, 3, 10})
    track.NotifyAppended(first);
  track.UnsubscribeAppended(BindMethod<&View::OnAppended>(&table));
  track.Append(RecordNumbered(3));
  track.NotifyAppended(3);
  const std::vector<std::string> expected = {"table appended 0", "graph appended 0",
                                             "table appended 1", "graph appended 1",
                                             "graph appended 3"};
  EXPECT_EQ(journal, expected);
}

} // namespace

// A receiver's sky over many epochs, drawn at random but the same each run: the levels move
// every epoch, directions and used marks now and then, satellites rise and set, signals come
// and go, and some epochs bring no list or an empty one.
class SkyWalk {
public:
  SkyWalk()
  {
    // PRNs 1 to 40; m_lastPRN starts at 40, so every satellite that rises later takes a PRN not
    // used before.
    for (int i = 0; i < 40; ++i)
      m_sky.push_back(NewSatellite(static_cast<uint16_t>(i + 1)));
  }

  // The next epoch's list; none when the epoch brings no satellites.
  std::optional<std::vector<SatInfo>> Next()
  {
    // An epoch with no list or an empty one returns before anything moves, so the sky is the same
    // at the next epoch.
    if (Chance(50))
      return std::nullopt;
    if (Chance(200))
      return std::vector<SatInfo>{};
    for (SatInfo& sat : m_sky)
      Move(sat);
    // At least one satellite always stays.
    if (Chance(40) && m_sky.size() > 1)
      m_sky.erase(m_sky.begin() + Pick(m_sky.size()));
    // Pick(size + 1) allows every position, the end included.
    if (Chance(40))
      m_sky.insert(m_sky.begin() + Pick(m_sky.size() + 1), NewSatellite(++m_lastPRN));
    return m_sky;
  }

private:
  // True once in oneIn calls on average; Chance(50) is true about one epoch in 50.
  bool Chance(int oneIn) { return Pick(oneIn) == 0; }
  // Uniform over 0 to count - 1, so count must be at least 1.
  size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
  uint8_t Level() { return static_cast<uint8_t>(Pick(100)); }

  SatInfo NewSatellite(uint16_t prn)
  {
    // Pick(181) - 90 wraps in size_t below 90, but the cast to int8_t keeps the low byte, giving
    // -90 to 90; System comes out as 1 to 7.
    SatInfo sat{.PRN = prn, .Azimuth = static_cast<uint16_t>(Pick(360)),
                .Elevation = static_cast<int8_t>(Pick(181) - 90), .System = static_cast<uint8_t>(1 + prn % 7),
                .Used = static_cast<uint8_t>(Pick(2)), .HasDirection = static_cast<uint8_t>(!Chance(10))};
    SetSignals(sat);
    return sat;
  }

  void SetSignals(SatInfo& sat)
  {
    // From none up to kMaxSignals signals; both arrays are cleared first so no slot past
    // SignalCount keeps an earlier signal's values.
    sat.SignalCount = static_cast<uint8_t>(Pick(kMaxSignals + 1));
    sat.SignalId = {};
    sat.SignalSNR = {};
    for (int k = 0; k < sat.SignalCount; ++k) {
      sat.SignalId[k] = static_cast<uint8_t>(1 + Pick(15));
      sat.SignalSNR[k] = Level();
    }
    SetLevel(sat);
  }

  // The strongest kept signal's level, or now and then a stronger one the list had no room for.
  void SetLevel(SatInfo& sat)
  {
    const auto levels = std::span(sat.SignalSNR).first(sat.SignalCount);
    if (levels.empty() || Chance(20))
      sat.SNR = Level();
    else
      sat.SNR = *std::ranges::max_element(levels);
  }

  void Move(SatInfo& sat)
  {
    // Each level drifts by -2 to +2 and stays within 0 to 99: 98 + 2 gives 99, not 100.
    for (int k = 0; k < sat.SignalCount; ++k)
      sat.SignalSNR[k] = static_cast<uint8_t>(std::clamp(sat.SignalSNR[k] + static_cast<int>(Pick(5)) - 2, 0, 99));
    // The overall level follows the drifted signals.
    SetLevel(sat);
    if (Chance(30))
      sat.Elevation = static_cast<int8_t>(std::clamp(sat.Elevation + (Chance(2) ? 1 : -1), -90, 90));
    if (Chance(30))
      sat.Azimuth = static_cast<uint16_t>((sat.Azimuth + 1) % 360);
    if (Chance(50))
      sat.Used = !sat.Used;
    if (Chance(200))
      sat.HasDirection = !sat.HasDirection;
    // Rarely the signal list is drawn anew, so SignalCount itself changes.
    if (Chance(300))
      SetSignals(sat);
  }

  // A fixed seed, so a failing record index points at the same data on every run.
  std::mt19937 m_random{20261215};
  std::vector<SatInfo> m_sky;
  uint16_t m_lastPRN = 40;
};

// Enough epochs that the stored lists fill more than one chunk of the store.
TEST_F(GPSDataArrayTest, SatellitesReadBackAsAppendedInAnyOrder)
{
  SkyWalk walk;
  std::vector<std::vector<SatInfo>> expected;
  for (int i = 0; i < 20000; ++i) {
    const auto list = walk.Next();
    if (list) {
      track.Append(RecordNumbered(i), *list);
      expected.push_back(*list);
    } else {
      track.AppendKeepingSatellites(RecordNumbered(i));
      // A record appended without a list shows the latest one; before any list it has none.
      expected.push_back(expected.empty() ? std::vector<SatInfo>{} : expected.back());
    }
  }
  const auto check = [&](int i) {
    ASSERT_EQ(track.Satellites(i), expected[i]) << "record " << i;
    ASSERT_EQ(track.SatelliteCount(i), std::ssize(expected[i])) << "record " << i;
  };
  // Read forwards, backwards and at random, so a result must not depend on which record was read
  // last.
  for (int i = 0; i < track.Count(); ++i)
    check(i);
  for (int i = track.Count() - 1; i >= 0; --i)
    check(i);
  std::mt19937 random(7);
  for (int n = 0; n < 3000; ++n)
    check(std::uniform_int_distribution<int>(0, track.Count() - 1)(random));
  // One past the end gives an empty list, and -1 gives a count of 0.
  EXPECT_TRUE(track.Satellites(track.Count()).empty());
  EXPECT_EQ(track.SatelliteCount(-1), 0);
}

// A cleared track stores lists afresh: nothing of the lists before leaks into the new ones.
TEST_F(GPSDataArrayTest, ClearForgetsTheStoredSatellites)
{
  const std::vector<SatInfo> before{{.PRN = 3, .SNR = 40, .System = gnssGPS}};
  // Differs from before only in SNR, so any trace of the earlier list would show.
  const std::vector<SatInfo> after{{.PRN = 3, .SNR = 41, .System = gnssGPS}};
  track.Append(RecordNumbered(0), before);
  track.Clear();
  track.Append(RecordNumbered(1), after);
  track.AppendKeepingSatellites(RecordNumbered(2));
  EXPECT_EQ(track.Satellites(0), after);
  EXPECT_EQ(track.Satellites(1), after);
}
