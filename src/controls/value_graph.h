#pragma once
// The value graph: a series of time-stamped values drawn over the graph frame of
// HCustomGraph. Each value has a state that picks its colours from the colour list. Values
// closer than 3 pixels in time are merged into one stroke from their minimum to their maximum
// (unless DrawAllValues), so a long series draws in about as many strokes as the graph has
// pixel columns. The values live in the graph, or come from the owner through HOnGetValCount
// and HOnGetValue.

#include "value_graph_custom.h"
#include "value_graph_strokes.h"

#include <QImage>

#include <vector>

enum HGLineType { gltNone, gltLine, gltRect, gltHisto, gltBar };
enum HGPointType { gptNone, gptRect, gptRoundRect, gptCircle, gptGlyph, gptUser };

struct HGraphColor {
  TColor Color = clBlack;   // line colour
  TColor BkColor = clWhite; // background band and point fill
  double Weight = 0; // handed to the drawing events: the time the colour covers in the stroke
};
using PHGraphColor = const HGraphColor*;

class HCustomValueGraph : public HCustomGraph {
  Q_OBJECT

public:
  using Sender = HCustomValueGraph*;
  using DrawGraphLineEvent =
      std::function<bool(Sender, HCanvas& dc, const HGraphValue& p, const MyRect& r,
                         const HGraphColor& cl, bool compress)>;
  using DrawPointEvent = std::function<bool(Sender, HCanvas& dc, const HGraphValue& p, int x, int y,
                                            const HGraphColor& cl)>;
  using DrawValueTickEvent =
      std::function<bool(Sender, HCanvas& dc, const HGraphValue& p, const MyRect& r)>;
  using DrawValueBkEvent = std::function<bool(Sender, HCanvas& dc, const HGraphValue& p,
                                              const MyRect& r, const HGraphColor& cl)>;
  using DrawAroundValuesEvent =
      std::function<void(Sender, HCanvas& dc, const MyRect& r, TColor defaultColor)>;
  using DrawStripBkEvent =
      std::function<bool(Sender, HCanvas& dc, const MyRect& r, bool vertical, TColor defaultColor)>;
  using DrawGraphBkEvent =
      std::function<bool(Sender, HCanvas& dc, const MyRect& r, TColor defaultColor)>;
  using GetValCountEvent = std::function<int(Sender)>;
  using GetValueEvent = std::function<bool(Sender, int num, HGraphValue& c)>;

  explicit HCustomValueGraph(QWidget* parent = nullptr);

  // Stores the value in time order (replacing one at the same time) and, unless the scales are
  // locked, scrolls the time range on when the value lies past it. Returns the count less one.
  int AddValue(int state, int tag, double time, double value);
  bool GetValue(int index, HGraphValue& value) const;
  // Replaces state, value and tag of a stored value, keeping its time.
  bool SetValueAt(int index, const HGraphValue& value);
  int ValueCount() const;
  // -1 without values; 0 before the first value; else the last value at or before t.
  int ValueIndexAt(double t) const;
  void ClearValues();

  // Entry index, or the default colours when there is none.
  HGraphColor GetColor(int index) const;
  // Replaces an existing entry only.
  void SetColor(int index, const HGraphColor& color);
  using HCustomGraph::SetColor;
  int ColorsCount() const { return static_cast<int>(m_colors.size()); }
  // New entries are black on white; lowering the count drops entries from the end.
  void SetColorsCount(int count);

  // The rounding step of the automatic scrolling.
  HTimedValue& BackoffWidth() { return m_backoffWidth; }
  TColor DefaultColor() const { return m_defaultColor; }
  void SetDefaultColor(TColor v) { SetRepainted(m_defaultColor, v); }
  TColor DefaultBkColor() const { return m_defaultBkColor; }
  void SetDefaultBkColor(TColor v) { SetRepainted(m_defaultBkColor, v); }
  TColor TickBkColor() const { return m_tickBkColor; }
  void SetTickBkColor(TColor v) { SetRepainted(m_tickBkColor, v); }
  TColor LabelBkColor() const { return m_labelBkColor; }
  void SetLabelBkColor(TColor v) { SetRepainted(m_labelBkColor, v); }
  TColor GraphBkColor() const { return m_graphBkColor; }
  void SetGraphBkColor(TColor v) { SetRepainted(m_graphBkColor, v); }
  bool ShowValueBack() const { return m_showValueBack; }
  void SetShowValueBack(bool v) { SetRepainted(m_showValueBack, v); }
  bool ShowValueTick() const { return m_showValueTick; }
  void SetShowValueTick(bool v) { SetRepainted(m_showValueTick, v); }
  bool ValueByBkColor() const { return m_valueByBkColor; }
  void SetValueByBkColor(bool v) { SetRepainted(m_valueByBkColor, v); }
  bool DrawAllValues() const { return m_drawAllValues; }
  void SetDrawAllValues(bool v) { SetRepainted(m_drawAllValues, v); }
  HPen& ValuePen() { return m_valuePen; }
  HPen& ValueTickPen() { return m_valueTickPen; }
  HGLineType GraphLineType() const { return m_graphLineType; }
  void SetGraphLineType(HGLineType v) { SetRepainted(m_graphLineType, v); }
  HGPointType PointType() const { return m_pointType; }
  void SetPointType(HGPointType v) { SetRepainted(m_pointType, v); }
  int PointSize() const { return m_pointSize; }
  void SetPointSize(int v) { SetRepainted(m_pointSize, v); }
  const QImage& PointGlyph() const { return m_pointGlyph; }
  void SetPointGlyph(const QImage& glyph);

  DrawGraphLineEvent HOnDrawGraphLine;
  DrawPointEvent HOnDrawPoint;
  DrawValueTickEvent HOnDrawValueTick;
  DrawValueBkEvent HOnDrawValueBk;
  DrawAroundValuesEvent HOnBeforeDrawValues;
  DrawAroundValuesEvent HOnAfterDrawValues;
  DrawStripBkEvent HOnDrawTickBk;
  DrawStripBkEvent HOnDrawLabelBk;
  DrawGraphBkEvent HOnDrawGraphBk;
  // With both set, the values come from the owner instead of the store.
  GetValCountEvent HOnGetValCount;
  GetValueEvent HOnGetValue;

protected:
  bool ScaleDrawBk(HCustomGraphScale* scale, HCanvas& dc, const MyRect& r, int labelPart,
                   int tickPart, TColor color) override;
  virtual void DoDrawGraphLine(HCanvas& dc, const HGraphValue& value, bool compressed,
                               const HGraphColor& color, const MyRect& line);
  virtual void DoDrawPoint(HCanvas& dc, const HGraphValue& value, const HGraphColor& color, int x,
                           int y);
  virtual void DoDrawValueTick(HCanvas& dc, const HGraphValue& value, const MyRect& r);
  virtual void DoDrawValueBk(HCanvas& dc, const HGraphValue& value, const HGraphColor& color,
                             const MyRect& r);
  virtual void DrawValues(HCanvas& dc, const MyRect& graphArea);
  virtual void DoDrawLabelBk(HCanvas& dc, const MyRect& r, bool vertical, TColor color);
  virtual void DoDrawTickBk(HCanvas& dc, const MyRect& r, bool vertical, TColor color);
  virtual void DoDrawGraphBk(HCanvas& dc, const MyRect& r, TColor color);

private:
  bool FromOwner() const { return HOnGetValCount && HOnGetValue; }
  const HGraphValueSource& Values() const
  {
    return FromOwner() ? static_cast<const HGraphValueSource&>(m_ownerValues) : m_storedValues;
  }
  void ScrollTo(double time);
  template <class T> void SetRepainted(T& field, const T& value)
  {
    if (field == value)
      return;
    field = value;
    update();
  }
  HStrokeAxis StrokeAxis(const MyRect& graphArea) const;
  HGraphColor LineColor(HGraphColor color) const;
  void DrawStroke(HCanvas& dc, const HGraphStroke& stroke, const MyRect& graphArea);
  void DrawLastValue(HCanvas& dc, const HGraphValue& value, int x, const MyRect& graphArea);
  void DrawValueBand(HCanvas& dc, const HGraphValue& value, const HGraphColor& color,
                     const MyRect& band);

  HGraphValueStore m_values;
  HStoredGraphValues m_storedValues{m_values};
  HReadGraphValues m_ownerValues;
  std::vector<HGraphColor> m_colors;
  HTimedValue m_backoffWidth;
  TColor m_defaultColor = clBlack;
  TColor m_defaultBkColor = clWhite;
  TColor m_tickBkColor = clSilver;
  TColor m_labelBkColor = clSilver;
  TColor m_graphBkColor = clSilver;
  bool m_showValueBack = true;
  bool m_showValueTick = false;
  bool m_valueByBkColor = false;
  bool m_drawAllValues = false;
  HPen m_valuePen{clBlack, 1};
  HPen m_valueTickPen{clBlack, 1};
  HGLineType m_graphLineType = gltLine;
  HGPointType m_pointType = gptNone;
  int m_pointSize = 6;
  QImage m_pointGlyph;
};

class HValueGraph : public HCustomValueGraph {
  Q_OBJECT

public:
  using HCustomValueGraph::HCustomValueGraph;
};
