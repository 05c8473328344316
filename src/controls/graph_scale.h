#pragma once
// One axis of the value graph: it turns the visible range into pixels, picks a tick step that
// keeps ticks TickMinWidth apart, and draws the label strip, the tick strip, the grid lines over
// the graph area, a selection band and a cursor line into the canvas and rectangle its owner
// hands it. It is no widget: the owner lays it out (Thickness), paints it (Draw) and hears of
// changes through OnSizeChange and OnNeedRepaint. The numbers it draws come from
// graph_scale_math.h.

#include "canvas.h"
#include "graph_scale_math.h"
#include "timed_value.h"

#include <QString>

#include <functional>
#include <vector>

enum HLabelPointTypes { lptNone, lptLine, lptT, lptRect, lptFillRect };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class HCustomGraphScale {
public:
  using NotifyEvent = std::function<void(HCustomGraphScale* sender)>;
  using DrawLabelEvent = std::function<bool(HCustomGraphScale* sender, HCanvas& dc,
                                            const MyRect& labelRect, const QString& defaultLabel)>;
  using FormatLabelEvent =
      std::function<bool(HCustomGraphScale* sender, bool isValueTimeValue,
                         const QString& defaultFormat, double value, QString& outputBuffer)>;
  using DrawSelectionEvent =
      std::function<bool(HCustomGraphScale* sender, HCanvas& dc, const MyRect& fullRect,
                         const MyRect& selectionScreenRect)>;
  using DrawBkEvent =
      std::function<bool(HCustomGraphScale* sender, HCanvas& dc, const MyRect& drawRect,
                         int widthOfLabelPart, int widthOfTickPart, TColor defaultColor)>;
  using DrawCursorEvent =
      std::function<bool(HCustomGraphScale* sender, HCanvas& dc, int x, int y, int x1, int y1)>;

  HCustomGraphScale();
  HCustomGraphScale(const HCustomGraphScale&) = delete;
  HCustomGraphScale& operator=(const HCustomGraphScale&) = delete;
  virtual ~HCustomGraphScale() = default;

  // Draws the scale over rect (strips and graph area) for the range between a and b.
  void Draw(HCanvas& canvas, const MyRect& rect, bool printMode, double a, double b);
  // Label strip plus tick strip, each with its space, in screen pixels.
  int Thickness() const;
  // Sets both steps at once and normalises them once.
  void SetSteps(double minValue, double bigValue);
  // Copies every setting, the steps, the selection and Vertical; not the cursor, not the events.
  void Assign(const HCustomGraphScale& source);

  // The label text of a value: OnFormatLabel's, else LabelFormat applied.
  virtual QString FormatLabel(double value);
  // The size of a label's text laid out LabelWidth wide in the canvas's font.
  QSize MeasureLabel(HCanvas& canvas, const QString& text) const;

  // Settings. Changing one of the size group re-lays-out the owner (OnSizeChange) and repaints;
  // changing one of the others repaints (OnNeedRepaint).
  bool TimeValue() const { return m_s.timeValue; }
  void SetTimeValue(bool v) { SetSized(m_s.timeValue, v); }
  HTimedValue& MinValue() { return m_minValue; }
  HTimedValue& BigValue() { return m_bigValue; }
  // Round steps (1, 2, 5 x 10^n; on a time scale the clock's) of at least MinValue, each with
  // its own big step, instead of MinValue and BigValue doubled until the ticks fit.
  bool RoundSteps() const { return m_s.roundSteps; }
  void SetRoundSteps(bool v) { SetRepainted(m_s.roundSteps, v); }
  int SpaceSize() const { return m_s.spaceSize; }
  void SetSpaceSize(int v) { SetSized(m_s.spaceSize, v); }
  TColor Color() const { return m_s.color; }
  void SetColor(TColor v) { SetRepainted(m_s.color, v); }
  bool Transparent() const { return m_s.transparent; }
  void SetTransparent(bool v) { SetRepainted(m_s.transparent, v); }
  // The owner repaints after changing the selection.
  HTimedValue& SelectionStart() { return m_selectionStart; }
  HTimedValue& SelectionEnd() { return m_selectionEnd; }
  bool SelectionOnLabels() const { return m_s.selectionOnLabels; }
  void SetSelectionOnLabels(bool v) { SetRepainted(m_s.selectionOnLabels, v); }
  HBrush& SelectionBrush() { return m_s.selectionBrush; }
  void SetSelectionBrush(const HBrush& v) { m_s.selectionBrush.Assign(v); }
  bool SelectionVisible() const { return m_s.selectionVisible; }
  void SetSelectionVisible(bool v) { SetRepainted(m_s.selectionVisible, v); }
  bool CursorVisible() const { return m_s.cursorVisible; }
  void SetCursorVisible(bool v) { SetRepainted(m_s.cursorVisible, v); }
  bool CursorOnGrid() const { return m_s.cursorOnGrid; }
  void SetCursorOnGrid(bool v) { SetRepainted(m_s.cursorOnGrid, v); }
  HPen& CursorPen() { return m_s.cursorPen; }
  void SetCursorPen(const HPen& v) { m_s.cursorPen.Assign(v); }
  const QString& LabelFormat() const { return m_s.labelFormat; }
  void SetLabelFormat(const QString& v) { SetSized(m_s.labelFormat, v); }
  int LabelWidth() const { return m_s.labelWidth; }
  void SetLabelWidth(int v) { SetSized(m_s.labelWidth, v); }
  bool LabelOnEvery() const { return m_s.labelOnEvery; }
  void SetLabelOnEvery(bool v) { SetRepainted(m_s.labelOnEvery, v); }
  bool LabelLastFull() const { return m_s.labelLastFull; }
  void SetLabelLastFull(bool v) { SetRepainted(m_s.labelLastFull, v); }
  bool LabelFirstFull() const { return m_s.labelFirstFull; }
  void SetLabelFirstFull(bool v) { SetRepainted(m_s.labelFirstFull, v); }
  bool LabelWordWrap() const { return m_s.labelWordWrap; }
  void SetLabelWordWrap(bool v) { SetRepainted(m_s.labelWordWrap, v); }
  TAlignment LabelAlign() const { return m_s.labelAlign; }
  void SetLabelAlign(TAlignment v) { SetRepainted(m_s.labelAlign, v); }
  TColor LabelPointColor() const { return m_s.labelPointColor; }
  void SetLabelPointColor(TColor v) { SetRepainted(m_s.labelPointColor, v); }
  TColor LabelPointBkColor() const { return m_s.labelPointBkColor; }
  void SetLabelPointBkColor(TColor v) { SetRepainted(m_s.labelPointBkColor, v); }
  HLabelPointTypes LabelPointType() const { return m_s.labelPointType; }
  void SetLabelPointType(HLabelPointTypes v) { SetRepainted(m_s.labelPointType, v); }
  int LabelMargin() const { return m_s.labelMargin; }
  void SetLabelMargin(int v) { SetRepainted(m_s.labelMargin, v); }
  // A change inside the font repaints; a whole new font re-lays-out.
  HFont& LabelFont() { return m_s.labelFont; }
  void SetLabelFont(const HFont& v);
  bool LabelsVisible() const { return m_s.labelsVisible; }
  void SetLabelsVisible(bool v) { SetSized(m_s.labelsVisible, v); }
  bool TicksVisible() const { return m_s.ticksVisible; }
  void SetTicksVisible(bool v) { SetSized(m_s.ticksVisible, v); }
  int TickMinWidth() const { return m_s.tickMinWidth; }
  void SetTickMinWidth(int v) { SetSized(m_s.tickMinWidth, v); }
  int TickWidth() const { return m_s.tickWidth; }
  void SetTickWidth(int v) { SetSized(m_s.tickWidth, v); }
  int TickWidthBig() const { return m_s.tickWidthBig; }
  void SetTickWidthBig(int v) { SetSized(m_s.tickWidthBig, v); }
  TColor TickColor() const { return m_s.tickColor; }
  void SetTickColor(TColor v) { SetRepainted(m_s.tickColor, v); }
  TColor TickColorChanged() const { return m_s.tickColorChanged; }
  void SetTickColorChanged(TColor v) { SetRepainted(m_s.tickColorChanged, v); }
  TColor TickColorShadow() const { return m_s.tickColorShadow; }
  void SetTickColorShadow(TColor v) { SetRepainted(m_s.tickColorShadow, v); }
  bool TicksMinVisible() const { return m_s.ticksMinVisible; }
  void SetTicksMinVisible(bool v) { SetRepainted(m_s.ticksMinVisible, v); }
  bool GridVisible() const { return m_s.gridVisible; }
  void SetGridVisible(bool v) { SetRepainted(m_s.gridVisible, v); }
  bool GridMinVisible() const { return m_s.gridMinVisible; }
  void SetGridMinVisible(bool v) { SetRepainted(m_s.gridMinVisible, v); }
  HPen& GridPen() { return m_s.gridPen; }
  void SetGridPen(const HPen& v) { m_s.gridPen.Assign(v); }
  HPen& GridBigPen() { return m_s.gridBigPen; }
  void SetGridBigPen(const HPen& v) { m_s.gridBigPen.Assign(v); }

  // State kept for and by the owner.
  bool Vertical() const { return m_vertical; }
  void SetVertical(bool vertical);
  bool PrintMode() const { return m_printMode; }
  // A locked scale tells its owner nothing (set while the owner paints).
  bool Locked() const { return m_locked; }
  void SetLocked(bool locked) { m_locked = locked; }
  double CursorValue() const { return m_cursorValue; }
  void SetCursorValue(double value) { m_cursorValue = value; }
  // The steps the last drawing used; 0 before the first or when it drew no ticks.
  double CurrentStep() const { return m_currentStep; }
  double CurrentBigStep() const { return m_currentBigStep; }

  NotifyEvent OnSizeChange;
  NotifyEvent OnNeedRepaint;
  DrawLabelEvent OnDrawLabel;
  FormatLabelEvent OnFormatLabel;
  DrawSelectionEvent OnDrawSelection;
  DrawBkEvent OnDrawBk;
  DrawCursorEvent OnDrawCursor;

protected:
  virtual void StepsChanged();
  virtual void SizeChanged();
  virtual void RepaintNeeded();
  virtual void VerticalChanged();
  virtual void DrawLabel(HCanvas& canvas, const MyRect& box, const QString& text);
  virtual void DrawSelection(HCanvas& canvas, const MyRect& r, const MyRect& band);
  virtual void DrawBk(HCanvas& canvas, const MyRect& r, TColor color, int labelPart, int tickPart);
  virtual void DrawCursor(HCanvas& canvas, int x, int y, int x1, int y1);

private:
  struct Settings {
    bool timeValue = false;
    bool roundSteps = false;
    int spaceSize = 5;
    TColor color = 0xCECECE;
    bool transparent = true;
    bool selectionOnLabels = true;
    HBrush selectionBrush{0xACACAC};
    bool selectionVisible = true;
    bool cursorVisible = false;
    bool cursorOnGrid = true;
    HPen cursorPen{0x007900};
    QString labelFormat = QStringLiteral("##.###");
    int labelWidth = 30;
    bool labelOnEvery = false;
    bool labelLastFull = false;
    bool labelFirstFull = false;
    bool labelWordWrap = false;
    TAlignment labelAlign = taCenter;
    TColor labelPointColor = 255;
    TColor labelPointBkColor = 0x8CB1FF;
    HLabelPointTypes labelPointType = lptLine;
    int labelMargin = 2;
    HFont labelFont;
    bool labelsVisible = true;
    bool ticksVisible = true;
    int tickMinWidth = 5;
    int tickWidth = 5;
    int tickWidthBig = 10;
    TColor tickColor = 0;
    TColor tickColorChanged = 0x808080;
    TColor tickColorShadow = 0xFFFFFF;
    bool ticksMinVisible = true;
    bool gridVisible = true;
    bool gridMinVisible = true;
    HPen gridPen{0xFF8080};
    HPen gridBigPen{0xFF2020};
  };
  // The scaled sizes and strip edges of one drawing.
  struct Layout;

  template <class T> void SetSized(T& field, const T& value)
  {
    if (field == value)
      return;
    field = value;
    SizeChanged();
  }
  template <class T> void SetRepainted(T& field, const T& value)
  {
    if (field == value)
      return;
    field = value;
    RepaintNeeded();
  }

  MyRect SelectionBand(const Layout& layout);
  void DrawTicks(HCanvas& canvas, const Layout& layout);
  double RoundLabelStepOf(HCanvas& canvas, const Layout& layout,
                          const std::vector<ScaleTick>& ticks, double base);
  void DrawTickLabel(HCanvas& canvas, const Layout& layout, int p, const MyRect& box,
                     const QString& text);
  void DrawTickMark(HCanvas& canvas, const Layout& layout, int p, bool big, bool changed);
  void DrawGridLine(HCanvas& canvas, const Layout& layout, int p, bool big);
  void DrawCursorLine(HCanvas& canvas, const Layout& layout);
  int TextFlags() const;

  Settings m_s;
  HTimedValue m_minValue{0.1};
  HTimedValue m_bigValue{1};
  HTimedValue m_selectionStart;
  HTimedValue m_selectionEnd;
  bool m_vertical = false;
  bool m_printMode = false;
  bool m_locked = false;
  double m_cursorValue = 0;
  double m_currentStep = 0;
  double m_currentBigStep = 0;
};

class HGraphScale : public HCustomGraphScale {};
