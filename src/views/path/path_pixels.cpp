/*
 * Keeps the pixel position of every element of one point list, plus blocks that hold the pixel and
 * record index bounds of kBlockSize consecutive elements. Build empties both vectors and then runs
 * Append, so a fresh list and a grown one go through the same loops. Append maps only the elements
 * past those already mapped, keeps at most as many blocks as the list now has full blocks, and
 * sums new blocks from there to the end. The mapping passed in fixes every pixel, so pixels from
 * Build and from a later Append agree only when the same mapping is given to both.
 */
#include "path_pixels.h"

#include "gps/gps_data_array.h"

#include <algorithm>

namespace {

PixelPoint RecordPixel(const DataGPS* record, PathType type, const PathMapping& mapping)
{
  // An element whose record is missing gets a default PixelPoint instead of a mapped one.
  return record == nullptr ? PixelPoint{} : mapping.RecordPixel(*record, type);
}

PathPixels::Block BlockOf(const std::vector<PixelPoint>& pixels, const std::vector<int>& indexes,
                          size_t begin, size_t end)
{
  // The bounds start at the first element's own values, so the range must hold at least one
  // element; every caller passes begin < end.
  PathPixels::Block block{pixels[begin].X, pixels[begin].Y, pixels[begin].X,
                          pixels[begin].Y, indexes[begin],  indexes[begin]};
  for (size_t k = begin + 1; k < end; ++k) {
    block.MinX = std::min(block.MinX, pixels[k].X);
    block.MinY = std::min(block.MinY, pixels[k].Y);
    block.MaxX = std::max(block.MaxX, pixels[k].X);
    block.MaxY = std::max(block.MaxY, pixels[k].Y);
    block.MinIndex = std::min(block.MinIndex, indexes[k]);
    block.MaxIndex = std::max(block.MaxIndex, indexes[k]);
  }
  return block;
}

} // namespace

void PathPixels::Build(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                       const PathMapping& mapping)
{
  m_points.clear();
  m_points.reserve(points.Indexes.size());
  m_blocks.clear();
  Append(points, track, type, mapping);
}

// The last block, which may have been part full, is summed again with the new elements.
void PathPixels::Append(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
                        const PathMapping& mapping)
{
  const std::vector<int>& indexes = points.Indexes;
  // The loop starts at the count already mapped, so pixels mapped earlier are kept and only later
  // elements are mapped.
  for (size_t k = m_points.size(); k < indexes.size(); ++k)
    m_points.push_back(RecordPixel(track.Record(indexes[k]), type, mapping));
  m_blocks.resize(std::min(m_blocks.size(), indexes.size() / kBlockSize));
  // Blocks start at multiples of kBlockSize and the last may be short: from an empty block list,
  // 600 elements give blocks at 0, 256 and 512, the last holding 88.
  for (size_t begin = m_blocks.size() * kBlockSize; begin < indexes.size(); begin += kBlockSize)
    m_blocks.push_back(
        BlockOf(m_points, indexes, begin, std::min(begin + kBlockSize, indexes.size())));
}
