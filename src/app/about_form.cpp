#include "about_form.h"

#include "gps/geo_engine.h"

#include <QMessageBox>
#include <QtGlobal>

// The build passes TRACKEL_COMPILER and TRACKEL_BUILD_TYPE to this file alone. No build date:
// the file is not compiled again at every build, so a date here would soon be an old one.
QString AboutText()
{
  return QString("Trackel %1\n"
                 "A viewer of GPS receiver logs in NMEA-0183 format.\n\n"
                 "Build: %2, %3\n"
                 "Running with Qt %4 and PROJ %5\n\n"
                 "Licence: not yet chosen")
      .arg(TRACKEL_VERSION, TRACKEL_COMPILER, TRACKEL_BUILD_TYPE, qVersion(), GeoEngineVersion());
}

void ShowAbout(QWidget* parent)
{
  QMessageBox::about(parent, "About Trackel", AboutText());
}
