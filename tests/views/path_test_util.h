#pragma once
// What the path window tests share: a window on a track of made-up fixes, with its own
// settings, a captured program log and boxes answered by a script.

#include "app/app_test_util.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/filter.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "support/log.h"
#include "views/path_form.h"
#include "views/path_paint_box.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class CapturedLog : public LogSink {
public:
  void AddMessage(const char* text) override { lines.emplace_back(text); }
  bool Has(const std::string& line) const
  {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> lines;
};

// A fix that passes the default filter at the plane point, with GGA and RMC; worse than the
// default DOP limit when bad.
inline DataGPS Fix(int32_t easting, int32_t northing, bool bad = false)
{
  DataGPS record;
  record.Flags = GPS_GGA | GPS_RMC;
  record.GGA.Lat = 50;
  record.GGA.Lon = 4;
  record.GGA.Quality = 1;
  record.GGA.SatsInUse = 8;
  record.GGA.HDOP = bad ? 5.5 : 1.0;
  record.GGA.Easting = easting;
  record.GGA.Northing = northing;
  record.RMC.Lat = 50;
  record.RMC.Lon = 4;
  record.RMC.Status = 'A';
  record.RMC.Easting = easting;
  record.RMC.Northing = northing;
  return record;
}

class PathFormTest : public testing::Test {
protected:
  void SetUp() override
  {
    if (const char* zone = getenv("TZ"))
      m_previousZone = zone;
    setenv("TZ", "UTC", 1);
    tzset();
    GeoEngineInitialize();
    m_previousPrompt = SetPrompt(&prompt);
    m_previousSink = SetLogSink(&log);
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }
  void TearDown() override
  {
    form.reset();
    settings.SetStorage(nullptr);
    SetLogSink(m_previousSink);
    SetPrompt(m_previousPrompt);
    if (m_previousZone.empty())
      unsetenv("TZ");
    else
      setenv("TZ", m_previousZone.c_str(), 1);
    tzset();
  }

  TPathForm& Open()
  {
    form = std::make_unique<TPathForm>(track, settings, filter);
    form->show();
    return *form;
  }
  void Append(const std::vector<DataGPS>& records)
  {
    for (const DataGPS& record : records)
      track.Append(record);
  }
  // Loads the log as the main window does, notifying the open windows.
  bool Load(const std::string& path)
  {
    NmeaLoadPolicy policy(settings);
    const bool loaded = LoadNMEAFile(policy, track, path.c_str());
    track.NotifyChanged();
    return loaded;
  }
  // What the window shows of the paint box, in paint-box pixels from the visible rectangle's
  // top left.
  QImage Picture() const
  {
    const QRect shown = form->VisibleRect().intersected(form->PaintBox()->rect());
    return form->PaintBox()->grab(shown).toImage();
  }
  // The colour at a paint-box pixel.
  QColor ColorAt(const QImage& picture, PixelPoint pixel) const
  {
    const QRect shown = form->VisibleRect().intersected(form->PaintBox()->rect());
    return picture.pixelColor(pixel.X - shown.left(), pixel.Y - shown.top());
  }
  // The mouse moves over the paint box without a button, to a point in its pixels.
  void Hover(QPoint point) const
  {
    QMouseEvent move(QEvent::MouseMove, QPointF(point),
                     QPointF(form->PaintBox()->mapToGlobal(point)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(form->PaintBox(), &move);
  }
  PathMapping Mapping() const { return PathMapping(form->Points().ViewBounds, form->PlotRect()); }
  PixelPoint PixelOf(int record) const
  {
    return Mapping().ToPixel(RecordPoint(*track.Record(record), PathType::RMC));
  }

  ScriptedPrompt prompt;
  CapturedLog log;
  HCfgStorage storage;
  HStorageLink settings;
  FilterSettings filter;
  GPSDataArray track;
  TestFolder folder;
  std::unique_ptr<TPathForm> form;

private:
  Prompt* m_previousPrompt = nullptr;
  LogSink* m_previousSink = nullptr;
  std::string m_previousZone;
};
