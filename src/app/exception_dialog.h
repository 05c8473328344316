#pragma once
// Shown when an exception escapes an event handler: the error, a developer panel with the
// whole report, and the choice to save the report, ignore the error or end the program.

#include <QDialog>

#include <string>

class QPlainTextEdit;
class QPushButton;

class HExceptionDialog : public QDialog {
  Q_OBJECT

public:
  enum Choice { Ignore, Exit };

  HExceptionDialog(const std::string& error, const std::string& report, QWidget* parent = nullptr);

  // Save report: the save dialog, then SaveReport with the chosen name.
  void SaveReportClick();
  // Writes the report to the file; an error box when it cannot be written.
  bool SaveReport(const QString& fileName);
  Choice Result() const { return m_choice; }

  QPushButton* btnSave;
  QPushButton* btnIgnore;
  QPushButton* btnExit;
  QPlainTextEdit* txtDetails;

private:
  std::string m_report;
  Choice m_choice = Ignore;
};

// The report of an exception caught while an event was delivered: what it was, where, and the
// call stack of the place that caught it.
std::string ExceptionReport(const std::string& error, const std::string& receiver);
