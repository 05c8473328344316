#include "gpx_export.h"

#include "config/file_bytes.h"
#include "gps_data_array.h"
#include "path_points.h"
#include "support/error.h"
#include "support/log.h"
#include "support/text.h"
#include "time_text.h"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Degrees to 7 decimals, about a centimetre.
constexpr int kDegreeDecimals = 7;

// std::to_chars never follows the user's locale, so a decimal comma cannot slip into the file.
std::string Number(double value, int decimals)
{
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// The shortest text that reads back as the same value: the altitude as the receiver sent it.
std::string Number(double value)
{
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string XmlEscaped(const std::string& text)
{
  std::string escaped;
  for (char c : text) {
    switch (c) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    case '\'':
      escaped += "&apos;";
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

// ISO 8601 in UTC. The time value holds the sentences' UTC date and time taken as local civil
// time, so turning it back with local time gives the UTC fields, whatever the zone.
std::string UtcTimeText(int64_t time)
{
  const time_t value = static_cast<time_t>(time);
  std::tm fields{};
  char text[64] = "";
  if (localtime_r(&value, &fields) != nullptr)
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
  return text;
}

struct GeoPosition {
  double Lat = 0;
  double Lon = 0;
};

// The GGA position as the OziExplorer export takes it; a record without GGA (a log of RMC
// sentences only) gives its RMC or GLL position rather than a point at 0, 0.
GeoPosition RecordPosition(const DataGPS& record)
{
  if (record.Flags & GPS_GGA)
    return {record.GGA.Lat, record.GGA.Lon};
  if (record.Flags & GPS_RMC)
    return {record.RMC.Lat, record.RMC.Lon};
  return {record.GLL.Lat, record.GLL.Lon};
}

std::string Header(const DataGPS& first)
{
  const std::string name = FormatText("Track log - %s", TimeText(first.Time).c_str());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trackel\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "  <trk>\n"
         "    <name>" +
         XmlEscaped(name) + "</name>\n    <trkseg>\n";
}

constexpr const char* kFooter = "    </trkseg>\n  </trk>\n</gpx>\n";

// Elevation only where a GGA sentence gave one, time only where the record has one.
std::string PointElement(const DataGPS& record)
{
  const GeoPosition position = RecordPosition(record);
  std::string element = "      <trkpt lat=\"" + Number(position.Lat, kDegreeDecimals) +
                        "\" lon=\"" + Number(position.Lon, kDegreeDecimals) + "\">";
  if (record.Flags & GPS_GGA)
    element += "<ele>" + Number(record.GGA.Altitude) + "</ele>";
  if (record.Time != 0)
    element += "<time>" + UtcTimeText(record.Time) + "</time>";
  return element + "</trkpt>\n";
}

// The file's text. False, with the error text, at the first index without a record.
bool GpxText(const GPSDataArray& track, const std::vector<int>& indexes, std::string& text)
{
  for (int index : indexes) {
    const DataGPS* record = track.Record(index);
    if (record == nullptr) {
      SetErrorText("Invalid data index %d", index);
      return false;
    }
    if (text.empty())
      text = Header(*record);
    text += PointElement(*record);
  }
  text += kFooter;
  return true;
}

} // namespace

bool GpxExport::Write(const GPSPointsArray& points, const char* path) const
{
  const std::vector<int>& indexes = points.Indexes;
  if (indexes.empty()) {
    SetLastErrorCode(EINVAL);
    return false;
  }
  std::string text;
  if (!GpxText(m_track, indexes, text) || !ReplaceFileContents(path, text))
    return false;
  LogMessage("%d track points saved to file: %s", static_cast<int>(indexes.size()), path);
  return true;
}
