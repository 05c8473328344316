#pragma once
// "Data path": the plan view of the track. Draws the records' plane positions (GGA or RMC)
// as two polylines, all usable points in red and the filtered, thinned ones in navy, or both
// coloured by fix quality or by a field with a legend (the Colour choice); at 100 %
// the plot fits the window, and zoom steps from there (the wheel about the pointer, "+" and "-"
// about the current record, Fit back to the whole track); pans with the mouse, reports the
// point nearest to the mouse, makes a point clicked (or, as Options choose, the point nearest
// to a double click) the current record, and exports the filtered points as a track file or
// the view as a picture. The plot carries a scale bar and rings at the track's ends. It
// follows the track's changes, its refilter and its current record, whose position (plane
// metres and degrees), number and filter reason the status bar shows until the mouse points
// elsewhere. Records arriving from a live source join the path; while "Follow" is checked the
// view scrolls to keep the newest point in view, and panning by the user unchecks it.

#include "path/path_colouring.h"
#include "path/path_pixels.h"

#include "gps/path_points.h"
#include "gps/path_scale.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class GPSDataArray;
class HStorageLink;
class MapLayer;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TPathPaintBox;
struct FilterSettings;

class TPathForm : public QWidget {
  Q_OBJECT

public:
  // What an export writes.
  enum class ExportKind { OziTrack, GpxTrack, Picture };

  static constexpr int kStatusPanels = 9;
  static constexpr int kGeoPanel = 6;    // latitude and longitude, shown after the plane point
  static constexpr int kReasonPanel = 7; // the filter's reason for the record under the mouse
  static constexpr int kCountsPanel = 8;

  // The filter is the main window's applied one, read at every recalculation.
  TPathForm(GPSDataArray& track, const HStorageLink& settings, const FilterSettings& filter,
            QWidget* parent = nullptr);
  ~TPathForm() override;

  // The window's size at creation, which its child window frame takes.
  QSize sizeHint() const override;

  // Rebuilds the point lists and bounds of the type shown, then SetZoom with the current zoom.
  void Recalculate();
  // Sizes the paint box (the window's size at 100 %), fits the plot into it and maps the
  // point lists to pixels.
  void SetZoom(int percent);
  // Marks the record and shows it in the status bar.
  void SetCurrent(int index);
  // Records first..Count-1 arrived: their points join the lists (all of them mapped again only
  // when they widen the path's bounds) and the counts follow; with Follow the newest shows.
  void RecordsAppended(int first);
  // "Follow" ("Path/Follow"): whether the view keeps the newest point in view. Turning it on
  // brings the newest point into view.
  bool IsFollowing() const;
  void SetFollowing(bool follow);
  // Scrolls, at the same zoom, so that the newest point of the path lies well inside the view;
  // nothing while it does already.
  void ShowNewest();
  // "+" (up to the largest paint box) and "-" (down to 100 %), about the current record when it
  // is in view, else about the middle of the view.
  void ZoomIn();
  void ZoomOut();
  // "Fit": the whole track again, at 100 % and placed as at the first layout.
  void FitView();
  // One zoom step about a point of the screen, which keeps showing the same plane point.
  void ZoomAt(bool in, QPoint globalPoint);

  // The export commands: the save dialog, then ExportToFile.
  void ExportClick(ExportKind kind);
  // Writes the filtered points (or the picture) to the file and remembers its folder in
  // "LastPath"; an error box when writing fails. Nothing for a track without filtered points.
  bool ExportToFile(ExportKind kind, const QString& fileName);

  // The paint box's events, in its own pixels.
  // dirty: the part of the paint box to repaint; the lists are walked for it alone.
  void paintPaint(QPainter& painter, const QRect& dirty);
  void paintMouseDown(QPoint point, Qt::MouseButton button);
  void paintMouseMove(QPoint point, bool leftButton);
  void paintMouseUp(QPoint point, Qt::MouseButton button);
  void paintDblClick();

  int Zoom() const { return m_zoom; }
  int CurrentIndex() const { return m_currentIndex; }
  const PathPoints& Points() const { return m_path; }
  const BoundsRect& PlotRect() const { return m_plotRect; }
  const PathColouring& Colouring() const { return m_colouring; }
  // With a map, in the map's projection.
  PathMapping Mapping() const;
  // The map under the path; none for "None".
  MapLayer* Map() const { return m_map.get(); }
  // The paint box's size at 100 %: what the scroll box shows without scroll bars.
  QSize BaseSize() const;
  QString StatusText(int panel) const;
  QString StatusTip(int panel) const;
  // The bar drawn in the visible part of the plot, measuring the ground at its middle's
  // latitude; none without points.
  ScaleBar ViewScaleBar() const;
  // The visible part of the plot, in paint-box pixels.
  QRect VisiblePlot() const;
  TPathPaintBox* PaintBox() const { return m_paint; }
  QScrollArea* ScrollBox() const { return m_scroll; }
  // The part of the paint box the scroll box shows, in paint-box pixels.
  QRect VisibleRect() const;

  QToolButton* btnRefresh = nullptr;
  QComboBox* cbType = nullptr;
  QToolButton* btnZoomIn = nullptr;
  QToolButton* btnZoomOut = nullptr;
  QToolButton* btnFit = nullptr;
  QToolButton* btnExport = nullptr;
  QAction* mnuExportOzi = nullptr;
  QAction* mnuExportGpx = nullptr;
  QAction* mnuSavePicture = nullptr;
  QCheckBox* chDAll = nullptr;
  QCheckBox* chDFiltered = nullptr;
  QSpinBox* btnInterval = nullptr;
  QCheckBox* chDX = nullptr;
  QCheckBox* chDReasons = nullptr;
  QCheckBox* chFollow = nullptr;
  QComboBox* cbColour = nullptr;
  QComboBox* cbMap = nullptr;
  QAction* mnuClearMapCache = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* BuildTopPanel();
  QWidget* BuildStatusBar();
  void ReadSettings();
  void WriteSettings() const;
  // inInterval: the key goes to the interval's box, where digits and Home edit the number.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers, bool inInterval);
  // The type drawn: the chosen one, or the other where the log has only the other's positions.
  PathType Type() const;
  void TrackChanged();
  // Whether records from first on change the type drawn: the first positions, or positions of
  // the chosen type while the other is drawn.
  bool TypeChangesWith(int first) const;
  // The user moved the view by hand: it stops following the newest point.
  void Panned();
  // Takes the records from first on into the lists and repaints what they change.
  void AppendPoints(int first);
  // The lists' layers are drawn again at the next paint, and the paint box repainted.
  void Redraw();
  // Whether the layers are drawn over the area, for a track of the count, at the screen's
  // pixel ratio.
  bool LayersFit(const QRect& area, int trackCount) const;
  // Draws both lists over the area on layers of their own; the segments drawn count.
  void DrawLayers(const QRect& visible, const QRect& area);
  // Draws the lists' elements from the counts given on over the layers, when they are drawn
  // for what the view shows now and for the track before records first on came.
  void DrawOnLayers(int first, size_t allFrom, size_t goodFrom);
  // Draws the list's part on the layer (of the visible area).
  int DrawListLayer(QImage& layer, const QRect& visible, const GPSPointsArray& list,
                    const PathPixels& pixels, const QColor& color, ListShading shading,
                    size_t from);
  // The part of the paint box that the lists' elements from the counts given on change.
  QRect AppendedArea(size_t allBefore, size_t goodBefore) const;
  void TypeChosen(int index);
  QWidget* BuildMapChoice(QWidget* panel);
  // Opens the named map (or none) under the path and maps the points in its projection.
  void MapChosen(const QString& name);
  void PaintMap(QPainter& painter, const QRect& visible);
  void ShowAvailableType();
  // The colouring chosen in cbColour; the filter's for an item it does not know.
  PathColour ChosenColour() const;
  // Shades the lists for the colouring chosen; counts the list of all points when it is shown.
  void ColourLists();
  void SetStatusText(int panel, const QString& text);
  // Panels 1, 3, 4 and the reason: the plane point and the record numbers (the table's)
  // of the nearest good and usable records; empty for none.
  void ShowPointStatus(PlanePoint plane, int good, int all);
  // The same panels for the record itself; empty when it has no point in the path.
  void ShowRecordStatus(int index);
  void ClearPointStatus();
  // The record numbers' panel says what its numbers are; the general tip when text is empty.
  void ShowRecordTip(const QString& text);
  // Rings about the first and the last point drawn.
  void PaintEnds(QPainter& painter) const;
  bool HasPathPoint(int index) const;
  // A left click that did not pan: the point drawn under it, if any, becomes current.
  void ClickAt(QPoint paintPoint);
  // Where "+" and "-" zoom about, on the screen.
  QPoint ZoomAnchor() const;
  // Keeps the plane point shown at the scroll box's point there after a zoom change.
  void ZoomKeeping(int percent, QPoint scrollPoint);
  // After the scroll box changed size: the same zoom of the new size, about the same point.
  void FollowWindowSize();
  QPoint ToScrollBox(QPoint paintPoint) const;
  bool HasPointsFor(ExportKind kind) const;
  bool WriteExport(ExportKind kind, const std::string& path) const;
  QImage ShownPicture() const;
  // The reference log's usable points, which the path draws under the track.
  void TakeReferencePoints();

  GPSDataArray& m_track;
  const HStorageLink& m_settings;
  const FilterSettings& m_filter;
  PathPoints m_path;
  PathPixels m_goodPixels;
  PathPixels m_allPixels;
  GPSPointsArray m_referencePoints;
  PathPixels m_referencePixels;
  PathColouring m_colouring;
  BoundsRect m_plotRect;
  int m_currentIndex = -1;
  PathType m_chosenType = PathType::RMC; // the user's choice, which the settings keep
  bool m_fallbackNoted = false;          // the log says that the other type is shown
  QSize m_zoomedBase; // the base size SetZoom last used
  int m_zoom = 100;
  QPoint m_dragStart;
  std::optional<QPoint> m_leftPress; // where the left button went down, in scroll-box pixels
  QScrollArea* m_scroll = nullptr;
  QWidget* m_scrollContent = nullptr;
  TPathPaintBox* m_paint = nullptr;
  QLabel* m_status[kStatusPanels] = {};
  std::unique_ptr<MapLayer> m_map;
  // The two lists as drawn over Area (the visible part of the paint box), each on a
  // transparent layer of its own: records that arrive draw their segments over their own list's
  // alone, as a whole drawing would, and a repaint of the view draws no segment again.
  struct ListLayers {
    QRect Area;
    int TrackCount = 0; // the records they show: a track cleared unannounced draws them again
    QImage All;
    QImage Good;
    int AllSegments = 0;
    int GoodSegments = 0;
    double Seconds = 0; // the time the layers took to draw
  };
  std::optional<ListLayers> m_layers; // none: drawn at the next paint
};
