#include "sats_picture.h"

#include "config/file_bytes.h"
#include "support/error.h"
#include "support/log.h"
#include "views/sky/sky_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// Qt's own warnings (a missing runtime folder...) are program log lines, not output.
void LogQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
  LogMessage("Qt: %s", message.toLocal8Bit().constData());
}

// Text needs a Qt Gui application for its fonts. The offscreen platform draws without a
// display, so the batch tool runs on a server or in a terminal.
class OffscreenApplication {
public:
  OffscreenApplication()
      : m_previousHandler(qInstallMessageHandler(LogQtMessage)), m_application(m_argc, m_argv.data())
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

bool WriteSatellitesPicture(const GPSDataArray& track, int index, const std::string& path, int width,
                            int height)
{
  const OffscreenApplication application;
  const QImage picture =
      SkyPainter(QSize(width, height), QGuiApplication::font()).Picture(SkySceneOf(track, index));
  QByteArray png;
  QBuffer buffer(&png);
  const bool encoded = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG");
  if (!encoded)
    SetErrorText("the picture could not be encoded as PNG");
  if (encoded && WriteOutputFile(path.c_str(), std::string_view(png.constData(), static_cast<size_t>(png.size()))))
    return true;
  fprintf(stderr, "Error save data\nFile: %s\nError: %s\n", path.c_str(), ErrorText(kErrCurrent));
  return false;
}
