#pragma once
// "Data graph": one field of the track over time. Each record gives one value, coloured by
// whether the record has the data and passes the filter; the user zooms and scrolls both axes,
// follows the record under the cursor in the status bar, drags out a time span to zoom into,
// and clicks (or, as Options choose, double-clicks) to make the record under the cursor the
// current record of every view. The
// window follows the track's changes (a new track is shown whole, with empty readouts), its
// refilter and its current record, which the status bar shows until the cursor moves. Records
// arriving from a live source add their values; a time window that showed the newest record
// moves on with it. Time labels and the readout's time are written as the table writes times,
// their zone named.

#include <QWidget>

#include <cstdint>
#include <span>

class GPSDataArray;
class HStorageLink;
class HValueGraph;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
struct FilterSettings;

class TDataGraphForm : public QWidget {
  Q_OBJECT

public:
  static constexpr int kStatusPanels = 6;
  static constexpr int kTimePanel = 4;   // the record's time
  static constexpr int kReasonPanel = 5; // the filter's reason for the record under the cursor

  // The menu items' tags, which name them for their check marks and clicks.
  enum MenuTag {
    tagHorzBig = 100,
    tagHorzSmall = 101,
    tagVertBig = 102,
    tagVertSmall = 103,
    tagValuesBack = 104,
    tagValuesTicks = 105,
    tagAllValues = 106,
    tagHisto = 107,
    tagLine = 108,
    tagBar = 109,
    tagPointSymbol = 110,
    tagRoundSteps = 111, // round tick steps; off, the steps double as the scale's own do
    tagMonthFirst = 112, // dates in time labels month first
  };

  // The filter is the main window's applied one, read at every recolouring.
  TDataGraphForm(GPSDataArray& track, const HStorageLink& settings, const FilterSettings& filter,
                 QWidget* parent = nullptr);
  ~TDataGraphForm() override;

  // The designed client size, which a new child window takes.
  QSize sizeHint() const override;

  // Puts one value per record of the chosen field into the graph and sets both axes; the
  // time window is kept from the last fill of the same track.
  void FillGraph();
  // A new track (a load or Clear): nothing of the previous one stays, and the fill shows the
  // whole of it.
  void TrackChanged();
  // Marks the record on the time strip, widens the time window to show it, puts the cursor
  // on it and shows it in the status bar.
  void ShowRecord(int index);
  // Recolours the values by the filter.
  void RefreshStates();
  // Records first..Count-1 arrived: their values join the graph, judged by the filter, and the
  // axes widen to take them. A time window whose right edge was at or past the newest record
  // moves on to keep the newest in view (keeping its width, or the whole axis when it showed
  // it all); any other window stays.
  void RecordsAppended(int first);

  // The field chosen in the list, or -1 when none that can be graphed is chosen.
  int CurrentField() const;
  // The record of the value under the time cursor, or -1.
  int CursorRecord() const;
  QString StatusText(int panel) const;
  // Sets the item's check mark from the graph's settings; items without a tag keep theirs.
  void MenuItemCheck(QAction* item);
  // Writes the graph as drawn on the screen into a PNG file; an error box when that fails.
  bool SavePicture(const QString& fileName);
  void CopyPicture();

  QComboBox* cbTypes = nullptr;
  QToolButton* fillButton = nullptr;
  QToolButton* optionsButton = nullptr; // opens the options menu
  HValueGraph* graph = nullptr;
  QStatusBar* status = nullptr;
  QMenu* optionsMenu = nullptr;
  QAction* mnuSavePicture = nullptr;
  QAction* mnuCopyPicture = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  void customEvent(QEvent* event) override;

private:
  struct Toggle;
  struct ToggleItem;

  // The options the menu toggles and the settings keep, in the order they are written.
  static std::span<const Toggle> Toggles();
  // The toggle and its item that carry the tag; null for none.
  static const Toggle* FindToggle(int tag, const ToggleItem*& item);

  QWidget* BuildTopPanel();
  QStatusBar* BuildStatusBar();
  void BuildMenu();
  QAction* AddMenuItem(QMenu* menu, const ToggleItem& toggleItem);
  void ApplyGraphDesign();
  void FillFieldList();
  void ReadSettings();
  void WriteSettings() const;
  void MenuCommand(int tag);
  bool MenuChecked(int tag) const;
  void SavePictureClick();
  // The values and times of the records in the graph, which each added record widens.
  struct Extent {
    bool anyValue = false; // a value other than 0 was seen; lo and hi bound those
    double lo = 0;
    double hi = 0;
    int64_t earliest = INT64_MAX; // of the timed records
    int64_t latest = INT64_MIN;
  };

  // Adds the record's value of the field (a record without a time has none) and widens the
  // extent's values.
  void AddRecordValue(int index, int field);
  // Widens the extent's times with the records from first on.
  void WidenTimes(int first);
  // The value's state: bad for no value or a record the filter refuses, the zero state for a
  // record that lacks the data.
  int ValueState(int index, double value) const;
  void SetValueAxis(bool anyValue, double lo, double hi, bool keepWindow);
  void SetTimeAxis(bool keepWindow);
  void WidenValueAxis();
  void ExtendTimeAxis(int64_t previousLatest);
  void GraphCursorChange();
  // Panels 1 to 4 for the record, or empty for none.
  void ShowRecordStatus(int record);
  // The field a new window starts on: "GGA HDOP" when the records from first on have GGA
  // sentences; -1 otherwise.
  int DefaultPosition(int first = 0) const;
  void FitFieldList();
  void GraphClick();
  void GraphDblClick();
  void GraphSelectFinish(double hsStart, double hsEnd);
  void SetStatusText(int panel, const QString& text);
  QString TimeLabel(double dayNumber) const;

  GPSDataArray& m_track;
  const HStorageLink& m_settings;
  const FilterSettings& m_filter;
  QLabel* m_status[kStatusPanels] = {};
  Extent m_extent;
  bool m_windowsShown = false; // the axes' windows were set over a track's values
  int m_statusRecord = -1;     // the record the readouts show
  bool m_monthFirst = false;
};
