/*
 * Picks the records that make up the drawn path and maps plane coordinates to pixels and back.
 * Recalculate clears the lists, and Append extends them from a given record on. Every record with
 * a position from the chosen sentence joins AllPoints together with its filter check. Records that
 * pass the filter and keep the interval also join GoodPoints, and the bounds grow alongside.
 * PathMapping fits view bounds into a plot rectangle: it centres both, takes the smaller of the
 * two axis scales, and can read northings as Web Mercator. NearestRecord finds the element closest
 * to a plane point with a coarse-to-fine search over one list.
 */
#include "path_points.h"

#include "gps_data_array.h"
#include "web_mercator.h"
#include "support/error.h"
#include "support/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Rounds half away from zero. For 333 × 150 / 100, the product is 49950, the quotient 499 and the
// remainder 50; since 2 × 50 ≥ 100 the result is 500. The product −49950 gives −500 in the same
// way.
int64_t MulDivRounded(int64_t value, int64_t numerator, int64_t denominator)
{
  const int64_t product = value * numerator;
  int64_t quotient = product / denominator;
  if (2 * std::llabs(product % denominator) >= std::llabs(denominator))
    quotient += (product < 0) == (denominator < 0) ? 1 : -1;
  return quotient;
}

int32_t RoundToInt32(double value)
{
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Clamping before the cast keeps a far-off coordinate at the int32 limits instead of an
  // out-of-range conversion.
  return static_cast<int32_t>(std::clamp(std::round(value), kMin, kMax));
}

// Pixels per metre that put an extent of the bounds into `pixels` pixels from first to last;
// infinite for a zero extent, which any scale fits.
double FitScale(double extent, int64_t pixels)
{
  // The first and last pixels lie pixels − 1 apart. An extent of 1000 m in 501 pixels gives 0.5
  // pixels per metre. A plot of zero or one pixel gives scale 0, which the PathMapping constructor
  // replaces.
  return extent > 0 ? static_cast<double>(std::max<int64_t>(pixels - 1, 0)) / extent
                    : std::numeric_limits<double>::infinity();
}

// A good record is taken when it keeps the path interval from the last one taken; without a
// GGA position to measure from, every good record is taken.
bool KeepsInterval(const DataGPS& lastTaken, const DataGPS& record, int interval)
{
  // An interval of 0 takes every good record. Otherwise the GGA distance must strictly exceed the
  // interval, so a record exactly interval metres away is skipped.
  return (lastTaken.Flags & GPS_GGA) == 0 || interval == 0 ||
         GGADistance(lastTaken, record) > interval;
}

// The squared distance from the element's record to the point; -1 when the record does not
// exist.
double SquaredDistance(const GPSDataArray& track, int recordIndex, PathType type, PlanePoint point)
{
  const DataGPS* record = track.Record(recordIndex);
  // NearestRecord skips a −1 distance, so a missing record never wins.
  if (record == nullptr)
    return -1;
  const PlanePoint own = RecordPoint(*record, type);
  const double dx = own.Easting - point.Easting;
  const double dy = own.Northing - point.Northing;
  return dx * dx + dy * dy;
}

PathType OtherPathType(PathType type)
{
  return type == PathType::GGA ? PathType::RMC : PathType::GGA;
}

} // namespace

PlanePoint RecordPoint(const DataGPS& record, PathType type)
{
  if (type == PathType::GGA)
    return {record.GGA.Easting + double{record.GGA.Fraction.Easting},
            record.GGA.Northing + double{record.GGA.Fraction.Northing}};
  return {record.RMC.Easting + double{record.RMC.Fraction.Easting},
          record.RMC.Northing + double{record.RMC.Fraction.Northing}};
}

GeoPoint RecordPosition(const DataGPS& record, PathType type)
{
  if (type == PathType::GGA)
    return {record.GGA.Lat, record.GGA.Lon};
  return {record.RMC.Lat, record.RMC.Lon};
}

bool HasPathPosition(const DataGPS& record, PathType type)
{
  // The chosen sentence's flag alone is not enough: HasPosition must also hold for the record.
  const uint16_t sentence = type == PathType::GGA ? GPS_GGA : GPS_RMC;
  return (record.Flags & sentence) != 0 && HasPosition(record);
}

PathType AvailablePathType(const GPSDataArray& track, PathType chosen)
{
  const PathType other = OtherPathType(chosen);
  bool otherSeen = false;
  // The scan stops at the first record with a chosen-type position. Only when none has one does a
  // position of the other type switch the path. When neither type appears, the chosen type stands.
  for (int i = 0; i < track.Count(); ++i) {
    const DataGPS& record = *track.Record(i);
    if (HasPathPosition(record, chosen))
      return chosen;
    otherSeen = otherSeen || HasPathPosition(record, other);
  }
  return otherSeen ? other : chosen;
}

const char* PathTypeName(PathType type)
{
  return type == PathType::GGA ? "GGA" : "RMC";
}

std::string PathTypeFallbackText(PathType chosen)
{
  return FormatText("Path: the log has no %s positions; %s shown", PathTypeName(chosen),
                    PathTypeName(OtherPathType(chosen)));
}

void PlaneBounds::Extend(PlanePoint point)
{
  // The first point sets all four edges to itself and clears Empty. Later points only widen the
  // edges.
  if (Empty) {
    *this = {point.Easting, point.Northing, point.Easting, point.Northing, false};
    return;
  }
  Left = std::min(Left, point.Easting);
  Top = std::min(Top, point.Northing);
  Right = std::max(Right, point.Easting);
  Bottom = std::max(Bottom, point.Northing);
}

bool PathPoints::Recalculate(const GPSDataArray& track, const FilterSettings& settings,
                             int interval, PathType type)
{
  // Recalculate resets the lists and their bounds and takes points again from record 0. ViewBounds
  // is reassigned only when that pass finds a point.
  GoodPoints.Indexes.clear();
  AllPoints.Indexes.clear();
  AllChecks.clear();
  GoodBounds = {};
  AllBounds = {};
  return Append(track, settings, interval, type, 0);
}

bool PathPoints::Append(const GPSDataArray& track, const FilterSettings& settings, int interval,
                        PathType type, int first)
{
  try {
    TakePoints(track, settings, interval, type, first);
    return true;
  } catch (const std::bad_alloc&) {
    // Half a path would be exported or drawn as if it were all of it: none is kept instead,
    // and the memory the lists held goes back.
    GoodPoints.Indexes = {};
    AllPoints.Indexes = {};
    AllChecks = {};
    GoodBounds = {};
    AllBounds = {};
    SetErrorText("Not enough memory for the path of %d records", track.Count());
    return false;
  }
}

// The lists go on from their last elements: the filter judges a record against the last one
// with a position, and the interval counts from the last good one taken.
void PathPoints::TakePoints(const GPSDataArray& track, const FilterSettings& settings, int interval,
                            PathType type, int first)
{
  // Records never move in the track, so the previous and last taken ones are kept by address.
  const DataGPS empty;
  // With an empty list, the filter and interval checks start from a default-constructed record
  // rather than a null pointer.
  const DataGPS* previous =
      AllPoints.Indexes.empty() ? &empty : track.Record(AllPoints.Indexes.back());
  const DataGPS* lastTaken =
      GoodPoints.Indexes.empty() ? &empty : track.Record(GoodPoints.Indexes.back());
  for (int i = first; i < track.Count(); ++i) {
    const DataGPS& record = *track.Record(i);
    if (!HasPathPosition(record, type))
      continue;
    const PlanePoint point = RecordPoint(record, type);
    // AllBounds grows with every positioned record, including those the filter refuses.
    AllBounds.Extend(point);
    AllPoints.Indexes.push_back(i);
    // Each record is judged against the positioned record just before it, whether or not that one
    // passed the filter.
    const FilterCheck check = CheckRecord(record, settings, previous).Check;
    AllChecks.push_back(check);
    if (check == FilterCheck::None) {
      GoodBounds.Extend(point);
      // The interval is measured only between good records: a refused record between them neither
      // resets nor advances it.
      if (KeepsInterval(*lastTaken, record, interval)) {
        GoodPoints.Indexes.push_back(i);
        lastTaken = &record;
      }
    }
    previous = &record;
  }
  // When no record had a position, ViewBounds keeps whatever it held before.
  if (AllPoints.Indexes.empty())
    return;
  // Every good point is also in AllBounds, so the view covers every positioned record.
  ViewBounds = AllBounds;
  if (!GoodPoints.Indexes.empty()) {
    ViewBounds.Extend({GoodBounds.Left, GoodBounds.Top});
    ViewBounds.Extend({GoodBounds.Right, GoodBounds.Bottom});
  }
}

std::string PathPoints::CountsText(const GPSDataArray& track) const
{
  return FormatText("Data: %d, Good: %d, All: %d", track.Count(),
                    static_cast<int>(GoodPoints.Indexes.size()),
                    static_cast<int>(AllPoints.Indexes.size()));
}

FilterVerdict PathPoints::VerdictOf(const GPSDataArray& track, const FilterSettings& settings,
                                    int recordIndex) const
{
  const std::vector<int>& indexes = AllPoints.Indexes;
  // The binary search depends on AllPoints.Indexes being ascending, as each TakePoints pass pushes
  // them. A record not in the list gets a default verdict.
  const auto at = std::lower_bound(indexes.begin(), indexes.end(), recordIndex);
  const DataGPS* record = track.Record(recordIndex);
  if (at == indexes.end() || *at != recordIndex || record == nullptr)
    return {};
  // The record before in AllPoints is the same previous record that TakePoints judged against. The
  // first element is judged with a null previous record.
  const DataGPS* previous = at != indexes.begin() ? track.Record(*(at - 1)) : nullptr;
  return CheckRecord(*record, settings, previous);
}

int64_t PaintBoxSide(int baseSize, int zoom)
{
  // The zoom is a percentage: base 333 at zoom 150 gives a side of 500.
  return MulDivRounded(baseSize, zoom, 100);
}

int MaxZoom(int baseSize)
{
  // side = (baseSize * zoom + 50) / 100 stays at most the limit while
  // baseSize * zoom <= 100 * limit + 49.
  const int64_t limit = (int64_t{kMaxPaintBoxSide} * 100 + 49) / std::max(baseSize, 1);
  // A baseSize of 0 or less is treated as 1. The result is held to the int range.
  return static_cast<int>(std::min<int64_t>(limit, std::numeric_limits<int>::max()));
}

BoundsRect PlotRectIn(int width, int height)
{
  // The margin is at most a quarter of each side, so the plot keeps at least half the width and
  // height. For 100 × 40 with a larger kPlotMargin, the margin is 10 and the rect is 10, 10, 90,
  // 30.
  const int margin = std::min({kPlotMargin, width / 4, height / 4});
  return {margin, margin, width - margin, height - margin};
}

namespace {

PlaneBounds Projected(PlaneBounds bounds, PathProjection projection)
{
  if (projection == PathProjection::WebMercator && !bounds.Empty) {
    bounds.Top = MercatorToWebNorthing(bounds.Top);
    bounds.Bottom = MercatorToWebNorthing(bounds.Bottom);
  }
  return bounds;
}

} // namespace

// The plot centre lies halfway between the first and last pixels: Left 10 and Width 81 give 50.
// The easting centre comes from the raw bounds, because Projected changes only northings.
PathMapping::PathMapping(const PlaneBounds& viewBounds, const BoundsRect& plotRect,
                         PathProjection projection)
    : m_projection(projection),
      m_viewCentreE((viewBounds.Left + viewBounds.Right) / 2),
      m_plotCentreX(plotRect.Left + static_cast<double>(std::max<int64_t>(plotRect.Width() - 1, 0)) / 2),
      m_plotCentreY(plotRect.Top + static_cast<double>(std::max<int64_t>(plotRect.Height() - 1, 0)) / 2)
{
  const PlaneBounds bounds = Projected(viewBounds, projection);
  m_viewCentreN = (bounds.Top + bounds.Bottom) / 2;
  // The smaller scale fits both axes, and the other axis keeps spare room around the centred path.
  m_scale = std::min(FitScale(bounds.Width(), plotRect.Width()),
                     FitScale(bounds.Height(), plotRect.Height()));
  // A single point, or a plot of one pixel: any scale shows it; one pixel a metre is as good.
  if (!std::isfinite(m_scale) || m_scale <= 0)
    m_scale = 1;
}

PixelPoint PathMapping::ToPixel(PlanePoint point) const
{
  // Pixel y grows downward, so northing is subtracted from the centre.
  const double northing = m_projection == PathProjection::WebMercator
                              ? MercatorToWebNorthing(point.Northing)
                              : point.Northing;
  return {RoundToInt32(m_plotCentreX + (point.Easting - m_viewCentreE) * m_scale),
          RoundToInt32(m_plotCentreY - (northing - m_viewCentreN) * m_scale)};
}

PlanePoint PathMapping::ToPlane(PixelPoint pixel) const
{
  // Inverts ToPixel, before rounding. For Web Mercator, the northing is turned back into the
  // Mercator plane.
  const PlanePoint projected = ProjectedAt(pixel.X, pixel.Y);
  if (m_projection == PathProjection::Mercator)
    return projected;
  return {projected.Easting, WebToMercatorNorthing(projected.Northing)};
}

PixelPoint PathMapping::RecordPixel(const DataGPS& record, PathType type) const
{
  // In Web Mercator mode, the pixel is computed from the record's latitude and longitude through
  // GeoToWeb, not from its stored plane point.
  if (m_projection == PathProjection::Mercator)
    return ToPixel(RecordPoint(record, type));
  const PlanePoint web = GeoToWeb(RecordPosition(record, type));
  return {RoundToInt32(m_plotCentreX + (web.Easting - m_viewCentreE) * m_scale),
          RoundToInt32(m_plotCentreY - (web.Northing - m_viewCentreN) * m_scale)};
}

PlanePoint PathMapping::ProjectedAt(double x, double y) const
{
  // With a fixed scale, a whole pixel step is 1 / m_scale metres.
  return {m_viewCentreE + (x - m_plotCentreX) / m_scale,
          m_viewCentreN - (y - m_plotCentreY) / m_scale};
}

int NearestRecord(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                  PlanePoint point)
{
  const std::vector<int>& list = points.Indexes;
  // An empty list answers record 0.
  if (list.empty())
    return 0;
  size_t start = 0;
  size_t size = list.size();
  for (;;) {
    // Each level samples about a hundred elements at a stride of size/100 and keeps the closest.
    // For 50,000 elements: stride 500; if the best is element 12,000, the next level covers 500
    // elements from there at stride 5, then 5 elements at stride 1, and that last level returns
    // its best.
    const size_t step = std::max<size_t>(size / 100, 1);
    size_t best = start;
    // If the starting record is missing, its −1 distance is replaced by the first valid sample.
    double bestDistance = SquaredDistance(track, list[start], type, point);
    for (size_t k = start + step; k < start + size; k += step) {
      const double distance = SquaredDistance(track, list[k], type, point);
      if (distance >= 0 && (bestDistance < 0 || distance < bestDistance)) {
        best = k;
        bestDistance = distance;
      }
    }
    if (step == 1)
      return list[best];
    // The next level looks closer at the stretch that follows the best element.
    size = std::min(size / 100, list.size() - best);
    start = best;
  }
}
