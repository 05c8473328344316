#pragma once
// The track export: the path window's accepted points written as an OziExplorer track point
// file (version 2.1), for other mapping software.

#include "path_points.h"

#include <string>

class GPSDataArray;

class TrackExport {
public:
  // The points' positions come from the sentence of the type (the path's).
  TrackExport(const GPSDataArray& track, PathType type) : m_track(track), m_type(type) {}

  // Writes the header and one line per point: the position, the GGA altitude (-777, the
  // format's "not valid", without GGA), and the record's date and time. A point without a
  // time is left out: the format's blank date makes readers put a date of their own there;
  // the program log says how many were left out. The text is written to a new file beside the
  // target, which replaces the target only when complete, so a failed export leaves any
  // earlier file as it was; a pipe, a character device or standard output ("-") takes it as
  // a stream. False, with the reason in the last error, for an empty list, a list of points
  // without a time, an index without a record ("Invalid data index %d") or a failed write
  // (the system's error).
  bool Write(const GPSPointsArray& points, const char* path);
  // The points the last Write left out for want of a time.
  int LeftOut() const { return m_leftOut; }

private:
  GPSPointsArray TimedPoints(const GPSPointsArray& points) const;

  const GPSDataArray& m_track;
  PathType m_type;
  int m_leftOut = 0;
};

// "%d points without a time left out of the PLT file".
std::string LeftOutText(int leftOut);
