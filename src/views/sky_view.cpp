/*
 * Paints the shown scene through a SkyPainter made for the widget's size and font. Painter makes
 * it lazily after a resize or font change dropped it, and clears the kept background pixmap at the
 * same time, so the grid is redrawn at the new size on the next paint.
 */
#include "sky_view.h"

#include <QEvent>
#include <QPainter>

TSkyView::TSkyView(QWidget* parent) : QWidget(parent)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
}

void TSkyView::SetScene(SkyScene scene, bool force)
{
  // An equal scene neither counts as a change nor repaints.
  if (!force && scene == m_scene)
    return;
  m_scene = std::move(scene);
  ++m_sceneChanges;
  update();
}

QImage TSkyView::Picture() const
{
  return SkyPainter(size(), font()).Picture(m_scene);
}

const SkyPainter& TSkyView::Painter()
{
  if (!m_painter || m_painter->Size() != size()) {
    m_painter.emplace(size(), font());
    m_background = QPixmap();
  }
  return *m_painter;
}

void TSkyView::paintEvent(QPaintEvent*)
{
  const SkyPainter& sky = Painter();
  QPainter painter(this);
  // Without a plot the background is skipped; PaintScene then draws the message on a blank area of
  // its own.
  if (m_scene.HasPlot()) {
    if (m_background.isNull()) {
      const qreal ratio = devicePixelRatioF();
      // Sized in device pixels and tagged with the ratio, so it stays sharp on dense screens while
      // drawing in logical coordinates.
      m_background = QPixmap(size() * ratio);
      m_background.setDevicePixelRatio(ratio);
      QPainter background(&m_background);
      sky.PaintBackground(background);
    }
    painter.drawPixmap(0, 0, m_background);
  }
  sky.PaintScene(painter, m_scene);
}

void TSkyView::resizeEvent(QResizeEvent*)
{
  // Only the painter is dropped here; Painter finds it missing and clears the background too.
  m_painter.reset();
}

void TSkyView::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::FontChange)
    m_painter.reset();
  QWidget::changeEvent(event);
}
