/*
 * Turns a PathColour choice into what drawing needs. Build picks the palette, then either counts
 * quality classes or finds a field's value range over the counted list, and shades both point
 * lists against that one result, so both lists use the same scale. The shades index m_palette and
 * reach painting through AllShading and GoodShading, while PaintLegend draws the matching legend
 * from the same counts or range. Build must run before the shading or legend is used; for other
 * colourings the palette, counts and range stay empty.
 */
#include "path_colouring.h"

#include "gps/field_catalogue.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace {

constexpr int kLegendMargin = 6; // from the plot's corner
constexpr int kLegendPadding = 4;
constexpr int kSwatchWidth = 16;
constexpr int kSwatchThickness = 3;
constexpr int kBarWidth = 120;
constexpr int kBarHeight = 10;
const QColor kLegendGround(255, 255, 255, 210);

std::vector<QColor> PaletteOf(PathColour colour)
{
  std::vector<QColor> palette;
  // For qualities a palette index equals the QualityClass value; for fields there are
  // kNoValueShade + 1 entries, so records without a value have a shade and colour of their own.
  if (colour.By == PathColour::Kind::Quality) {
    for (int quality = 0; quality < kQualityClasses; ++quality)
      palette.push_back(ToQColor(QualityColour(QualityClass(quality))));
  } else if (colour.By == PathColour::Kind::Field) {
    for (int shade = 0; shade <= kNoValueShade; ++shade)
      palette.push_back(ToQColor(FieldShadeColour(static_cast<uint8_t>(shade))));
  }
  return palette;
}

QString ValueText(double value)
{
  // Six significant digits: 123.4567 shows as "123.457", and very large or small values switch to
  // exponent form.
  return QString::number(value, 'g', 6);
}

// The legend's ground in the visible part's top right corner, for content of the size.
QRect LegendGround(const QRect& visible, QSize content)
{
  // Padding goes on both sides. QRect::right() is the last pixel column, hence the + 1: in a
  // visible rect 800 px wide from x 0, a 100 px ground starts at 800 - 6 - 100 = 694.
  const QSize size = content + QSize(2 * kLegendPadding, 2 * kLegendPadding);
  return QRect(
      QPoint(visible.right() + 1 - kLegendMargin - size.width(), visible.top() + kLegendMargin),
      size);
}

} // namespace

QColor ToQColor(Rgb colour)
{
  return QColor(colour.R, colour.G, colour.B);
}

void PathColouring::Build(const GPSDataArray& track, const PathPoints& points, PathColour colour,
                          const GPSPointsArray& counted)
{
  m_colour = colour;
  m_palette = PaletteOf(colour);
  // Both are reset so that switching kinds leaves no counts or range from the earlier colouring.
  m_counts = {};
  m_range = {};
  if (colour.By == PathColour::Kind::Quality)
    m_counts = CountQualities(track, counted.Indexes);
  else if (colour.By == PathColour::Kind::Field)
    m_range = FieldRange(track, counted.Indexes, colour.Field);
  // The range comes only from the counted list, yet both lists are shaded against it.
  m_allShades = ListShades(track, points.AllPoints.Indexes, colour, m_range);
  m_goodShades = ListShades(track, points.GoodPoints.Indexes, colour, m_range);
}

void PathColouring::PaintLegend(QPainter& painter, const QRect& visible) const
{
  if (m_colour.By == PathColour::Kind::Quality)
    PaintQualityLegend(painter, visible);
  else if (m_colour.By == PathColour::Kind::Field)
    PaintFieldLegend(painter, visible);
}

// A line per class present, best first: a stroke in its colour, its name and its count.
void PathColouring::PaintQualityLegend(QPainter& painter, const QRect& visible) const
{
  struct Line {
    QColor Colour;
    QString Text;
  };
  std::vector<Line> lines;
  for (int quality = 0; quality < kQualityClasses; ++quality) {
    // Classes with no records get no line, and with no lines at all no legend is drawn.
    const int count = m_counts[static_cast<size_t>(quality)];
    if (count > 0)
      lines.push_back({m_palette[static_cast<size_t>(quality)],
                       QString("%1 %2").arg(QualityClassName(QualityClass(quality))).arg(count)});
  }
  if (lines.empty())
    return;
  const QFontMetrics metrics = painter.fontMetrics();
  int textWidth = 0;
  for (const Line& line : lines)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line.Text));
  const int lineHeight = metrics.height();
  // The content holds a stroke, a gap and the widest text across, and one line per class down.
  const QRect ground = LegendGround(visible, QSize(kSwatchWidth + kLegendPadding + textWidth,
                                                   lineHeight * static_cast<int>(lines.size())));
  painter.fillRect(ground, kLegendGround);
  const int left = ground.left() + kLegendPadding;
  int top = ground.top() + kLegendPadding;
  painter.setPen(Qt::black);
  for (const Line& line : lines) {
    // The stroke is centred vertically in its line.
    painter.fillRect(left, top + (lineHeight - kSwatchThickness) / 2, kSwatchWidth,
                     kSwatchThickness, line.Colour);
    painter.drawText(QRect(left + kSwatchWidth + kLegendPadding, top, textWidth, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, line.Text);
    top += lineHeight;
  }
}

// The field's name, the bar of its scale, and the least and greatest value under its ends.
void PathColouring::PaintFieldLegend(QPainter& painter, const QRect& visible) const
{
  const QFontMetrics metrics = painter.fontMetrics();
  const QString name = FieldName(m_colour.Field);
  const QString title = m_range.Count > 0 ? name : QString("%1: no values").arg(name);
  const int lineHeight = metrics.height();
  // With no values the legend is the title alone, which then names the lack of values, and has no
  // bar.
  const bool bar = m_range.Count > 0;
  const int width = std::max(bar ? kBarWidth : 0, metrics.horizontalAdvance(title));
  const QRect ground =
      LegendGround(visible, QSize(width, bar ? 2 * lineHeight + kBarHeight : lineHeight));
  painter.fillRect(ground, kLegendGround);
  const QRect content =
      ground.adjusted(kLegendPadding, kLegendPadding, -kLegendPadding, -kLegendPadding);
  painter.setPen(Qt::black);
  painter.drawText(QRect(content.left(), content.top(), width, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, title);
  if (!bar)
    return;
  const QRect scale(content.left(), content.top() + lineHeight, width, kBarHeight);
  QLinearGradient gradient(scale.topLeft(), scale.topRight());
  // Eleven stops at 0, 0.1, ..., 1 sample ViridisColour, and the gradient blends between them.
  for (int step = 0; step <= 10; ++step)
    gradient.setColorAt(step / 10.0, ToQColor(ViridisColour(step / 10.0)));
  painter.fillRect(scale, gradient);
  const QRect values(content.left(), scale.bottom() + 1, width, lineHeight);
  // Both values use the same rectangle, so the least value sits under the bar's left end and the
  // greatest under its right end.
  painter.drawText(values, Qt::AlignLeft | Qt::AlignVCenter, ValueText(m_range.Min));
  painter.drawText(values, Qt::AlignRight | Qt::AlignVCenter, ValueText(m_range.Max));
}
