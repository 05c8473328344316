/*
 * Draws the satellites window for one SkyScene: a two-line header, a polar sky plot with a
 * no-direction line under it, signal bars on an SNR scale, and a constellation legend at the
 * bottom. The constructor fixes every rectangle from the size and font once; the paint methods
 * only read them. PaintBackground draws the grid, scale and legend, which do not depend on the
 * scene, and PaintScene draws over them; Paint and Picture do both, in that order.
 */
#include "sky_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kMargin = 6;
constexpr double kPlotShare = 0.48; // the sky plot's column takes at most this of the width
constexpr int kDegrees = 90;
// The 0 degree ring is the horizon, the plot's outer edge.
constexpr int kRings[] = {0, 30, 60}; // elevations of the rings
constexpr double kMaxBarUnit = 12;    // the widest bar, in pixels
constexpr double kSatelliteGap = 0.6; // between satellites, in bar widths
constexpr double kGroupGap = 1.0;     // between constellations, in bar widths
constexpr double kSmallFontShare = 0.85;
constexpr int kLegendGap = 12;

const QColor kBackground(Qt::white);
const QColor kGrid(0xB4, 0xB4, 0xB4);
const QColor kText(0x20, 0x20, 0x20);

// The legend's entries, in the order the bars group the satellites. The colours are a palette
// that stays apart for readers with colour-blindness.
struct Constellation {
  const char* Name;
  QRgb Color;
};
constexpr std::array<Constellation, 7> kConstellations = {{
    {"GPS", 0x0072B2},
    {"GLONASS", 0xD55E00},
    {"Galileo", 0x009E73},
    {"BeiDou", 0xE69F00},
    {"QZSS", 0xCC79A7},
    {"NavIC", 0x56B4E9},
    {"SBAS, other", 0x7F7F7F},
}};

// The group is the index into kConstellations; any system not listed falls into the last entry.
int GroupOf(uint8_t system)
{
  switch (system) {
  case gnssGPS:
    return 0;
  case gnssGLONASS:
    return 1;
  case gnssGalileo:
    return 2;
  case gnssBeiDou:
    return 3;
  case gnssQZSS:
    return 4;
  case gnssNavIC:
    return 5;
  default:
    return 6;
  }
}

// A satellite without per-signal data still gets one bar, drawn from its overall SNR.
int SignalBars(const SatInfo& sat)
{
  return std::max<int>(1, sat.SignalCount);
}

int SignalSNR(const SatInfo& sat, int signal)
{
  return sat.SignalCount > 0 ? sat.SignalSNR[signal] : sat.SNR;
}

QString Elided(const QFont& font, const std::string& text, int width)
{
  return QFontMetrics(font).elidedText(QString::fromStdString(text), Qt::ElideRight, width);
}

} // namespace

SkyPainter::SkyPainter(QSize size, const QFont& font) : m_size(size), m_font(font), m_smallFont(font)
{
  // A font set in pixels has no point size, so its pixel size is scaled instead: 10 px becomes 8
  // px.
  if (font.pointSizeF() > 0)
    m_smallFont.setPointSizeF(font.pointSizeF() * kSmallFontShare);
  else
    m_smallFont.setPixelSize(static_cast<int>(font.pixelSize() * kSmallFontShare));
  const QFontMetrics metrics(m_font);
  m_line = metrics.height();
  const int width = size.width();
  const int height = size.height();
  m_header = QRect(kMargin, kMargin, width - 2 * kMargin, 2 * m_line);
  m_legend = QRect(kMargin, height - kMargin - m_line, width - 2 * kMargin, m_line);
  const int bodyTop = m_header.bottom() + 1 + kMargin;
  const int bodyBottom = m_legend.top() - kMargin;
  const int compass = metrics.horizontalAdvance('W') + kMargin;
  // The side is the smaller of two lengths, and at least 10 px. One is the column's share of the
  // width less both compass margins. The other is the body height less three lines: N above the
  // plot, and S and the no-direction line below it.
  const int side = std::max(
      10, std::min(static_cast<int>(width * kPlotShare) - 2 * compass, bodyBottom - bodyTop - 3 * m_line));
  m_plot = QRectF(kMargin + compass, bodyTop + m_line, side, side);
  const int column = side + 2 * compass;
  m_unplaced = QRect(kMargin, static_cast<int>(m_plot.bottom()) + m_line, column, m_line);
  const int axis = metrics.horizontalAdvance("60") + kMargin;
  const int smallLine = QFontMetrics(m_smallFont).height();
  const int barsLeft = kMargin + column + 2 * kMargin + axis;
  m_bars = QRect(barsLeft, bodyTop + m_line, std::max(10, width - kMargin - barsLeft),
                 std::max(10, bodyBottom - 2 * smallLine - bodyTop - m_line));
}

QPointF SkyPainter::SkyPoint(int azimuth, int elevation) const
{
  // Elevation 90 lies at the centre and 0 on the outer ring: on a 300 px plot, 30 degrees lies 150
  // * 60 / 90 = 100 px out. Azimuth runs clockwise from north, which is up because y grows
  // downwards.
  const double radius = m_plot.width() / 2 * (kDegrees - std::clamp(elevation, 0, kDegrees)) / kDegrees;
  const double angle = azimuth * std::numbers::pi / 180;
  return m_plot.center() + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
}

double SkyPainter::BarTop(int snr) const
{
  // An SNR of 0 gives the bars' bottom edge and kMaxSNR or more gives the top, with a linear scale
  // between.
  return m_bars.top() + m_bars.height() * (1.0 - static_cast<double>(std::clamp(snr, 0, kMaxSNR)) / kMaxSNR);
}

double SkyPainter::DiscRadius() const
{
  // The radius is a twenty-eighth of the plot's width, kept within 5 to 10 px: a 196 px plot gives
  // 7.
  return std::clamp(m_plot.width() / 28, 5.0, 10.0);
}

QColor SkyPainter::SystemColor(uint8_t system)
{
  return QColor(kConstellations[static_cast<size_t>(GroupOf(system))].Color);
}

void SkyPainter::PaintBackground(QPainter& painter) const
{
  painter.fillRect(QRect(QPoint(0, 0), m_size), kBackground);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSkyGrid(painter);
  painter.restore();
  PaintScale(painter);
  PaintLegend(painter);
}

void SkyPainter::PaintScene(QPainter& painter, const SkyScene& scene) const
{
  painter.save();
  PaintHeader(painter, scene);
  if (scene.HasPlot()) {
    PaintBars(painter, scene);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintSatellites(painter, scene);
    PaintUnplaced(painter, scene);
  } else {
    // Without a plot, the whole area below the header, legend included, is cleared and the scene's
    // message is centred in it.
    const QRect body(0, m_header.bottom() + 1, m_size.width(), m_size.height() - m_header.bottom() - 1);
    painter.fillRect(body, kBackground);
    painter.setPen(kText);
    painter.setFont(m_font);
    painter.drawText(body, Qt::AlignCenter, QString::fromStdString(scene.Message));
  }
  painter.restore();
}

void SkyPainter::Paint(QPainter& painter, const SkyScene& scene) const
{
  PaintBackground(painter);
  PaintScene(painter, scene);
}

QImage SkyPainter::Picture(const SkyScene& scene) const
{
  QImage image(m_size, QImage::Format_RGB32);
  if (image.isNull()) // out of memory: nothing to paint on
    return image;
  QPainter painter(&image);
  Paint(painter, scene);
  return image;
}

void SkyPainter::PaintHeader(QPainter& painter, const SkyScene& scene) const
{
  painter.fillRect(m_header, kBackground);
  painter.setFont(m_font);
  painter.setPen(kText);
  const int width = m_header.width();
  // The title goes on the first line and the counts on the second, each cut with an ellipsis to
  // the header's width.
  painter.drawText(QRect(m_header.topLeft(), QSize(width, m_line)), Qt::AlignLeft | Qt::AlignVCenter,
                   Elided(m_font, scene.Title, width));
  painter.drawText(QRect(m_header.left(), m_header.top() + m_line, width, m_line),
                   Qt::AlignLeft | Qt::AlignVCenter, Elided(m_font, scene.Counts, width));
}

void SkyPainter::PaintSkyGrid(QPainter& painter) const
{
  const QPointF center = m_plot.center();
  const double radius = m_plot.width() / 2;
  painter.setPen(QPen(kGrid, 1));
  painter.setBrush(Qt::NoBrush);
  // Rings at 0, 30 and 60 degrees have the full, two-thirds and one-third radius.
  for (const int elevation : kRings) {
    const double r = radius * (kDegrees - elevation) / kDegrees;
    painter.drawEllipse(center, r, r);
  }
  painter.drawLine(QPointF(center.x(), m_plot.top()), QPointF(center.x(), m_plot.bottom()));
  painter.drawLine(QPointF(m_plot.left(), center.y()), QPointF(m_plot.right(), center.y()));

  painter.setPen(kText);
  painter.setFont(m_font);
  const double line = m_line;
  // Aligning in a rect one line larger on every side puts each letter just outside the plot's
  // edge.
  const QRectF marks = m_plot.adjusted(-line, -line, line, line);
  painter.drawText(marks, Qt::AlignTop | Qt::AlignHCenter, "N");
  painter.drawText(marks, Qt::AlignBottom | Qt::AlignHCenter, "S");
  painter.drawText(marks, Qt::AlignRight | Qt::AlignVCenter, "E");
  painter.drawText(marks, Qt::AlignLeft | Qt::AlignVCenter, "W");
  painter.setFont(m_smallFont);
  painter.setPen(kGrid.darker(130));
  // The horizon ring is left unlabelled; each label sits just above its ring on the north axis, 3
  // px to the right of it.
  for (const int elevation : {30, 60}) {
    const double r = radius * (kDegrees - elevation) / kDegrees;
    painter.drawText(QPointF(center.x() + 3, center.y() - r - 2), QString("%1°").arg(elevation));
  }
}

void SkyPainter::PaintScale(QPainter& painter) const
{
  painter.setFont(m_smallFont);
  const QFontMetrics metrics(m_smallFont);
  for (int snr = 0; snr <= kMaxSNR; snr += kSNRTick) {
    const int y = static_cast<int>(std::lround(BarTop(snr)));
    painter.setPen(snr == 0 ? kText : kGrid.lighter(120));
    painter.drawLine(m_bars.left(), y, m_bars.right(), y);
    painter.setPen(kText);
    painter.drawLine(m_bars.left() - 4, y, m_bars.left() - 1, y);
    const QString label = QString::number(snr);
    // Each label is right-aligned 6 px left of the bars, and adding half the ascent centres the
    // digits on the line.
    painter.drawText(m_bars.left() - 6 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2, label);
  }
  painter.drawLine(m_bars.left() - 1, m_bars.top(), m_bars.left() - 1, m_bars.bottom() + 1);
  painter.drawText(QPoint(m_bars.left() + 4, m_bars.top() - metrics.descent() - 2), "SNR, dB-Hz");
}

void SkyPainter::PaintLegend(QPainter& painter) const
{
  painter.setFont(m_font);
  const QFontMetrics metrics(m_font);
  const int swatch = std::max(6, m_line - 6);
  const int top = m_legend.top() + (m_line - swatch) / 2;
  int x = m_legend.left();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const Constellation& entry : kConstellations) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(entry.Color));
    painter.drawEllipse(QRect(x, top, swatch, swatch));
    x += swatch + 4;
    painter.setPen(kText);
    painter.drawText(QRect(x, m_legend.top(), m_legend.right() - x, m_line), Qt::AlignLeft | Qt::AlignVCenter, entry.Name);
    x += metrics.horizontalAdvance(entry.Name) + kLegendGap;
  }
  // What filled and hollow mean.
  painter.setPen(QPen(kText, 1.5));
  // These two swatches match PaintSatellites: a filled disc for a used satellite and a ring for
  // one not used.
  painter.setBrush(kText);
  painter.drawEllipse(QRect(x, top, swatch, swatch));
  x += swatch + 4;
  painter.drawText(QRect(x, m_legend.top(), m_legend.right() - x, m_line), Qt::AlignLeft | Qt::AlignVCenter, "used");
  x += metrics.horizontalAdvance("used") + kLegendGap / 2;
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRect(x, top, swatch, swatch));
  x += swatch + 4;
  painter.drawText(QRect(x, m_legend.top(), m_legend.right() - x, m_line), Qt::AlignLeft | Qt::AlignVCenter, "not used");
  painter.restore();
}

// Laying out the numbers was half of a frame's time: each is laid out once, in its font.
const QStaticText& SkyPainter::NumberText(uint16_t prn, const QFont& font, bool small) const
{
  // The key doubles the PRN and adds the small flag, so PRN 5 is 10 in the disc font and 11 in the
  // bar font. try_emplace builds the text only for a new key, and prepare lays it out once, in the
  // font of that first call.
  const auto [place, added] = m_numbers.try_emplace(prn * 2u + small, QString::number(prn));
  if (added)
    place->second.prepare(QTransform(), font);
  return place->second;
}

void SkyPainter::PaintSatellites(QPainter& painter, const SkyScene& scene) const
{
  const double disc = DiscRadius();
  QFont label = m_smallFont;
  // The number's pixel size is 1.1 times the disc radius, at least 7 px: a radius of 8 gives 8 px.
  label.setPixelSize(std::max(7, static_cast<int>(disc * 1.1)));
  label.setBold(true);
  painter.setFont(label);
  // Unused first, so that the used ones stay on top where discs overlap.
  for (const bool used : {false, true}) {
    for (const SatInfo& sat : scene.Satellites) {
      if (!sat.HasDirection || static_cast<bool>(sat.Used) != used)
        continue;
      const QColor color = SystemColor(sat.System);
      const QPointF center = SkyPoint(sat.Azimuth, sat.Elevation);
      // A used satellite is a filled disc with a darker 1 px outline and a number in the
      // background colour. An unused one is a background disc with a 2 px ring and its number in
      // the constellation's colour.
      painter.setPen(QPen(used ? color.darker(130) : color, used ? 1 : 2));
      painter.setBrush(used ? color : kBackground);
      painter.drawEllipse(center, disc, disc);
      painter.setPen(used ? kBackground : color);
      const QStaticText& number = NumberText(sat.PRN, label, false);
      painter.drawStaticText(center - QPointF(number.size().width(), number.size().height()) / 2, number);
    }
  }
}

void SkyPainter::PaintUnplaced(QPainter& painter, const SkyScene& scene) const
{
  std::string text;
  for (const SatInfo& sat : scene.Satellites) {
    if (sat.HasDirection)
      continue;
    // The line starts "No direction: " and lists each such satellite as its system name and PRN,
    // separated by commas, cut to the column's width.
    text += (text.empty() ? "No direction: " : ", ") + std::string(GnssSystemName(sat.System)) + " " +
            std::to_string(sat.PRN);
  }
  if (text.empty())
    return;
  painter.setFont(m_smallFont);
  painter.setPen(kText);
  painter.drawText(m_unplaced, Qt::AlignLeft | Qt::AlignVCenter, Elided(m_smallFont, text, m_unplaced.width()));
}

// The satellites in bar order (by constellation, then PRN) with their places; unit is the
// width of one signal's bar.
std::vector<SkyPainter::Bar> SkyPainter::BarsOf(const SkyScene& scene, double& unit) const
{
  std::vector<const SatInfo*> order;
  order.reserve(scene.Satellites.size());
  for (const SatInfo& sat : scene.Satellites)
    order.push_back(&sat);
  // Satellites are sorted by group, then by PRN; the stable sort keeps the scene's order where
  // both are equal.
  std::ranges::stable_sort(order, [](const SatInfo* a, const SatInfo* b) {
    return std::pair(GroupOf(a->System), a->PRN) < std::pair(GroupOf(b->System), b->PRN);
  });
  double units = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool newGroup = i > 0 && GroupOf(order[i]->System) != GroupOf(order[i - 1]->System);
    // Units are counted in bar widths, gaps included: GPS with 1 and 2 signals, then one GLONASS
    // with 1, make 1.6 + 2.6 + 2.6 = 6.8. The gap after the last satellite counts too.
    units += SignalBars(*order[i]) + kSatelliteGap + (newGroup ? kGroupGap : 0);
  }
  // The last satellite's label may reach half its width past the last bar.
  const double room = m_bars.width() - 2 - QFontMetrics(m_smallFont).horizontalAdvance("000") / 2.0;
  // The unit is capped at 12 px, and the max keeps an empty scene from dividing by zero: room 340
  // over 6.8 units would be 50, so the unit is 12.
  unit = std::min(kMaxBarUnit, room / std::max(1.0, units));
  std::vector<Bar> bars;
  bars.reserve(order.size());
  // The second pass adds the same gaps the count above did, starting 2 px inside the left edge.
  double x = m_bars.left() + 2;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && GroupOf(order[i]->System) != GroupOf(order[i - 1]->System))
      x += kGroupGap * unit;
    const double width = SignalBars(*order[i]) * unit;
    bars.push_back({order[i], x, width});
    x += width + kSatelliteGap * unit;
  }
  return bars;
}

void SkyPainter::PaintBarsOf(QPainter& painter, const Bar& bar, double unit) const
{
  const QColor color = SystemColor(bar.Sat->System);
  const double bottom = m_bars.top() + m_bars.height();
  // Adjacent signal bars get a 1 px gap once a bar is 4 px wide; narrower bars touch.
  const double gap = unit >= 4 ? 1 : 0;
  for (int signal = 0; signal < SignalBars(*bar.Sat); ++signal) {
    const int snr = SignalSNR(*bar.Sat, signal);
    const double left = bar.Left + signal * unit;
    // An untracked signal keeps a short stub, so its satellite still shows.
    const double top = snr > 0 ? BarTop(snr) : bottom - 2;
    const QRectF rect(left, top, unit - gap, bottom - top);
    // Used satellites and stubs are filled. A tracked but unused signal is outlined, inset half a
    // pixel so the 1 px outline stays inside the bar's rect.
    if (bar.Sat->Used || snr == 0) {
      painter.fillRect(rect, color);
    } else {
      painter.setPen(QPen(color, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
  }
}

void SkyPainter::PaintBars(QPainter& painter, const SkyScene& scene) const
{
  double unit = 0;
  const std::vector<Bar> bars = BarsOf(scene, unit);
  for (const Bar& bar : bars)
    PaintBarsOf(painter, bar, unit);

  painter.setFont(m_smallFont);
  const QFontMetrics metrics(m_smallFont);
  // Labels wider than their satellite's place alternate between two rows.
  const double widest = metrics.horizontalAdvance("000");
  const int top = m_bars.top() + m_bars.height() + 2;
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = bars[i];
    // Only a narrow satellite at an odd place drops its label a line: one signal at unit 5 takes 5
    // + 3 = 8 px, less than the width of "000".
    const bool lower = bar.Width + kSatelliteGap * unit < widest && i % 2 == 1;
    painter.setPen(SystemColor(bar.Sat->System).darker(120));
    const QStaticText& number = NumberText(bar.Sat->PRN, m_smallFont, true);
    const QPointF under(bar.Left + bar.Width / 2 - number.size().width() / 2,
                        top + (lower ? metrics.height() : 0));
    painter.drawStaticText(under, number);
  }
}
