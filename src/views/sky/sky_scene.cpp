/*
 * Builds what the satellites views show of one record: a title line with the record's position in
 * the track, time, fix quality, DOP and filter reason, a counts line of used and in-view
 * satellites per constellation, and the satellites themselves. A missing record or an empty
 * satellite list puts a message in the scene instead, which is what HasPlot reads. SkySceneOf
 * calls TitleOf only after checking that the record exists, because TitleOf dereferences it.
 */
#include "sky_scene.h"

#include "gps/field_catalogue.h"
#include "gps/gps_data_array.h"
#include "gps/satellite_counts.h"
#include "gps/time_text.h"
#include "support/text.h"

namespace {

constexpr int kQualityField = 4; // "GGA Qual"
constexpr int kFilterField = 41; // "Filter"
constexpr const char* kGap = "   ";

// The systems in the order the views list them.
constexpr uint8_t kSystemOrder[] = {gnssGPS,  gnssGLONASS, gnssGalileo, gnssBeiDou,
                                    gnssQZSS, gnssNavIC,   gnssSBAS,    gnssUnknown};

std::string TitleOf(const GPSDataArray& track, int index)
{
  const DataGPS& record = *track.Record(index);
  // The index is zero-based, so index 0 reads "Record 1 of N".
  std::string title = FormatText("Record %d of %d", index + 1, track.Count());
  // A zero time is left out of the title rather than shown.
  if (record.Time != 0)
    title += kGap + TimeText(record.Time, kNamedTimeFormat);
  if (record.Flags & GPS_GGA)
    title += kGap + std::string("Fix ") + GetFieldText(track, index, kQualityField);
  // A GSA without a fix leaves its DOP fields empty: no DOP to show then.
  if ((record.Flags & GPS_GSA) && record.GSA.PDOP > 0)
    title += kGap + FormatText("PDOP %.2f HDOP %.2f VDOP %.2f", record.GSA.PDOP, record.GSA.HDOP,
                               record.GSA.VDOP);
  const std::string reason = GetFieldText(track, index, kFilterField);
  // An empty filter text means the record passed, shown as "good".
  return title + kGap + "Filter: " + (reason.empty() ? "good" : reason);
}

std::string CountsOf(std::span<const SatInfo> satellites)
{
  const SatelliteCounts counts = CountSatellites(satellites);
  std::string text = FormatText("Used/in view: %d/%d", counts.TotalUsed, counts.TotalInView);
  // Walking kSystemOrder keeps the views' constellation order, and systems with none in view are
  // skipped, so "GPS 8/16" appears but not "QZSS 0/0".
  for (const uint8_t system : kSystemOrder)
    if (counts.InView[system] > 0)
      text += FormatText("  %s %d/%d", GnssSystemName(system), counts.Used[system],
                         counts.InView[system]);
  return text;
}

} // namespace

SkyScene SkySceneOf(const GPSDataArray& track, int index)
{
  SkyScene scene;
  if (track.Record(index) == nullptr) {
    // An empty track and an index outside a loaded one get different messages; Title and Counts
    // stay empty either way.
    scene.Message = track.Count() == 0 ? "No track loaded" : "No record";
    return scene;
  }
  scene.Title = TitleOf(track, index);
  scene.Satellites = track.Satellites(index);
  if (scene.Satellites.empty())
    scene.Message = "No satellites in this record";
  else
    scene.Counts = CountsOf(scene.Satellites);
  return scene;
}
