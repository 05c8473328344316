#pragma once
// The satellites window's drawing area: paints a scene through the sky painter. The grid,
// scale and legend are kept as a picture of the area's size, so a new record repaints only its
// own part, and a scene equal to the one shown repaints nothing.

#include "sky/sky_painter.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

class TSkyView : public QWidget {
  Q_OBJECT

public:
  explicit TSkyView(QWidget* parent = nullptr);

  // Shows the scene; repaints only when it differs from the one shown, or when forced (the
  // track's records may have changed under equal spans).
  void SetScene(SkyScene scene, bool force = false);
  const SkyScene& Scene() const { return m_scene; }
  // What the area shows, at its size.
  QImage Picture() const;
  // Scenes taken for painting since the view was built.
  int SceneChanges() const { return m_sceneChanges; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  const SkyPainter& Painter();

  SkyScene m_scene;
  std::optional<SkyPainter> m_painter;
  QPixmap m_background;
  int m_sceneChanges = 0;
};
