#pragma once
// Draws one record's satellites: a polar sky plot (north up, rings at elevation 0, 30 and 60
// degrees, the zenith in the middle) with a disc per satellite coloured by constellation,
// filled when used in the fix and hollow when not, and signal bars (one per signal, grouped by
// constellation, height = SNR on a 0 to 60 dB-Hz scale, solid when used, outlined when not),
// under a header and above a legend. The satellites window and `trackel-cli sats --picture`
// both draw through it. The background (grid, scale, legend) is apart from the record's part,
// so a view can keep it while it steps through records.

#include "sky_scene.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStaticText>

#include <unordered_map>
#include <vector>

class QPainter;

class SkyPainter {
public:
  static constexpr int kMaxSNR = 60; // dB-Hz at the top of the bars' scale
  static constexpr int kSNRTick = 10;

  SkyPainter(QSize size, const QFont& font);

  QSize Size() const { return m_size; }
  // The square around the horizon circle (elevation 0).
  QRectF PlotRect() const { return m_plot; }
  // The bars' chart: SNR 0 at its bottom edge, kMaxSNR at its top.
  QRect BarsRect() const { return m_bars; }
  QRect LegendRect() const { return m_legend; }
  // Where a satellite at this azimuth and elevation (degrees) is drawn; below the horizon
  // counts as on it.
  QPointF SkyPoint(int azimuth, int elevation) const;
  // The y of a bar's top for an SNR (clamped to the scale).
  double BarTop(int snr) const;
  // The radius of a satellite's disc.
  double DiscRadius() const;

  // Each constellation's colour: GPS, GLONASS, Galileo, BeiDou, QZSS and NavIC each have their
  // own; SBAS and unknown systems share "SBAS, other".
  static QColor SystemColor(uint8_t system);

  // The parts that stay while stepping through records: sky grid, SNR scale, legend.
  void PaintBackground(QPainter& painter) const;
  // The record's part over the background: header, satellites and bars; or, for a scene
  // without a plot, the header and the message on a blank area.
  void PaintScene(QPainter& painter, const SkyScene& scene) const;
  // Both, for a picture.
  void Paint(QPainter& painter, const SkyScene& scene) const;
  // A null picture when memory runs out for one of this size.
  QImage Picture(const SkyScene& scene) const;

private:
  struct Bar {
    const SatInfo* Sat;
    double Left;  // x of the satellite's first bar
    double Width; // of the satellite's bars together
  };

  void PaintHeader(QPainter& painter, const SkyScene& scene) const;
  void PaintSkyGrid(QPainter& painter) const;
  void PaintScale(QPainter& painter) const;
  void PaintLegend(QPainter& painter) const;
  void PaintSatellites(QPainter& painter, const SkyScene& scene) const;
  void PaintUnplaced(QPainter& painter, const SkyScene& scene) const;
  void PaintBars(QPainter& painter, const SkyScene& scene) const;
  void PaintBarsOf(QPainter& painter, const Bar& bar, double unit) const;
  std::vector<Bar> BarsOf(const SkyScene& scene, double& unit) const;
  // A satellite's number in the discs' font or, small, in the bars' one.
  const QStaticText& NumberText(uint16_t prn, const QFont& font, bool small) const;

  QSize m_size;
  QFont m_font;
  QFont m_smallFont;
  int m_line = 0; // the height of a text line
  QRect m_header;
  QRectF m_plot;
  QRect m_unplaced; // the line under the plot listing satellites without direction
  QRect m_bars;
  QRect m_legend;
  mutable std::unordered_map<uint32_t, QStaticText> m_numbers; // by PRN and font
};
