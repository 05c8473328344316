#include "path_points.h"

#include "gps_data_array.h"
#include "support/error.h"
#include "support/operation.h"
#include "support/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// value * numerator / denominator with a 64-bit product, rounded to nearest (halves away
// from zero), as the pixel mapping needs at any zoom.
int64_t MulDiv(int64_t value, int64_t numerator, int64_t denominator)
{
  const int64_t product = value * numerator;
  int64_t quotient = product / denominator;
  const int64_t remainder = product % denominator;
  if (2 * std::llabs(remainder) >= std::llabs(denominator))
    quotient += (product < 0) == (denominator < 0) ? 1 : -1;
  return quotient;
}

int32_t ToInt32(int64_t value)
{
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t AtLeastOne(int64_t extent)
{
  return std::max<int64_t>(extent, 1);
}

// Widens the shorter side equally on both ends, so the view keeps its centre.
BoundsRect SquareAboutCentre(BoundsRect bounds)
{
  const int64_t width = bounds.Width();
  const int64_t height = bounds.Height();
  if (height < width) {
    const int64_t half = (width - height) / 2;
    bounds.Top = ToInt32(bounds.Top - half);
    bounds.Bottom = ToInt32(bounds.Bottom + half);
  } else if (width < height) {
    const int64_t half = (height - width) / 2;
    bounds.Left = ToInt32(bounds.Left - half);
    bounds.Right = ToInt32(bounds.Right + half);
  }
  return bounds;
}

// A good record is taken when it keeps the path interval from the last one taken; without a
// GGA position to measure from, every good record is taken.
bool KeepsInterval(const DataGPS& lastTaken, const DataGPS& record, int interval)
{
  return (lastTaken.Flags & GPS_GGA) == 0 || interval == 0 ||
         GGADistance(lastTaken, record) > interval;
}

// The pixel of a sentence's point, or (0, 0) when the record lacks the sentence or the point.
PixelPoint SentencePixel(const DataGPS& record, uint16_t flag, int32_t easting, int32_t northing,
                         const PathMapping& mapping)
{
  if ((record.Flags & flag) == 0 || easting == 0 || northing == 0)
    return {};
  return mapping.ToPixel({easting, northing});
}

void StoreRecordPixels(DataGPS& record, const PathMapping& mapping)
{
  const PixelPoint gga =
      SentencePixel(record, GPS_GGA, record.GGA.Easting, record.GGA.Northing, mapping);
  const PixelPoint rmc =
      SentencePixel(record, GPS_RMC, record.RMC.Easting, record.RMC.Northing, mapping);
  record.GGAX = gga.X;
  record.GGAY = gga.Y;
  record.RMCX = rmc.X;
  record.RMCY = rmc.Y;
}

// Metres from the element's record to the point, truncated; -1 when the record does not exist.
int64_t ElementDistance(const GPSDataArray& track, int recordIndex, PathType type, PlanePoint point)
{
  const DataGPS* record = track.Record(recordIndex);
  if (record == nullptr)
    return -1;
  const PlanePoint own = RecordPoint(*record, type);
  const double dx = static_cast<double>(own.Easting) - point.Easting;
  const double dy = static_cast<double>(own.Northing) - point.Northing;
  return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

PlanePoint RecordPoint(const DataGPS& record, PathType type)
{
  if (type == PathType::GGA)
    return {record.GGA.Easting, record.GGA.Northing};
  return {record.RMC.Easting, record.RMC.Northing};
}

void BoundsRect::Extend(PlanePoint point)
{
  if (IsEmpty()) {
    *this = {point.Easting, point.Northing, point.Easting, point.Northing};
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
  try {
    TakePoints(track, settings, interval, type);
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

void PathPoints::TakePoints(const GPSDataArray& track, const FilterSettings& settings,
                            int interval, PathType type)
{
  GoodPoints.Indexes.clear();
  AllPoints.Indexes.clear();
  AllChecks.clear();
  GoodBounds = {};
  AllBounds = {};
  // Records never move in the track, so the previous and last taken ones are kept by address.
  const DataGPS empty;
  const DataGPS* previous = &empty;
  const DataGPS* lastTaken = &empty;
  for (int i = 0; i < track.Count(); ++i) {
    const DataGPS& record = *track.Record(i);
    if (!HasPosition(record))
      continue;
    const PlanePoint point = RecordPoint(record, type);
    AllBounds.Extend(point);
    AllPoints.Indexes.push_back(i);
    const FilterCheck check = CheckRecord(record, settings, previous).Check;
    AllChecks.push_back(check);
    if (check == FilterCheck::None) {
      GoodBounds.Extend(point);
      if (KeepsInterval(*lastTaken, record, interval)) {
        GoodPoints.Indexes.push_back(i);
        lastTaken = &record;
      }
    }
    previous = &record;
  }
  if (AllPoints.Indexes.empty())
    return;
  BoundsRect view = AllBounds;
  if (!GoodPoints.Indexes.empty()) {
    view.Extend({GoodBounds.Left, GoodBounds.Top});
    view.Extend({GoodBounds.Right, GoodBounds.Bottom});
  }
  ViewBounds = SquareAboutCentre(view);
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
  const auto at = std::lower_bound(indexes.begin(), indexes.end(), recordIndex);
  const DataGPS* record = track.Record(recordIndex);
  if (at == indexes.end() || *at != recordIndex || record == nullptr)
    return {};
  const DataGPS* previous = at != indexes.begin() ? track.Record(*(at - 1)) : nullptr;
  return CheckRecord(*record, settings, previous);
}

int64_t PaintBoxSide(int baseSize, int zoom)
{
  return MulDiv(baseSize, zoom, 100);
}

int MaxZoom(int baseSize)
{
  // side = (baseSize * zoom + 50) / 100 stays at most the limit while
  // baseSize * zoom <= 100 * limit + 49.
  const int64_t limit = (int64_t{kMaxPaintBoxSide} * 100 + 49) / std::max(baseSize, 1);
  return static_cast<int>(std::min<int64_t>(limit, std::numeric_limits<int>::max()));
}

BoundsRect FitPlotRect(int32_t width, int32_t height, const BoundsRect& bounds)
{
  const int64_t boundsWidth = AtLeastOne(bounds.Width());
  const int64_t boundsHeight = AtLeastOne(bounds.Height());
  int64_t plotWidth = width;
  int64_t plotHeight = boundsHeight * width / boundsWidth;
  if (plotHeight >= height) {
    plotWidth = boundsWidth * height / boundsHeight;
    plotHeight = height;
  }
  const int64_t left = (width - plotWidth) / 2;
  const int64_t top = (height - plotHeight) / 2;
  return {ToInt32(left), ToInt32(top), ToInt32(left + plotWidth), ToInt32(top + plotHeight)};
}

PathMapping::PathMapping(const BoundsRect& viewBounds, const BoundsRect& plotRect)
    : m_view(viewBounds), m_plot(plotRect), m_viewWidth(AtLeastOne(viewBounds.Width())),
      m_viewHeight(AtLeastOne(viewBounds.Height())), m_plotWidth(AtLeastOne(plotRect.Width())),
      m_plotHeight(AtLeastOne(plotRect.Height()))
{
}

PixelPoint PathMapping::ToPixel(PlanePoint point) const
{
  const int64_t x =
      m_plot.Left + MulDiv(int64_t{point.Easting} - m_view.Left, m_plotWidth, m_viewWidth);
  const int64_t y =
      m_plot.Bottom + MulDiv(int64_t{m_view.Top} - point.Northing, m_plotHeight, m_viewHeight);
  return {ToInt32(x), ToInt32(y)};
}

PlanePoint PathMapping::ToPlane(PixelPoint pixel) const
{
  const int64_t easting =
      m_view.Left + MulDiv(int64_t{pixel.X} - m_plot.Left, m_viewWidth, m_plotWidth);
  const int64_t northing =
      m_view.Top + MulDiv(int64_t{m_plot.Bottom} - pixel.Y, m_viewHeight, m_plotHeight);
  return {ToInt32(easting), ToInt32(northing)};
}

void StorePixelPositions(GPSDataArray& track, const PathMapping& mapping)
{
  HOperation& operation = ProgramOperation();
  operation.BeginOperation();
  HRop level(&operation);
  ProgramPeriod().Restart();
  const int count = track.Count();
  for (int i = 0; i < count; ++i) {
    if (ProgramPeriod().IsDue())
      operation.ShowText("Calc points...\n%d of %d (%d%%)", i + 1, count,
                         static_cast<int>(int64_t{i} * 100 / count));
    StoreRecordPixels(*track.Record(i), mapping);
  }
}

int NearestRecord(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                  PlanePoint point)
{
  const std::vector<int>& list = points.Indexes;
  if (list.empty())
    return 0;
  size_t start = 0;
  size_t size = list.size();
  for (;;) {
    const size_t step = std::max<size_t>(size / 100, 1);
    size_t best = start;
    int64_t bestDistance = ElementDistance(track, list[start], type, point);
    for (size_t k = start + step; k < start + size; k += step) {
      const int64_t distance = ElementDistance(track, list[k], type, point);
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
