#pragma once
// The plan view's core, without any drawing: which records the path shows (every usable
// position, and the good ones thinned to a minimum spacing), their bounds, the fit of the
// bounds into the paint box, the plane-to-pixel mapping both ways, the pixel positions kept in
// the records, and the nearest-point search behind the mouse.

#include "filter.h"

#include <cstdint>
#include <string>
#include <vector>

class GPSDataArray;

// Which sentence gives a record's point; the values are the item indexes of the type list.
enum class PathType : int { GGA = 0, RMC = 1 };

struct PlanePoint {
  int32_t Easting = 0;
  int32_t Northing = 0;
  bool operator==(const PlanePoint&) const = default;
};

struct PixelPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// The record's plane point of the chosen sentence.
PlanePoint RecordPoint(const DataGPS& record, PathType type);

// Record indexes of the track, and the record nearest to the mouse (-1: none yet).
struct GPSPointsArray {
  std::vector<int> Indexes;
  int HoverIndex = -1;
};

// An integer rectangle: plane bounds (Left = smallest easting, Top = smallest northing, Right
// = largest easting, Bottom = largest northing) or pixels (right and bottom exclusive).
// All zero means empty.
struct BoundsRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  bool IsEmpty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
  int64_t Width() const { return int64_t{Right} - Left; }
  int64_t Height() const { return int64_t{Bottom} - Top; }
  // Grows to take the point in; an empty rectangle becomes the point itself.
  void Extend(PlanePoint point);
  bool operator==(const BoundsRect&) const = default;
};

// The point lists and bounds of one path window.
struct PathPoints {
  GPSPointsArray GoodPoints;
  GPSPointsArray AllPoints;
  BoundsRect GoodBounds;
  BoundsRect AllBounds;
  BoundsRect ViewBounds; // kept as it was when no record has a usable position
  // The filter's check of each record of AllPoints (FilterCheck::None for a good one).
  std::vector<FilterCheck> AllChecks;

  // Rebuilds the lists and bounds from the track. A good record is taken into GoodPoints
  // when it lies more than `interval` metres (GGA distance) from the last one taken; an
  // interval of 0 takes every good one. False, with every list empty and the reason in the
  // last error, when memory runs out.
  bool Recalculate(const GPSDataArray& track, const FilterSettings& settings, int interval,
                   PathType type);
  // "Data: %d, Good: %d, All: %d" for the status bar.
  std::string CountsText(const GPSDataArray& track) const;
  // The filter's verdict on a record of AllPoints as the path judged it: against the position
  // before it in AllPoints. A good verdict for a record the path does not show.
  FilterVerdict VerdictOf(const GPSDataArray& track, const FilterSettings& settings,
                          int recordIndex) const;

private:
  void TakePoints(const GPSDataArray& track, const FilterSettings& settings, int interval,
                  PathType type);
};

// The largest side a widget can have; pixel positions stay well inside 32 bits with it.
constexpr int kMaxPaintBoxSide = 16777215;

// The side of the square paint box: baseSize * zoom / 100, rounded to nearest.
int64_t PaintBoxSide(int baseSize, int zoom);
// The largest zoom (percent) whose paint box side is at most kMaxPaintBoxSide.
int MaxZoom(int baseSize);
// The rectangle with the aspect ratio of the bounds fitted into a paint box of
// width x height, centred where there is space to spare.
BoundsRect FitPlotRect(int32_t width, int32_t height, const BoundsRect& bounds);

// Plane bounds drawn into a pixel rectangle, north up. Products are taken in 64 bits and
// quotients rounded to nearest; an extent of 0 counts as 1.
class PathMapping {
public:
  PathMapping(const BoundsRect& viewBounds, const BoundsRect& plotRect);

  PixelPoint ToPixel(PlanePoint point) const;
  PlanePoint ToPlane(PixelPoint pixel) const;

private:
  BoundsRect m_view;
  BoundsRect m_plot;
  int64_t m_viewWidth;
  int64_t m_viewHeight;
  int64_t m_plotWidth;
  int64_t m_plotHeight;
};

// Stores every record's GGA and RMC pixel positions (GGAX, GGAY, RMCX, RMCY), (0, 0) for a
// point the record does not have. Runs as a long operation without Abort.
void StorePixelPositions(GPSDataArray& track, const PathMapping& mapping);

// The record index of the list element nearest to the plane point, by a coarse-to-fine scan
// that looks at about 100 elements per level (so not always the nearest of all); ties keep
// the earlier element and elements without a record are passed over. 0 for an empty list.
int NearestRecord(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                  PlanePoint point);
