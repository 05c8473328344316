// trackel: the desktop viewer of NMEA-0183 GPS logs.

#include "app/command_line.h"
#include "app/crash_report.h"
#include "app/main_form.h"
#include "app/message_box_prompt.h"
#include "app/program_translation.h"
#include "app/trackel_application.h"

#include "config/option_path.h"
#include "gps/gps_data_array.h"
#include "gps/live_source.h"
#include "support/prompt.h"
#include "support/text.h"

#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {

std::vector<std::string> ArgumentsAfterProgram(int argc, char** argv)
{
  return std::vector<std::string>(argv + 1, argv + argc);
}

// The log named on the command line is loaded once the window is up, as Load would load it;
// a live source is connected to.
void LoadAtStart(TMainForm& form, const std::string& logFile)
{
  if (logFile.empty())
    return;
  if (IsLiveSourceText(logFile)) {
    const QString source = QString::fromStdString(logFile);
    QTimer::singleShot(0, &form, [&form, source] { form.ConnectTo(source); });
    return;
  }
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(logFile, error);
  const QString fileName = QFile::decodeName(error ? logFile.c_str() : path.c_str());
  QTimer::singleShot(0, &form, [&form, fileName] { form.LoadFile(fileName); });
}

int RunProgram(TrackelApplication& application, const std::string& logFile)
{
  HMessageBoxPrompt prompt;
  Prompt* previousPrompt = SetPrompt(&prompt);
  GPSDataArray track;
  int result = 0;
  {
    TMainForm form(track);
    prompt.SetOwner(&form);
    form.show();
    LoadAtStart(form, logFile);
    result = application.exec();
  }
  SetPrompt(previousPrompt);
  return result;
}

} // namespace

int main(int argc, char** argv)
{
  InstallCrashHandlers();
  SetTextFailure(FatalExit);
  // A file size limit then fails a write (EFBIG) like a full disk, reported with the file
  // left as it was, instead of ending the program with the user's work.
  signal(SIGXFSZ, SIG_IGN);
  SetCommandLine(argc, argv);
  const TrackelArguments early = ParseTrackelArguments(ArgumentsAfterProgram(argc, argv));
  if (early.help) {
    fputs(TrackelUsage(), stdout);
    return 0;
  }
  if (early.version) {
    printf("trackel %s\n", TRACKEL_VERSION);
    return 0;
  }
  TrackelApplication application(argc, argv);
  const ProgramTranslation translation(QLocale::system());
  // The installed desktop entry and icon go by this id; desktops match the windows to them.
  QGuiApplication::setDesktopFileName("io.github.trackel.Trackel");
  QApplication::setWindowIcon(QIcon::fromTheme("io.github.trackel.Trackel"));
  // QApplication takes the whole locale from the environment; numbers are printed and read
  // with '.' throughout the program (the filter panel's texts, the settings, the logs).
  setlocale(LC_NUMERIC, "C");
  // Qt has taken its own options (-platform, -style, ...) out of argv by now.
  const TrackelArguments arguments = ParseTrackelArguments(ArgumentsAfterProgram(argc, argv));
  if (!arguments.error.empty()) {
    fprintf(stderr, "trackel: %s\n%s", arguments.error.c_str(), TrackelUsage());
    return 2;
  }
  return RunProgram(application, arguments.logFile);
}
