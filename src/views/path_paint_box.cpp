/*
 * Forwards each paint and mouse event of the box to its TPathForm, with the position as a whole
 * box pixel, and turns wheel movement into zoom steps at the pointer.
 */
#include "path_paint_box.h"

#include "path_form.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

TPathPaintBox::TPathPaintBox(TPathForm& form, QWidget* parent) : QWidget(parent), m_form(form)
{
  // Tracking delivers moves with no button held, so the form sees the pointer hover;
  // mouseMoveEvent passes on only whether the left button is down.
  setMouseTracking(true);
  // Qt does not clear the box before paintEvent, so paintPaint must cover the whole rect it is
  // given.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPathPaintBox::paintEvent(QPaintEvent* event)
{
  QPainter painter(this);
  m_form.paintPaint(painter, event->rect());
}

void TPathPaintBox::mousePressEvent(QMouseEvent* event)
{
  m_form.paintMouseDown(event->position().toPoint(), event->button());
}

void TPathPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
  m_form.paintMouseUp(event->position().toPoint(), event->button());
}

void TPathPaintBox::mouseMoveEvent(QMouseEvent* event)
{
  m_form.paintMouseMove(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
}

void TPathPaintBox::mouseDoubleClickEvent(QMouseEvent*)
{
  m_form.paintDblClick();
}

// One zoom step per notch of the wheel; a touchpad's small steps add up to notches.
void TPathPaintBox::wheelEvent(QWheelEvent* event)
{
  // 120 is one notch of angleDelta, and the remainder carries over between events: three touchpad
  // events of 50 make one zoom in with 30 left.
  constexpr int kNotch = 120;
  m_wheelDelta += event->angleDelta().y();
  const QPoint pointer = mapToGlobal(event->position().toPoint());
  for (; m_wheelDelta >= kNotch; m_wheelDelta -= kNotch)
    m_form.ZoomAt(true, pointer);
  for (; m_wheelDelta <= -kNotch; m_wheelDelta += kNotch)
    m_form.ZoomAt(false, pointer);
  event->accept();
}
