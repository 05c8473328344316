#pragma once
// The track export: the path window's accepted points written as an OziExplorer track point
// file (version 2.1), for other mapping software.

class GPSDataArray;
struct GPSPointsArray;

class TrackExport {
public:
  explicit TrackExport(const GPSDataArray& track) : m_track(track) {}

  // Writes the header and one line per point: the GGA position and altitude, and the record's
  // local date and time. The text is written to a new file beside the target, which replaces
  // the target only when complete, so a failed export leaves any earlier file as it was; a
  // pipe, a character device or standard output ("-") takes it as a stream.
  // False, with the reason in the last error, for an empty list, an index without a record
  // ("Invalid data index %d") or a failed write (the system's error).
  bool Write(const GPSPointsArray& points, const char* path) const;

private:
  const GPSDataArray& m_track;
};
