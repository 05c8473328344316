#pragma once
// A path colouring made ready for drawing: the shades of the two point lists, their palette,
// and the legend in the plot's top right corner (the classes' counts, or a field's range on its
// scale).

#include "path_painter.h"

#include "gps/path_colour.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <vector>

class GPSDataArray;
class QPainter;
class QRect;

class PathColouring {
public:
  // Shades both lists of the points; the legend counts, and a field's range spans, the records
  // of `counted` (one of the two lists).
  void Build(const GPSDataArray& track, const PathPoints& points, PathColour colour,
             const GPSPointsArray& counted);

  PathColour Colour() const { return m_colour; }
  // No shades for the filter's colouring: each list keeps its own colour.
  ListShading AllShading() const { return {m_allShades, m_palette}; }
  ListShading GoodShading() const { return {m_goodShades, m_palette}; }
  const std::array<int, kQualityClasses>& QualityCounts() const { return m_counts; }
  const ValueRange& Range() const { return m_range; }

  // Nothing for the filter's colouring.
  void PaintLegend(QPainter& painter, const QRect& visible) const;

private:
  void PaintQualityLegend(QPainter& painter, const QRect& visible) const;
  void PaintFieldLegend(QPainter& painter, const QRect& visible) const;

  PathColour m_colour;
  std::vector<QColor> m_palette;
  std::vector<uint8_t> m_allShades;
  std::vector<uint8_t> m_goodShades;
  std::array<int, kQualityClasses> m_counts = {};
  ValueRange m_range;
};

QColor ToQColor(Rgb colour);
