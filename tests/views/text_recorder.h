#pragma once
// A paint device that keeps every text drawn on it, with where it starts and in which colour, so
// that a test can read back what a list painted: render the list's viewport into it, or hand
// a drawing handler a painter on it.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <climits>
#include <vector>

struct DrawnText {
  QString text;
  QPointF start; // the start of the base line, in device pixels
  QColor color;
  QFont font;

  double End() const { return start.x() + QFontMetricsF(font).horizontalAdvance(text); }
};

class TextRecordingEngine : public QPaintEngine {
public:
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override
  {
    if (state.state() & DirtyPen)
      m_color = state.pen().color();
    if (state.state() & DirtyTransform)
      m_transform = state.transform();
  }
  void drawTextItem(const QPointF& point, const QTextItem& item) override
  {
    texts.push_back({item.text(), m_transform.map(point), m_color, item.font()});
  }
  // Shapes and images are of no interest.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnText> texts;

private:
  QColor m_color;
  QTransform m_transform;
};

class TextRecorder : public QPaintDevice {
public:
  explicit TextRecorder(QSize size) : m_size(size) {}

  QPaintEngine* paintEngine() const override { return &m_engine; }
  const std::vector<DrawnText>& Texts() const { return m_engine.texts; }
  void Clear() { m_engine.texts.clear(); }

protected:
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric) {
    case PdmWidth:
      return m_size.width();
    case PdmHeight:
      return m_size.height();
    case PdmWidthMM:
      return m_size.width() * 254 / 960;
    case PdmHeightMM:
      return m_size.height() * 254 / 960;
    case PdmNumColors:
      return INT_MAX;
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(devicePixelRatioFScale());
    default: // the resolutions
      return 96;
    }
  }

private:
  mutable TextRecordingEngine m_engine;
  QSize m_size;
};
