#pragma once
// What the map tests share: a tile cache of their own under a fresh XDG_CACHE_HOME, online
// sources kept to the loopback, a captured program log and a loopback tile server.

#include "tile_server.h"

#include "common/captured_log.h"
#include "common/scoped_global.h"
#include "common/temp_folder.h"

#include "map/map_layer.h"

#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name)
  {
    if (const char* old = getenv(name))
      m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv()
  {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class MapTest : public testing::Test {
protected:
  // A source on the loopback server, with a name of the test's own so that its log lines and
  // cache folder are its own.
  MapSourceSpec ServerSource() const
  {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return {QString::fromUtf8(info->name()), MapSourceKind::Xyz, server.Template(), QString(),
            0, 19, 256, QStringLiteral("Test tiles")};
  }
  std::unique_ptr<MapLayer> OpenLayer(const MapSourceSpec& source, int64_t* clock = nullptr)
  {
    QString error;
    std::unique_ptr<MapLayer> layer = MapLayer::Open(source, error);
    EXPECT_TRUE(layer) << error.toStdString();
    if (layer && clock)
      layer->SetClock([clock] { return *clock; });
    return layer;
  }
  // The view of the tiles (z, first..last, first..last) drawn 1:1 from the image's corner, a
  // metre inside their edges.
  static MapView TilesView(int z, int first, int last)
  {
    const PlanePoint northWest = TileCorner({z, first, first}, 256);
    const PlanePoint southEast = TileCorner({z, last + 1, last + 1}, 256);
    return {{northWest.Easting + 1, southEast.Northing + 1, southEast.Easting - 1,
             northWest.Northing - 1},
            1 / TileResolution(z, 256),
            QPointF(0, 0),
            1};
  }
  static QImage Painted(MapLayer& layer, const MapView& view, QSize size)
  {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layer.Paint(painter, view);
    return image;
  }
  int LogLinesWith(const std::string& text) const
  {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }

  TempFolder folder;
  ScopedEnv m_cache{"XDG_CACHE_HOME", folder.Path() + "cache"};
  ScopedEnv m_offline{"TRACKEL_MAP_OFFLINE", "1"};
  CapturedLog log;
  ScopedGlobal<LogSink*> m_logSink{SetLogSink, &log};
  TileServer server;
};
