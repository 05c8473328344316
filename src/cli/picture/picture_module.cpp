#include "picture_module.h"

#include "map/map_choice.h"
#include "views/path/path_picture.h"
#include "views/sky/sky_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QPainter>

#include <array>
#include <new>
#include <string>
#include <type_traits>

namespace {

void (*g_log)(const char* line) = nullptr;

// Qt's own warnings (a missing runtime folder...) are program log lines, not output.
void LogQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
  if (g_log != nullptr)
    g_log(("Qt: " + message.toLocal8Bit()).constData());
}

// Text needs a Qt Gui application for its fonts. The offscreen platform draws without a
// display, so the batch tool runs on a server or in a terminal.
class OffscreenApplication {
public:
  OffscreenApplication()
      : m_previousHandler(qInstallMessageHandler(LogQtMessage)),
        m_application(m_argc, m_argv.data())
  {
  }
  ~OffscreenApplication() { qInstallMessageHandler(m_previousHandler); }
  OffscreenApplication(const OffscreenApplication&) = delete;
  OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
  int m_argc = 3;
  std::array<char*, 4> m_argv = {m_name, m_platformOption, m_platform, nullptr};
  char m_name[12] = "trackel-cli";
  char m_platformOption[10] = "-platform";
  char m_platform[10] = "offscreen";
  QtMessageHandler m_previousHandler;
  QGuiApplication m_application;
};

} // namespace

namespace {

// A picture of the size asked for that could not be had is a lack of memory.
bool EncodePng(const QImage& picture, QSize size, std::string& png, std::string& error)
{
  if (picture.isNull()) {
    error = "out of memory for a picture of " + std::to_string(size.width()) + "x" +
            std::to_string(size.height()) + " pixels";
    return false;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    error = "the picture could not be encoded as PNG";
    return false;
  }
  png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

} // namespace

// A Qt or standard container that could not grow while drawing or encoding is a lack of memory.
extern "C" __attribute__((visibility("default"))) bool
TrackelSkyPicturePng(const GPSDataArray& track, int index, int width, int height, std::string& png,
                     std::string& error, void (*log)(const char* line))
try {
  g_log = log;
  const OffscreenApplication application;
  const QSize size(width, height);
  return EncodePng(SkyPainter(size, QGuiApplication::font()).Picture(SkySceneOf(track, index)),
                   size, png, error);
} catch (const std::bad_alloc&) {
  error = "out of memory while drawing the picture";
  return false;
}

namespace {

// The longest wait for the view's tiles: what is at hand by then is drawn.
constexpr int kMapWaitMs = 20000;

// Opens the scene's map; none for "none". False, with the reason, for a map that cannot be had.
bool OpenSceneMap(const PathScene& scene, std::unique_ptr<MapLayer>& layer, std::string& error)
{
  if (scene.Settings == nullptr || scene.Map == "none")
    return true;
  MapSourceSpec source;
  QString reason;
  if (!SourceFromText(MapSources(*scene.Settings), QString::fromStdString(scene.Map), source,
                      reason) ||
      (source.Name != kNoMap && !(layer = MapLayer::Open(source, reason)))) {
    error = reason.toStdString();
    return false;
  }
  return true;
}

// The map's tiles under the path, waited for as long as kMapWaitMs; its attribution and the
// line that says why tiles are missing over it.
PathPictureLayers MapLayers(MapLayer* layer, const PathScene& scene)
{
  if (layer == nullptr)
    return {};
  return {
      .Under =
          [layer, &scene](QPainter& painter, const QRect& plot) {
            const PathMapping mapping(scene.Points.ViewBounds, scene.Plot, scene.Projection);
            const MapView view = PlotMapView(mapping, plot, 1);
            layer->WaitForView(view, kMapWaitMs);
            // The grey about the plot stays, as in the window.
            painter.save();
            painter.setClipRect(plot);
            layer->Paint(painter, view);
            painter.restore();
          },
      .Over =
          [layer](QPainter& painter, const QRect& plot) {
            layer->PaintAttribution(painter, plot);
            PaintMapStatus(painter, plot, layer->StatusText());
          },
  };
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool
TrackelPathPicturePng(const PathScene& scene, int width, int height, std::string& png,
                      std::string& error, void (*log)(const char* line))
try {
  g_log = log;
  const OffscreenApplication application;
  const QSize size(width, height);
  std::unique_ptr<MapLayer> map;
  if (!OpenSceneMap(scene, map, error))
    return false;
  return EncodePng(PaintPathPicture(size, QGuiApplication::font(), scene, MapLayers(map.get(), scene)),
                   size, png, error);
} catch (const std::bad_alloc&) {
  error = "out of memory while drawing the picture";
  return false;
}

static_assert(std::is_same_v<decltype(&TrackelSkyPicturePng), SkyPicturePng>);
static_assert(std::is_same_v<decltype(&TrackelPathPicturePng), PathPicturePng>);
