#pragma once
// The options dialog: eight switches of the program, the day of logs without a date and the
// map sources, kept under the settings link. It writes the settings tree only, and only on Ok;
// the file is written by Save configuration or at exit.

#include <QDialog>

class HStorageLink;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class TMapSourcesPage;

class TConfigForm : public QDialog {
  Q_OBJECT

public:
  TConfigForm(const HStorageLink& settings, QWidget* parent = nullptr);

  // Shows the dialog modally; true when it ended with Ok.
  static bool Execute(const HStorageLink& settings, QWidget* parent);

  QTabWidget* pages;
  QCheckBox* chAutosave;
  QCheckBox* chSaveViewPos;
  QCheckBox* chOpenViews;
  QCheckBox* chClickSelects;
  QCheckBox* chLocalTimes; // times in this computer's zone instead of the log's UTC
  QCheckBox* chAskQuit;
  QCheckBox* chProcessWOCRC;
  QCheckBox* chProcessCRCErr;
  QCheckBox* chLogUnkCmd;
  // The day of a log whose sentences name no date: the day of loading or the date below.
  QComboBox* cbUndatedDay;
  QDateEdit* edUndatedDate;
  TMapSourcesPage* mapSources;
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void btnOKClick();
  QWidget* NewProgrammPage();
  QWidget* NewUndatedDayRow(QWidget* parent);
  void ReadUndatedDay();
  void WriteUndatedDay() const;

  const HStorageLink& m_settings;
};
