#pragma once
// The frame of a graph control: two scales (time along the bottom, values along the left), two
// zoom bars that set what each scale shows, a border, a cursor that follows the mouse and a
// selection dragged out with the left button. The graph area between the scales is left to a
// derived class through ScaleDrawBk (see HCustomValueGraph).

#include "graph_scale.h"
#include "zoom_scroller.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QMouseEvent;

enum HBOX_Types {
  HBOX_None,
  HBOX_Raise,
  HBOX_Lower,
  HBOX_Rect,
  HBOX_Solid,
  HBOX_Border,
  HBOX_Frame,
  HBOX_Button,
  HBOX_Control,
  HBOX_Box,
  HBOX_EdgeUp,
  HBOX_EdgeDown,
  HBOX_HeavyBox,
  HBOX_Null
};

// What a left-button drag selects: nothing, a time span, a value span or both.
enum HSelectType { gstNone, gstHorizontal, gstVertical, gstBoth };

// Pixels the border takes on each side.
int BorderWidth(HBOX_Types type);
// Draws the border on the client rectangle and fills what lies inside it with color (nothing
// for clNone).
void DrawBorder(HCanvas& canvas, const MyRect& client, HBOX_Types type, TColor color);

class HCustomGraph : public QWidget {
  Q_OBJECT

public:
  using NotifyEvent = std::function<void(HCustomGraph* sender)>;
  using DrawLabelEvent = std::function<bool(HCustomGraph* sender, bool vertical, HCanvas& dc,
                                            const MyRect& labelRect, const QString& defaultLabel)>;
  using FormatLabelEvent =
      std::function<bool(HCustomGraph* sender, bool vertical, bool isValueTimeValue,
                         const QString& defaultFormat, double value, QString& outputBuffer)>;
  using DrawSelectionEvent =
      std::function<bool(HCustomGraph* sender, bool vertical, HCanvas& dc, const MyRect& fullRect,
                         const MyRect& selectionScreenRect)>;
  using DrawCursorEvent = std::function<bool(HCustomGraph* sender, bool vertical, HCanvas& dc,
                                             int x, int y, int x1, int y1)>;
  using SelectFinishEvent = std::function<void(HCustomGraph* sender, double hsStart, double hsEnd,
                                               double vsStart, double vsEnd)>;
  using MouseEvent = std::function<void(HCustomGraph* sender, QMouseEvent* event)>;

  static constexpr int kBarThickness = 18;

  explicit HCustomGraph(QWidget* parent = nullptr);

  HGraphScale& HScale() { return m_hScale; }
  HGraphScale& VScale() { return m_vScale; }
  const HGraphScale& HScale() const { return m_hScale; }
  const HGraphScale& VScale() const { return m_vScale; }
  // Copies the settings of another scale.
  void SetHScale(const HGraphScale& scale) { m_hScale.Assign(scale); }
  void SetVScale(const HGraphScale& scale) { m_vScale.Assign(scale); }
  HZoomScrollerInfo& HScroller() { return m_hBar->Info(); }
  HZoomScrollerInfo& VScroller() { return m_vBar->Info(); }
  HZoomScroller* HBar() const { return m_hBar; }
  HZoomScroller* VBar() const { return m_vBar; }

  HBOX_Types BorderType() const { return m_borderType; }
  void SetBorderType(HBOX_Types type);
  TColor BorderColor() const { return m_borderColor; }
  void SetBorderColor(TColor color);
  int BorderMargin() const { return m_borderMargin; }
  void SetBorderMargin(int margin);
  // The panel's own background.
  TColor Color() const { return m_color; }
  void SetColor(TColor color);
  HSelectType AutoSelect() const { return m_autoSelect; }
  void SetAutoSelect(HSelectType type) { m_autoSelect = type; }

  // Draws the whole graph into rect of the canvas: the scales, the graph area and, outside
  // print mode, the cursor. Print mode draws for paper: white strips, black lines, no cursor.
  void DrawTo(HCanvas& canvas, const MyRect& rect, bool printMode);
  bool PrintMode() const { return m_printMode; }
  // The graph as the screen shows it, zoom bars included, drawn afresh.
  QImage Picture();

  // The rectangles of the last layout and the conversions over them and the zoom bars' windows.
  const MyRect& HScaleRect() const { return m_hRect; }
  const MyRect& VScaleRect() const { return m_vRect; }
  int ValueToX(double time) const;
  int ValueToY(double value) const;
  double XToValue(int x) const;
  double YToValue(int y) const;

  // The cursor follows a mouse position in client pixels; true when it moved.
  bool UpdateCursor(QPoint position);
  // Zooms the time window about t: factor < 1 narrows it, never below the bar's Step.
  void ZoomTimeAt(double t, double factor);

  bool Dragging() const { return m_dragging; }
  double HSelStart() const { return m_hSelStart; }
  double HSelEnd() const { return m_hSelEnd; }
  double VSelStart() const { return m_vSelStart; }
  double VSelEnd() const { return m_vSelEnd; }

  DrawLabelEvent HOnDrawLabel;
  FormatLabelEvent HOnFormatLabel;
  DrawSelectionEvent HOnDrawSelection;
  DrawCursorEvent HOnDrawCursor;
  // A zoom bar scrolled, zoomed or changed.
  NotifyEvent HOnBoundsChanged;
  NotifyEvent HOnCursorChange;
  // A drag selection wider than both bars' Step ended.
  SelectFinishEvent HOnSelectFinish;
  // The left button went down and up in one place: a click, not a drag (after the drag's end).
  NotifyEvent OnClick;
  NotifyEvent OnDblClick;
  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  MouseEvent OnMouseMove;

protected:
  // The scales' drawing events come here first; each returns true when it has drawn.
  virtual bool ScaleDrawLabel(HCustomGraphScale* scale, HCanvas& dc, const MyRect& labelRect,
                              const QString& text);
  virtual bool ScaleFormatLabel(HCustomGraphScale* scale, bool isTime, const QString& format,
                                double value, QString& text);
  virtual bool ScaleDrawSelection(HCustomGraphScale* scale, HCanvas& dc, const MyRect& fullRect,
                                  const MyRect& band);
  virtual bool ScaleDrawBk(HCustomGraphScale* scale, HCanvas& dc, const MyRect& r, int labelPart,
                           int tickPart, TColor color);
  virtual bool ScaleDrawCursor(HCustomGraphScale* scale, HCanvas& dc, int x, int y, int x1, int y1);

  // The client area less the border and the margin.
  MyRect DrawRect() const;
  // Lays out the scale rectangles over rect; on the screen (no canvas) also places the bars and
  // keeps the minimum size.
  void LayoutScales(const HCanvas* canvas, const MyRect& rect, bool printMode);
  void Relayout();
  void PaintTo(QPainter& painter);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void BindScale(HGraphScale& scale);
  void BindBar(HZoomScroller* bar);
  void BoundsChanged();
  void UpdateMinimumSize();
  void StartDrag(QPoint position);
  void FinishDrag(Qt::MouseButton button);
  std::pair<double, double> CursorAt(QPoint position) const;
  MyRect DragBand(bool vertical, const MyRect& band) const;
  void InvertSelection(HCanvas& dc, const MyRect& vBand);

  HGraphScale m_hScale;
  HGraphScale m_vScale;
  HZoomScroller* m_hBar;
  HZoomScroller* m_vBar;
  HBOX_Types m_borderType = HBOX_HeavyBox;
  TColor m_borderColor = clNone;
  int m_borderMargin = 0;
  TColor m_color = clSilver;
  HSelectType m_autoSelect = gstNone;
  MyRect m_hRect;
  MyRect m_vRect;
  double m_hSelStart = 0;
  double m_hSelEnd = 0;
  double m_vSelStart = 0;
  double m_vSelEnd = 0;
  bool m_dragging = false;
  bool m_drawing = false;
  bool m_printMode = false;
  MyRect m_hSelectionRect;
  std::optional<QPoint> m_mouse; // the last mouse position seen, in client pixels
  std::optional<QPoint> m_leftPress; // where the left button went down, until it comes up
  QImage m_buffer;
};
