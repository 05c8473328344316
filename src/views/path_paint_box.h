#pragma once
// The path window's paint box: a plain widget that hands its painting and mouse events to
// the window, which keeps everything the drawing needs.

#include <QWidget>

class TPathForm;

class TPathPaintBox : public QWidget {
  Q_OBJECT

public:
  TPathPaintBox(TPathForm& form, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  TPathForm& m_form;
  int m_wheelDelta = 0;
};
