#include "failing_allocator.h"

#include "app/app_test_util.h"
#include "common/temp_folder.h"
#include "config/storage_link.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "gps/nmea_test_util.h"
#include "gps/path_points.h"
#include "support/error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

const std::string kLoadStopped = "Load stopped: out of memory after ";

using nmea_test::Sentence;

class LoaderMemory : public testing::Test {
protected:
  LoaderMemory() { EXPECT_TRUE(GeoEngineInitialize()); }

  // Loads the log with the allocator's failure armed; an exception out of the load fails the test.
  bool LoadFailing(const std::string& path, const AllocationFailure& failure, long& failed)
  {
    NmeaLoadPolicy policy(m_settings);
    bool loaded = false;
    FailAllocations(failure);
    try {
      loaded = LoadNMEAFile(policy, m_track, path.c_str());
    } catch (...) {
      StopFailingAllocations();
      ADD_FAILURE() << "an exception left the load";
    }
    failed = StopFailingAllocations();
    return loaded;
  }

  // The loaded records are the first ones of the complete track: same positions, same satellites.
  void ExpectPrefixOf(const GPSDataArray& complete) const
  {
    ASSERT_LE(m_track.Count(), complete.Count());
    for (int i = 0; i < m_track.Count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(m_track.Record(i)->GGA.Lat, complete.Record(i)->GGA.Lat);
      EXPECT_EQ(m_track.Record(i)->RMC.Lon, complete.Record(i)->RMC.Lon);
      const auto sats = m_track.Satellites(i);
      const auto expected = complete.Satellites(i);
      ASSERT_EQ(sats.size(), expected.size());
      for (size_t s = 0; s < sats.size(); ++s)
        EXPECT_EQ(sats[s].PRN, expected[s].PRN);
    }
  }

  HStorageLink m_settings; // no storage: every option at its default
  GPSDataArray m_track;
};

// Each allocation of the load fails in turn, once: the load stops with the message and what it
// had read, and no exception gets out, wherever the failure falls.
TEST_F(LoaderMemory, AFailureAtAnyAllocationStopsTheLoadWithTheRecordsReadSoFar)
{
  const std::string path = NmeaLog("haicom-305N.log");
  GPSDataArray complete;
  NmeaLoadPolicy policy(m_settings);
  ASSERT_TRUE(LoadNMEAFile(policy, complete, path.c_str()));
  ASSERT_GT(complete.Count(), 20);

  long allowed = 0;
  for (long failed = 1; failed > 0; ++allowed) {
    SCOPED_TRACE(allowed);
    const bool loaded = LoadFailing(path, {0, allowed, false}, failed);
    if (failed == 0) {
      EXPECT_TRUE(loaded);
      EXPECT_EQ(m_track.Count(), complete.Count());
      break;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ErrorText(kErrCurrent), kLoadStopped + std::to_string(m_track.Count()) + " items");
    ExpectPrefixOf(complete);
    if (HasFatalFailure() || allowed > 100000)
      break;
  }
  EXPECT_GT(allowed, 10) << "the load made allocations that could fail";
}

// Under a limit, as a big log meets it: the record store's second chunk cannot be had, and
// the load keeps the first chunk's records.
TEST_F(LoaderMemory, ALimitStopsTheLoadWithTheRecordsThatFitAndTheMessage)
{
  TempFolder folder;
  const std::string path = folder.File("long.nmea");
  const int epochs = GPSDataArray::kChunkRecords + 500;
  {
    std::ofstream log(path);
    for (int i = 0; i < epochs; ++i) {
      char time[16];
      snprintf(time, sizeof time, "%02d%02d%02d", i / 3600 % 24, i / 60 % 60, i % 60);
      log << Sentence(std::string("GPGGA,") + time + ",4404.1338,N,12118.8562,W,1,08,1.0,100.0,M,,M,,") << "\n"
          << Sentence(std::string("GPRMC,") + time + ",A,4404.1338,N,12118.8562,W,0.0,,100117,,,A") << "\n";
    }
  }
  const AllocationFailure limit{GPSDataArray::kChunkRecords * sizeof(DataGPS), 1, true};
  long failed = 0;
  EXPECT_FALSE(LoadFailing(path, limit, failed));
  EXPECT_GT(failed, 0);
  EXPECT_EQ(m_track.Count(), GPSDataArray::kChunkRecords);
  EXPECT_EQ(ErrorText(kErrCurrent), kLoadStopped + std::to_string(GPSDataArray::kChunkRecords) + " items");
  const DataGPS* last = m_track.Record(GPSDataArray::kChunkRecords - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last->Time, 0);
}

// The path's lists fail to grow at each allocation in turn: the path is then empty with the
// reason, never half computed.
TEST_F(LoaderMemory, APathWithoutMemoryForItsListsIsEmptyWithTheReason)
{
  NmeaLoadPolicy policy(m_settings);
  ASSERT_TRUE(LoadNMEAFile(policy, m_track, NmeaLog("haicom-305N.log").c_str()));
  PathPoints complete;
  ASSERT_TRUE(complete.Recalculate(m_track, FilterSettings{}, 0, PathType::RMC));
  ASSERT_FALSE(complete.AllPoints.Indexes.empty());

  long failed = 1;
  for (long allowed = 0; failed > 0 && allowed < 1000; ++allowed) {
    SCOPED_TRACE(allowed);
    PathPoints points;
    FailAllocations({0, allowed, false});
    const bool computed = points.Recalculate(m_track, FilterSettings{}, 0, PathType::RMC);
    failed = StopFailingAllocations();
    EXPECT_EQ(computed, failed == 0);
    if (computed) {
      EXPECT_EQ(points.AllPoints.Indexes, complete.AllPoints.Indexes);
      EXPECT_EQ(points.GoodPoints.Indexes, complete.GoodPoints.Indexes);
    } else {
      EXPECT_TRUE(points.AllPoints.Indexes.empty());
      EXPECT_TRUE(points.GoodPoints.Indexes.empty());
      EXPECT_TRUE(points.AllChecks.empty());
      EXPECT_EQ(ErrorText(kErrCurrent),
                "Not enough memory for the path of " + std::to_string(m_track.Count()) + " records");
    }
  }
  EXPECT_EQ(failed, 0);
}

// A live append that finds no memory for its record changes nothing: the satellites it brought
// are not taken as the list the next epoch's changes are stored against.
TEST(TrackMemory, AnAppendWithoutMemoryLeavesTheTrackAsItWas)
{
  const auto sky = [](int8_t elevation, uint8_t level) {
    return std::vector<SatInfo>{
        {.PRN = 5, .Elevation = elevation, .SNR = level, .System = gnssGPS, .SignalCount = 1, .SignalSNR = {level}},
        {.PRN = 9, .Elevation = 50, .SNR = 30, .System = gnssGPS, .SignalCount = 1, .SignalSNR = {30}}};
  };
  GPSDataArray track;
  const DataGPS record;
  for (int i = 0; i < GPSDataArray::kChunkRecords; ++i)
    track.Append(record, sky(10, 40));
  // The next record needs a new chunk of records, and only that allocation is large.
  FailAllocations({size_t{1} << 20, 0, false});
  EXPECT_THROW(track.Append(record, sky(20, 10)), std::bad_alloc);
  EXPECT_EQ(StopFailingAllocations(), 1);
  ASSERT_EQ(track.Count(), GPSDataArray::kChunkRecords);

  track.Append(record, sky(20, 41));
  EXPECT_EQ(track.Satellites(track.Count() - 2), sky(10, 40));
  EXPECT_EQ(track.Satellites(track.Count() - 1), sky(20, 41));
}

} // namespace
