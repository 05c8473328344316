#pragma once
// The track export as GPX 1.1: the path window's accepted points as one track of one segment,
// for software that reads GPX rather than OziExplorer files.

#include "path_points.h"

class GPSDataArray;

class GpxExport {
public:
  // The points' positions come from the sentence of the type (the path's).
  GpxExport(const GPSDataArray& track, PathType type) : m_track(track), m_type(type) {}

  // Writes one trk (named as the OziExplorer export names it) with one trkseg and a trkpt per
  // point: latitude and longitude in degrees, the GGA altitude in metres as ele, the record's
  // time in UTC. The text goes to a new file beside the target, which replaces the target
  // only when complete; a pipe, a character device or "-" takes it as a stream. False, with
  // the reason in the last error, for an empty list, an index without a record ("Invalid
  // data index %d") or a failed write (the system's error).
  bool Write(const GPSPointsArray& points, const char* path) const;

private:
  const GPSDataArray& m_track;
  PathType m_type;
};
