#pragma once
// The column dialog: the chosen columns of a table (top) and every field of the field catalogue
// (bottom), each row showing the field's short name and description. Fields are added from the
// bottom list, removed from the top one and moved up and down in it.

#include "gps_col_array.h"

#include "controls/bk_list.h"

#include <QDialog>

class HBkListHeader;
class HStorageLink;
class QPushButton;
class QSplitter;
class QToolButton;

class TCfgColsForm : public QDialog {
  Q_OBJECT

public:
  // Restores the dialog's placement from "CfgColWindow".
  explicit TCfgColsForm(const HStorageLink& settings, QWidget* parent = nullptr);

  // Shows the dialog modally on a copy of the columns; on Ok the columns take the dialog's
  // list. True when it ended with Ok.
  static bool Execute(const HStorageLink& settings, QWidget* owner, GPSColArray& columns);

  GPSColArray& Chosen() { return m_chosen; }
  const GPSColArray& AllFields() const { return m_allFields; }

  bool listDrawItemSection(HCustomBkList* sender, HCanvas& dc, int index, int section,
                           const MyRect& rect, TOwnerDrawState state);
  // Adds the field selected in the bottom list after the top list's selection (or at its end).
  void btnAddClick();
  void btnDelClick();
  void btnUpClick();
  void btnDnClick();
  // Stores the placement and ends the dialog with Ok.
  void btnOKClick();

  HBkListHeader* HeaderControl1;
  HBkList* list;
  QSplitter* splitter;
  QToolButton* btnAdd;
  QToolButton* btnDel;
  QToolButton* btnUp;
  QToolButton* btnDn;
  HBkListHeader* HeaderControl2;
  HBkList* listAll;
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  // Shows the chosen columns and fills the list of all fields.
  void showEvent(QShowEvent* event) override;

private:
  QWidget* NewChosenPart();
  QWidget* NewAllFieldsPart();
  HBkList* NewFieldList(int tag, HBkListHeader* header, QWidget* parent);
  void ExchangeSelected(int offset);

  const HStorageLink& m_settings;
  GPSColArray m_chosen;
  GPSColArray m_allFields;
};
