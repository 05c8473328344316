#pragma once
// The progress window of long work: a text, an optional bar and an optional Abort button in a
// small frameless window of its own. While it is shown, input goes to it alone; every update
// lets pending events run, which is when a click on Abort reaches the work.

#include "support/progress_sink.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class THLongOperationForm : public QDialog, public ProgressSink {
  Q_OBJECT

public:
  THLongOperationForm();

  void FormCreated() override;
  void FormUpdated(const ProgressState& state) override;
  void FormDestroyed() override;

  QPushButton* AbortButton() const { return m_btnAbort; }
  QLabel* TextLabel() const { return m_txtText; }
  QProgressBar* ProgressBar() const { return m_pbProgress; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void UpdateLayout(const ProgressState& state);
  void CentreOnScreen();

  QLabel* m_txtText;
  QProgressBar* m_pbProgress;
  QPushButton* m_btnAbort;
};
