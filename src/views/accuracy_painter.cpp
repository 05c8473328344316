/*
 * Draws an accuracy scene into a fixed size with one font. The constructor lays out a square plot
 * with room for the left metres labels, the title line above, and the edge metres and legend
 * below. Paint fills the area white and writes the title. It then writes either the scene's
 * message or, in order, the grid, circles, points, cross and legend. Every position goes through
 * one metres-to-pixels scale shared by both axes, so circles stay round. Picture renders the same
 * drawing into an image of that size.
 */
#include "accuracy_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Dot radius and the cross's arm length from the middle, both in pixels.
constexpr double kPointRadius = 2.5;
constexpr int kCrossArm = 8;

// Indexed by GGA fix quality; QualityColor gives black for any quality at or past kFixQualities.
const std::array<QColor, kFixQualities> kQualityColors = {
    QColor(150, 150, 150), // invalid
    QColor(30, 90, 220),   // gps
    QColor(0, 160, 160),   // dgps
    QColor(120, 60, 200),  // pps
    QColor(0, 150, 0),     // rtk fixed
    QColor(230, 140, 0),   // rtk float
    QColor(150, 90, 40),   // estimated
    QColor(200, 0, 160),   // manual
    QColor(90, 90, 90),    // simulation
};
const QColor kNoQualityColor(0, 0, 0);
const QColor kGridColor(225, 225, 225);

// Six significant digits: -0.25 gives "-0.25 m", while 1234567 gives "1.23457e+06 m".
QString MetresText(double metres)
{
  return QString::number(metres, 'g', 6) + " m";
}

// Where a circle's label sits: each kind at its own angle, so that circles of near radius do
// not write over each other.
double LabelAngle(AccuracyFigure figure)
{
  // Angles are counterclockwise from east: CEP50 at 45°, CEP95 at 15°, 2DRMS at 75°.
  switch (figure) {
  case AccuracyFigure::Cep50:
    return std::numbers::pi / 4;
  case AccuracyFigure::Cep95:
    return std::numbers::pi / 12;
  default:
    return 5 * std::numbers::pi / 12;
  }
}

} // namespace

AccuracyPainter::AccuracyPainter(QSize size, const QFont& font) : m_size(size), m_font(font)
{
  m_line = QFontMetrics(m_font).height();
  const QFontMetrics metrics(m_font);
  // Left margin fits a sample metres label plus a 6 px gap; the top holds one text line for the
  // title.
  const double left = metrics.horizontalAdvance("-0.0000 m") + 6;
  const double top = m_line + 6;
  const double bottom = 2 * m_line + 8; // the edge's metres and the legend
  // The side is the smaller leftover of width and height, so the plot stays square, but never
  // under 10 px. Example: 440×440 with a 16 px line and a 60 px label gives left 66, top 22,
  // bottom 40, and side min(364, 378) = 364.
  const double side =
      std::max(10.0, std::min(m_size.width() - left - 10, m_size.height() - top - bottom));
  m_plot = QRectF(left, top, side, side);
}

QPointF AccuracyPainter::PlotPoint(const AccuracyScene& scene, double east, double north) const
{
  // The side spans 2*HalfSide metres, so 364 px over a half side of 2 m is 91 px per metre. North
  // is up, hence the subtraction from y.
  const double scale = m_plot.width() / (2 * scene.HalfSide);
  return {m_plot.center().x() + east * scale, m_plot.center().y() - north * scale};
}

QColor AccuracyPainter::QualityColor(uint8_t quality)
{
  return quality < kFixQualities ? kQualityColors[quality] : kNoQualityColor;
}

QColor AccuracyPainter::TimeColor(double share)
{
  // Hue runs from 0.66 (blue) at share 0 down to 0 (red) at share 1, so 0.5 gives hue 0.33, green.
  // Shares outside 0..1 are clamped.
  return QColor::fromHsvF(static_cast<float>(0.66 * (1 - std::clamp(share, 0.0, 1.0))), 0.9f,
                          0.85f);
}

QColor AccuracyPainter::CircleColor(AccuracyFigure figure)
{
  switch (figure) {
  case AccuracyFigure::Cep50:
    return {0, 120, 0};
  case AccuracyFigure::Cep95:
    return {210, 100, 0};
  default:
    return {160, 0, 160}; // 2DRMS
  }
}

void AccuracyPainter::Paint(QPainter& painter, const AccuracyScene& scene) const
{
  painter.fillRect(QRect(QPoint(0, 0), m_size), Qt::white);
  painter.setFont(m_font);
  painter.setPen(Qt::black);
  painter.drawText(QRectF(4, 2, m_size.width() - 8, m_line), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(scene.Title));
  // A scene with a message has no points; only the title and the centred message are drawn.
  if (!scene.HasPlot()) {
    painter.drawText(m_plot, Qt::AlignCenter, QString::fromStdString(scene.Message));
    return;
  }
  // The grid goes first so everything covers it; the cross goes after the points so the reference
  // stays visible among them.
  PaintGrid(painter, scene);
  PaintCircles(painter, scene);
  PaintPoints(painter, scene); // over the circles, which pass through points by their nature
  PaintCross(painter);
  PaintLegend(painter, scene);
}

QImage AccuracyPainter::Picture(const AccuracyScene& scene) const
{
  QImage picture(m_size, QImage::Format_RGB32);
  // A size with no area gives a null image, which is returned unpainted because a QPainter cannot
  // open on it.
  if (picture.isNull())
    return picture;
  QPainter painter(&picture);
  Paint(painter, scene);
  return picture;
}

// Grid lines at the scene's step, each edge's line carrying its metres: the scale of both axes.
void AccuracyPainter::PaintGrid(QPainter& painter, const AccuracyScene& scene) const
{
  // Grid steps from the middle to each edge. The scene makes HalfSide a whole multiple of
  // GridStep, so the rounding only absorbs floating error. HalfSide 2 with step 0.5 gives k =
  // -4..4.
  const int steps = static_cast<int>(std::lround(scene.HalfSide / scene.GridStep));
  const double spacing = m_plot.width() / (2 * steps);
  const double widest = QFontMetrics(m_font).horizontalAdvance(MetresText(-scene.HalfSide));
  // Every line is labelled only when the gap fits the widest label (the negative edge's) plus 8
  // px, and also 1.5 text lines for the stacked left labels. Otherwise only even k is labelled.
  const bool everyLine = spacing > widest + 8 && spacing > m_line * 1.5;
  for (int k = -steps; k <= steps; ++k) {
    const double metres = k * scene.GridStep;
    // Equal scales let one k serve both axes: at.x places the vertical line and at.y the
    // horizontal one.
    const QPointF at = PlotPoint(scene, metres, metres);
    // The two lines through the reference (k == 0) are darker than the rest.
    painter.setPen(k == 0 ? QColor(170, 170, 170) : kGridColor);
    painter.drawLine(QPointF(at.x(), m_plot.top()), QPointF(at.x(), m_plot.bottom()));
    painter.drawLine(QPointF(m_plot.left(), at.y()), QPointF(m_plot.right(), at.y()));
    if (!everyLine && k % 2 != 0)
      continue; // every other line's metres, so that the texts do not crowd
    painter.setPen(Qt::black);
    const QString text = MetresText(metres);
    // A 100 px box centred under the vertical line, just below the plot.
    painter.drawText(QRectF(at.x() - 50, m_plot.bottom() + 2, 100, m_line),
                     Qt::AlignHCenter | Qt::AlignTop, text);
    // Right-aligned against the plot's left edge, centred on the horizontal line.
    painter.drawText(QRectF(0, at.y() - m_line / 2.0, m_plot.left() - 4, m_line),
                     Qt::AlignRight | Qt::AlignVCenter, text);
  }
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(m_plot);
  painter.drawText(m_plot.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignHCenter, "N");
  painter.drawText(m_plot.adjusted(4, 2, -4, -2), Qt::AlignVCenter | Qt::AlignRight, "E");
}

void AccuracyPainter::PaintPoints(QPainter& painter, const AccuracyScene& scene) const
{
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Clipped to the square, so a point beyond the half side cannot draw over the edge labels.
  painter.setClipRect(m_plot);
  for (const ScatterPoint& point : scene.Points) {
    painter.setBrush(scene.Colour == ScatterColour::Quality ? QualityColor(point.Quality)
                                                            : TimeColor(point.TimeShare));
    painter.drawEllipse(PlotPoint(scene, point.E, point.N), kPointRadius, kPointRadius);
  }
  painter.restore();
}

void AccuracyPainter::PaintCircles(QPainter& painter, const AccuracyScene& scene) const
{
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  const double scale = m_plot.width() / (2 * scene.HalfSide);
  for (const ScatterCircle& circle : scene.Circles) {
    // The radius uses the same pixels-per-metre as PlotPoint; circles are not clipped.
    const double radius = circle.Radius * scale;
    painter.setPen(QPen(CircleColor(circle.Figure), 1.5));
    painter.drawEllipse(m_plot.center(), radius, radius);
    const double angle = LabelAngle(circle.Figure);
    // The label sits on the circle at its kind's angle; sine is negated because screen y grows
    // downward.
    const QPointF at = m_plot.center() + QPointF(std::cos(angle), -std::sin(angle)) * radius;
    painter.drawText(at + QPointF(3, -3), QString::fromStdString(circle.Label));
  }
  painter.restore();
}

void AccuracyPainter::PaintCross(QPainter& painter) const
{
  painter.setPen(QPen(Qt::black, 2));
  const QPointF centre = m_plot.center();
  painter.drawLine(centre - QPointF(kCrossArm, 0), centre + QPointF(kCrossArm, 0));
  painter.drawLine(centre - QPointF(0, kCrossArm), centre + QPointF(0, kCrossArm));
}

// A swatch and a name per quality present, or the time colours' two ends.
void AccuracyPainter::PaintLegend(QPainter& painter, const AccuracyScene& scene) const
{
  const QFontMetrics metrics(m_font);
  // Items run left to right from the plot's left edge, one line below the edge metres. Each
  // advances x by swatch, 3 px, text and 10 px; nothing wraps them.
  double x = m_plot.left();
  const double y = m_plot.bottom() + m_line + 6;
  const auto item = [&](const QColor& color, const QString& text) {
    painter.fillRect(QRectF(x, y + m_line / 4.0, m_line / 2.0, m_line / 2.0), color);
    x += m_line / 2.0 + 3;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x, y, metrics.horizontalAdvance(text) + 2, m_line), Qt::AlignVCenter,
                     text);
    x += metrics.horizontalAdvance(text) + 10;
  };
  if (scene.Colour == ScatterColour::Time) {
    item(TimeColor(0), "first");
    item(TimeColor(0.5), "middle");
    item(TimeColor(1), "last");
    return;
  }
  // In quality colouring, one item per distinct quality, in the scene's ascending order.
  for (const uint8_t quality : scene.Qualities)
    item(QualityColor(quality), QualityName(quality));
}
