/*
 * Holds one scene and paints it through a fresh AccuracyPainter at the widget's current size and
 * font. Picture renders the same at that size, so a saved picture matches the screen.
 */
#include "accuracy_view.h"

#include "accuracy_painter.h"

#include <QPainter>

namespace {

constexpr int kSide = 440;

} // namespace

TAccuracyView::TAccuracyView(QWidget* parent) : QWidget(parent)
{
  // The painter fills the whole area white, so no background needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 160);
}

QSize TAccuracyView::sizeHint() const
{
  return {kSide, kSide};
}

void TAccuracyView::SetScene(AccuracyScene scene)
{
  m_scene = std::move(scene);
  update();
}

QImage TAccuracyView::Picture() const
{
  return AccuracyPainter(size(), font()).Picture(m_scene);
}

void TAccuracyView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  AccuracyPainter(size(), font()).Paint(painter, m_scene);
}
