#pragma once
// The table window: the whole track as a table, one row per record and one column per chosen
// field, after a row-number column. The list runs virtual: every visible cell is read from the
// track through the field catalogue when it is painted. A column is as wide as its texts in the
// list's font (up to a limit) until the user sets its width, which is kept. Column lists and
// widths can be kept under a name (a column set) in the settings, below "Table". The row with the
// focus is the track's current record: a click or a key that moves the focus makes it current
// for every view (unless Options leave that to the double click), while Shift and Ctrl still
// select several rows.

#include "gps_col_array.h"

#include "controls/bk_list.h"

#include <QWidget>

#include <optional>

class GPSDataArray;
class HBkListHeader;
class HDropDownComboBox;
class HStorageLink;
class QAction;
class QFrame;
class QToolButton;

class TListForm : public QWidget {
  Q_OBJECT

public:
  // Subscribes to the track's changes and current record; shows the default columns.
  TListForm(GPSDataArray& track, const HStorageLink& settings, QWidget* parent = nullptr);
  ~TListForm() override;

  // The designed client size, which a new child window takes.
  QSize sizeHint() const override;

  GPSColArray& Columns() { return m_columns; }
  // Builds the row-number section and one section per column, each with the width the user
  // set for its place or else the width its texts need.
  void RebuildHeader();
  // The list's row count follows the track's record count; columns whose width the user did
  // not set fit the new texts.
  void UpdateCount();
  // Records first..Count-1 came from a live source: the rows are added and columns whose width
  // the user did not set widen for their texts. A table showing its last row follows the end;
  // one scrolled elsewhere keeps its place. The selection stays.
  void RecordsAppended(int first);
  // The width the section's header and texts need in the current fonts, at most kMaxWidth:
  // the row number of the last row, or the texts of rows sampled across the track.
  int FittingWidth(int section) const;
  // The width the section needs for its header and the longest of the texts.
  int WidthFor(int section, const QString& longest) const;
  // The longest text of the section among rows sampled from first to last.
  QString LongestText(int section, int first, int last) const;
  static constexpr int kMaxWidth = 400;
  // Selects the record's row and scrolls it into view; nothing while the table itself makes the
  // record current, so that its selection of several rows and its scroll place stay.
  void SelectRow(int index);
  // The text of a cell; none for a section past the columns.
  std::optional<QString> CellText(int index, int section) const;

  bool listDrawItemSection(HCustomBkList* sender, HCanvas& dc, int index, int section,
                           const MyRect& rect, TOwnerDrawState state);
  // Makes the selected row's record the current record of every view; with one click doing
  // that, only when its first click did not already.
  void listDblClick();
  // The focus moved to another row: its record becomes current, when one click does that.
  void listClick();
  void btnCfgClick();
  // Fills the drop-down list with the names of the stored column sets.
  void cbKeyNumDropDown();
  void btnSaveClick();
  void btnSetClick();
  void btnDeleteClick();
  // Puts the selected rows on the clipboard as tab-separated text, after a line of the
  // column names; nothing without a selection.
  void CopyRows();

  QFrame* panel;
  HDropDownComboBox* cbKeyNum;
  QToolButton* btnSave;
  QToolButton* btnSet;
  QToolButton* btnDelete;
  QToolButton* btnCfg;
  HBkListHeader* header;
  HBkList* list;
  QAction* actCopy;

private:
  void BuildWindow();
  void BuildPanel();
  // The column set named in the combo box; empty when none is named or the name holds a path
  // separator, which would address another item of the settings.
  std::string SetName() const;
  int StoredWidth(int section) const;
  void FitColumns();
  // Widens the columns whose width the user did not set for the texts of rows first on.
  void WidenColumns(int first);
  void SectionResized(int section, int width);
  void customEvent(QEvent* event) override;

  GPSDataArray& m_track;
  const HStorageLink& m_settings;
  GPSColArray m_columns;
  bool m_sizing = false; // the window sets widths itself: they are not the user's
  bool m_following = false; // the list moves to the current record of another view
  bool m_leading = false;   // the table is making its focused row current
};
