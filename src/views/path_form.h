#pragma once
// "Data path": the plan view of the track. Draws the records' plane positions (GGA or RMC)
// as two polylines, all usable points in red and the filtered, thinned ones in navy; zooms in
// steps, pans with the mouse, reports the point nearest to the mouse, makes it the current
// record on a double click, and exports the filtered points as a track file or the view as a
// picture. It follows the track's changes, its refilter and its current record.

#include "path_pixels.h"

#include "gps/path_points.h"

#include <QWidget>

#include <string>

class GPSDataArray;
class HStorageLink;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolButton;
class TPathPaintBox;
struct FilterSettings;

class TPathForm : public QWidget {
  Q_OBJECT

public:
  // What an export writes.
  enum class ExportKind { OziTrack, GpxTrack, Picture };

  static constexpr int kStatusPanels = 9;
  static constexpr int kReasonPanel = 7; // the filter's reason for the record under the mouse
  static constexpr int kCountsPanel = 8;

  // The filter is the main window's applied one, read at every recalculation.
  TPathForm(GPSDataArray& track, const HStorageLink& settings, const FilterSettings& filter,
            QWidget* parent = nullptr);
  ~TPathForm() override;

  // The window's size at creation, which its child window frame takes.
  QSize sizeHint() const override;

  // Rebuilds the point lists and bounds, then SetZoom with the current zoom.
  void Recalculate();
  // Sizes the paint box, fits the plot and stores every record's pixel positions.
  void SetZoom(int percent);
  void SetCurrent(int index);
  // "+" (up to the largest paint box) and "-" (down to 100 %), about the middle of the view.
  void ZoomIn();
  void ZoomOut();
  // One zoom step about a point of the screen, which keeps showing the same plane point.
  void ZoomAt(bool in, QPoint globalPoint);

  // The export commands: the save dialog, then ExportToFile.
  void ExportClick(ExportKind kind);
  // Writes the filtered points (or the picture) to the file and remembers its folder in
  // "LastPath"; an error box when writing fails. Nothing for a track without filtered points.
  bool ExportToFile(ExportKind kind, const QString& fileName);

  // The paint box's events, in its own pixels.
  void paintPaint(QPainter& painter);
  void paintMouseDown(QPoint point);
  void paintMouseMove(QPoint point, bool leftButton);
  void paintDblClick();

  int Zoom() const { return m_zoom; }
  int CurrentIndex() const { return m_currentIndex; }
  const PathPoints& Points() const { return m_path; }
  const BoundsRect& PlotRect() const { return m_plotRect; }
  QString StatusText(int panel) const;
  TPathPaintBox* PaintBox() const { return m_paint; }
  QScrollArea* ScrollBox() const { return m_scroll; }
  // The part of the paint box the scroll box shows, in paint-box pixels.
  QRect VisibleRect() const;

  QToolButton* btnRefresh = nullptr;
  QComboBox* cbType = nullptr;
  QToolButton* btnZoomIn = nullptr;
  QToolButton* btnZoomOut = nullptr;
  QToolButton* btnExport = nullptr;
  QAction* mnuExportOzi = nullptr;
  QAction* mnuExportGpx = nullptr;
  QAction* mnuSavePicture = nullptr;
  QCheckBox* chDAll = nullptr;
  QCheckBox* chDFiltered = nullptr;
  QSpinBox* btnInterval = nullptr;
  QCheckBox* chDX = nullptr;
  QCheckBox* chDReasons = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* BuildTopPanel();
  QStatusBar* BuildStatusBar();
  void ReadSettings();
  void WriteSettings() const;
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  PathType Type() const;
  void SetStatusText(int panel, const QString& text);
  // Keeps the plane point shown at the scroll box's point there after a zoom change.
  void ZoomKeeping(int percent, QPoint scrollPoint);
  QPoint ToScrollBox(QPoint paintPoint) const;
  bool HasPointsFor(ExportKind kind) const;
  bool WriteExport(ExportKind kind, const std::string& path) const;
  bool WritePicture(const QString& fileName) const;

  GPSDataArray& m_track;
  const HStorageLink& m_settings;
  const FilterSettings& m_filter;
  PathPoints m_path;
  PathPixels m_goodPixels;
  PathPixels m_allPixels;
  BoundsRect m_plotRect;
  int m_currentIndex = -1;
  int m_baseSize = 300;
  int m_zoom = 100;
  QPoint m_dragStart;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_scrollContent = nullptr;
  TPathPaintBox* m_paint = nullptr;
  QLabel* m_status[kStatusPanels] = {};
};
