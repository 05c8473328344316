// The track: chunked storage indexed from 0, and its four subscriber lists.

#include "gps/gps_data_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view's side of the notifications: it writes what it was told into a shared journal.
class View {
public:
  View(std::string name, std::vector<std::string>& journal)
      : m_name(std::move(name)), m_journal(journal)
  {
  }

  void OnChanged() { m_journal.push_back(m_name + " changed"); }
  void OnFilter() { m_journal.push_back(m_name + " filter"); }
  void OnSelect(int index) { m_journal.push_back(m_name + " select " + std::to_string(index)); }
  void OnAppended(int first) { m_journal.push_back(m_name + " appended " + std::to_string(first)); }

  void SubscribeAll(GPSDataArray& track)
  {
    track.SubscribeChanged(BindMethod<&View::OnChanged>(this));
    track.SubscribeFilter(BindMethod<&View::OnFilter>(this));
    track.SubscribeSelect(BindMethod<&View::OnSelect>(this));
  }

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
  std::vector<std::string> journal;
  View table{"table", journal};
  View graph{"graph", journal};
};

TEST_F(GPSDataArrayTest, RecordsAreKeptInOrderAcrossChunkBoundaries)
{
  const int count = 2 * GPSDataArray::kChunkRecords + 3;
  for (int i = 0; i < count; ++i)
    track.Append(RecordNumbered(i));
  ASSERT_EQ(track.Count(), count);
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
  EXPECT_EQ(std::as_const(track).Record(0)->Time, 5);
}

TEST_F(GPSDataArrayTest, AppendStoresACopy)
{
  DataGPS parser = RecordNumbered(1);
  track.Append(parser);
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
  track.Clear();
  EXPECT_EQ(track.Count(), 0);
  EXPECT_EQ(track.Record(0), nullptr);
  track.Append(RecordNumbered(9));
  EXPECT_EQ(track.Record(0)->Time, 9);
  track.NotifyChanged();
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
      track->UnsubscribeChanged(BindMethod<&ClosingView::OnChanged>(this));
    }
  };
  ClosingView closing{&track};
  track.SubscribeChanged(BindMethod<&ClosingView::OnChanged>(&closing));
  table.SubscribeAll(track);
  track.NotifyChanged();
  track.NotifyChanged();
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
