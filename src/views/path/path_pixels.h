#pragma once
// One point list's pixel positions at its path window's zoom, in blocks that know the
// pixel bounds of their points, so that a repaint passes over every stretch of the path that
// lies outside the visible part without looking at its points.

#include "gps/path_points.h"

#include <cstddef>
#include <vector>

class GPSDataArray;

class PathPixels {
public:
  // Consecutive list elements per block.
  static constexpr size_t kBlockSize = 256;

  struct Block {
    int32_t MinX = 0; // pixel bounds of the block's points, inclusive
    int32_t MinY = 0;
    int32_t MaxX = 0;
    int32_t MaxY = 0;
    int MinIndex = 0; // record index bounds of the block's elements
    int MaxIndex = 0;
  };

  // Maps, for every element of the list, its record's point of the sentence type to pixels;
  // (0, 0) for an element without a record.
  void Build(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
             const PathMapping& mapping);
  // Maps the elements the list gained since the last Build or Append, with the same mapping.
  void Append(const GPSPointsArray& points, const GPSDataArray& track, PathType type,
              const PathMapping& mapping);

  // Parallel to the list's elements.
  const std::vector<PixelPoint>& Points() const { return m_points; }
  // Block b holds the elements b * kBlockSize up to the next block's first.
  const std::vector<Block>& Blocks() const { return m_blocks; }

private:
  std::vector<PixelPoint> m_points;
  std::vector<Block> m_blocks;
};
