#pragma once
// The plan view's core, without any drawing: which records the path shows (every usable
// position, and the good ones thinned to a minimum spacing), their bounds, the plane-to-pixel
// mapping both ways, and the nearest-point search behind the mouse. Positions keep the
// sub-metre part the conversion gave, so that DGPS and RTK tracks draw as they were measured.

#include "filter.h"

#include <cstdint>
#include <string>
#include <vector>

class GPSDataArray;

// Which sentence gives a record's point; the values are the item indexes of the type list.
enum class PathType : int { GGA = 0, RMC = 1 };

// Mercator metres.
struct PlanePoint {
  double Easting = 0;
  double Northing = 0;
  bool operator==(const PlanePoint&) const = default;
};

struct PixelPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// The record's plane point of the chosen sentence, whole metres and their fraction.
PlanePoint RecordPoint(const DataGPS& record, PathType type);

// Decimal degrees, north and east positive.
struct GeoPoint {
  double Lat = 0;
  double Lon = 0;
};
// The record's latitude and longitude of the chosen sentence.
GeoPoint RecordPosition(const DataGPS& record, PathType type);
// The record has a usable position and the sentence of the type gave it: only such a record
// has a point in the path (a record with GLL alone has a position but no RMC or GGA point).
bool HasPathPosition(const DataGPS& record, PathType type);
// The type the path shows: the chosen one, unless no record has its position while some
// record has the other's (a log of GGA alone, or of RMC alone).
PathType AvailablePathType(const GPSDataArray& track, PathType chosen);
// "GGA" or "RMC".
const char* PathTypeName(PathType type);
// "Path: the log has no RMC positions; GGA shown" for a path that shows the other type.
std::string PathTypeFallbackText(PathType chosen);

// Record indexes of the track, and the record nearest to the mouse (-1: none yet).
struct GPSPointsArray {
  std::vector<int> Indexes;
  int HoverIndex = -1;
};

// Plane bounds: Left = smallest easting, Top = smallest northing, Right = largest easting,
// Bottom = largest northing.
struct PlaneBounds {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  bool Empty = true;

  double Width() const { return Right - Left; }
  double Height() const { return Bottom - Top; }
  // Grows to take the point in; an empty rectangle becomes the point itself.
  void Extend(PlanePoint point);
  bool operator==(const PlaneBounds&) const = default;
};

// A pixel rectangle, right and bottom exclusive.
struct BoundsRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int64_t Width() const { return int64_t{Right} - Left; }
  int64_t Height() const { return int64_t{Bottom} - Top; }
  bool Contains(PixelPoint point) const
  {
    return point.X >= Left && point.X < Right && point.Y >= Top && point.Y < Bottom;
  }
  bool operator==(const BoundsRect&) const = default;
};

// The point lists and bounds of one path window.
struct PathPoints {
  GPSPointsArray GoodPoints;
  GPSPointsArray AllPoints;
  PlaneBounds GoodBounds;
  PlaneBounds AllBounds;
  PlaneBounds ViewBounds; // kept as it was when no record has a usable position
  // The filter's check of each record of AllPoints (FilterCheck::None for a good one).
  std::vector<FilterCheck> AllChecks;

  // Rebuilds the lists and bounds from the track's records that have a position of the type
  // (HasPathPosition). A good record is taken into GoodPoints
  // when it lies more than `interval` metres (GGA distance) from the last one taken; an
  // interval of 0 takes every good one. False, with every list empty and the reason in the
  // last error, when memory runs out.
  bool Recalculate(const GPSDataArray& track, const FilterSettings& settings, int interval,
                   PathType type);
  // Takes records first..Count-1 into the lists as Recalculate would, the lists holding the
  // records before first already: records a live source appended. False as Recalculate.
  bool Append(const GPSDataArray& track, const FilterSettings& settings, int interval,
              PathType type, int first);
  // "Data: %d, Good: %d, All: %d" for the status bar.
  std::string CountsText(const GPSDataArray& track) const;
  // The filter's verdict on a record of AllPoints as the path judged it: against the position
  // before it in AllPoints. A good verdict for a record the path does not show.
  FilterVerdict VerdictOf(const GPSDataArray& track, const FilterSettings& settings,
                          int recordIndex) const;

private:
  void TakePoints(const GPSDataArray& track, const FilterSettings& settings, int interval,
                  PathType type, int first);
};

// The largest side a widget can have; pixel positions stay well inside 32 bits with it.
constexpr int kMaxPaintBoxSide = 16777215;

// A side of the paint box: baseSize * zoom / 100, rounded to nearest.
int64_t PaintBoxSide(int baseSize, int zoom);
// The largest zoom (percent) whose paint box side is at most kMaxPaintBoxSide.
int MaxZoom(int baseSize);

// The plot in a paint box of the size: grey about it by kPlotMargin pixels, where the marks of
// its edge points show, or by a quarter of a side that is smaller than four margins.
constexpr int kPlotMargin = 10;
BoundsRect PlotRectIn(int width, int height);

// The plane pixels are laid on: the path's own Mercator, or a map's spherical Web Mercator,
// whose northings differ but whose eastings are the same.
enum class PathProjection { Mercator, WebMercator };

// Plane bounds drawn into a pixel rectangle, north up, one scale for both axes: the bounds are
// centred in the rectangle and their longer extent (for its shape) spans it from its first to
// its last pixel, so every point of the bounds lands inside it. Pixels are rounded to nearest.
// Points and bounds are always the path's Mercator metres; with Web Mercator they are moved to
// its plane on the way to pixels and back.
class PathMapping {
public:
  PathMapping(const PlaneBounds& viewBounds, const BoundsRect& plotRect,
              PathProjection projection = PathProjection::Mercator);

  PixelPoint ToPixel(PlanePoint point) const;
  PlanePoint ToPlane(PixelPoint pixel) const;
  // The record's point of the type, as ToPixel(RecordPoint) but with Web Mercator straight from
  // its latitude and longitude.
  PixelPoint RecordPixel(const DataGPS& record, PathType type) const;
  // The point of the projection's own plane at a place between pixels (a pixel's centre is at
  // its whole coordinates).
  PlanePoint ProjectedAt(double x, double y) const;
  // Pixels per metre of the projection's plane.
  double Scale() const { return m_scale; }

private:
  PathProjection m_projection = PathProjection::Mercator;
  double m_viewCentreE;
  double m_plotCentreX;
  double m_plotCentreY;
  double m_viewCentreN = 0;
  double m_scale = 1;
};

// The record index of the list element nearest to the plane point, by a coarse-to-fine scan
// that looks at about 100 elements per level (so not always the nearest of all); ties keep
// the earlier element and elements without a record are passed over. 0 for an empty list.
int NearestRecord(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                  PlanePoint point);
