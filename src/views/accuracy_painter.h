#pragma once
// Draws the accuracy window's scatter plot: a square of equal axes about the reference with a
// grid and its metres at the edges, the points coloured by fix quality or by time, the CEP50,
// CEP95 and 2DRMS circles, the reference's cross in the middle, a header above and a legend
// below. Qt Gui alone: it draws on any paint device.

#include "accuracy_scene.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QPainter;

class AccuracyPainter {
public:
  AccuracyPainter(QSize size, const QFont& font);

  // The square of the plot; the reference lies in its middle.
  QRectF PlotRect() const { return m_plot; }
  // Where east/north metres are drawn for the scene's scale.
  QPointF PlotPoint(const AccuracyScene& scene, double east, double north) const;

  static QColor QualityColor(uint8_t quality);
  // From blue at the first point's time to red at the last's.
  static QColor TimeColor(double share);
  static QColor CircleColor(AccuracyFigure figure); // of CEP50, CEP95 or 2DRMS

  void Paint(QPainter& painter, const AccuracyScene& scene) const;
  QImage Picture(const AccuracyScene& scene) const;

private:
  void PaintGrid(QPainter& painter, const AccuracyScene& scene) const;
  void PaintPoints(QPainter& painter, const AccuracyScene& scene) const;
  void PaintCircles(QPainter& painter, const AccuracyScene& scene) const;
  void PaintCross(QPainter& painter) const;
  void PaintLegend(QPainter& painter, const AccuracyScene& scene) const;

  QSize m_size;
  QFont m_font;
  int m_line = 0;
  QRectF m_plot;
};
