#pragma once
// A panel under a caption bar; a click on the caption rolls the panel up to the bar and down
// again.

#include <QWidget>

class QToolButton;

class HRollPanel : public QWidget {
  Q_OBJECT

public:
  HRollPanel(const QString& caption, QWidget* parent = nullptr);

  // The widget the panel's controls go into.
  QWidget* Body() const { return m_body; }
  QToolButton* CaptionBar() const { return m_caption; }
  bool IsRolledUp() const { return m_rolledUp; }
  void SetRolledUp(bool rolledUp);

private:
  QToolButton* m_caption;
  QWidget* m_body;
  bool m_rolledUp = false;
};
