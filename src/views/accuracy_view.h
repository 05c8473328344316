#pragma once
// The accuracy window's scatter plot: paints its scene through the accuracy painter at the
// area's size.

#include "accuracy_scene.h"

#include <QImage>
#include <QWidget>

class TAccuracyView : public QWidget {
  Q_OBJECT

public:
  explicit TAccuracyView(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  void SetScene(AccuracyScene scene);
  const AccuracyScene& Scene() const { return m_scene; }
  // What the area shows, at its size.
  QImage Picture() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  AccuracyScene m_scene;
};
