#pragma once
// What the path window tests share: a window on a track of made-up fixes, with its own
// settings, a captured program log and boxes answered by a script.

#include "view_form_test.h"

#include "common/path_fixes.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"
#include "gps/filter.h"
#include "gps/geo_convert.h"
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

// A good fix at a real position, with the plane point the conversion gives it.
inline DataGPS FixAt(double lat, double lon)
{
  DataGPS record = Fix(0, 0);
  record.GGA.Lat = record.RMC.Lat = lat;
  record.GGA.Lon = record.RMC.Lon = lon;
  SetPlanePosition(lat, lon, record.GGA.Northing, record.GGA.Easting, &record.GGA.Fraction);
  SetPlanePosition(lat, lon, record.RMC.Northing, record.RMC.Easting, &record.RMC.Fraction);
  return record;
}

class PathFormTest : public ViewFormTest<TPathForm> {
protected:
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
  PathMapping Mapping() const { return form->Mapping(); }
  PixelPoint PixelOf(int record) const
  {
    return Mapping().ToPixel(RecordPoint(*track.Record(record), PathType::RMC));
  }
};
