// trackel-screenshots: the pictures of the README, made by the program itself on a log, at
// fixed window sizes, so that anyone can make them again after a change. Run it on Qt's
// offscreen platform (scripts/screenshots does).
//
//   trackel-screenshots OUTPUT_FOLDER LOGFILE [PATH_LOGFILE]
//
// The first layout, the satellites and the accuracy windows show LOGFILE; the path with the filter's reasons
// shows PATH_LOGFILE when given (a log with refused fixes tells more there).

#include "app/main_form.h"
#include "config/option_path.h"
#include "gps/gps_data_array.h"
#include "support/prompt.h"
#include "views/accuracy_form.h"
#include "views/path_form.h"
#include "views/satellites_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSpinBox>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr QSize kMainWindow(1400, 860);

// Nothing may wait for a click: a box is printed instead.
class PrintedPrompt : public Prompt {
public:
  void ShowErrorBox(const char* caption, const char* text) override
  {
    fprintf(stderr, "%s: %s\n", caption, text);
  }
  bool AskYesNoBox(const char* question) override
  {
    fprintf(stderr, "%s: yes\n", question);
    return true;
  }
};

void Settle()
{
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

bool Save(QWidget* widget, const std::filesystem::path& file)
{
  Settle();
  if (widget->grab().save(QString::fromStdString(file.string()), "PNG"))
    return true;
  fprintf(stderr, "trackel-screenshots: cannot write %s\n", file.c_str());
  return false;
}

// The child window of the form's type, made the only one shown, filling the main window.
template <class Form> Form* ShowAlone(TMainForm& main)
{
  Form* found = nullptr;
  for (QMdiSubWindow* child : main.MdiArea()->subWindowList()) {
    auto* form = qobject_cast<Form*>(child->widget());
    if (form != nullptr && found == nullptr) {
      found = form;
      child->showMaximized();
    }
  }
  return found;
}

bool Load(TMainForm& main, const std::string& log)
{
  return main.LoadFile(QString::fromStdString(std::filesystem::absolute(log).string()));
}

int MakePictures(const std::filesystem::path& folder, const std::string& log,
                 const std::string& pathLog)
{
  GPSDataArray track;
  TMainForm main(track);
  main.resize(kMainWindow);
  main.show();
  if (!Load(main, log))
    return 1;
  bool ok = Save(&main, folder / "first-layout.png");

  main.S1->trigger();
  if (ShowAlone<TSatellitesForm>(main) != nullptr) {
    track.SelectRecord(track.Count() / 2);
    ok = Save(&main, folder / "satellites.png") && ok;
  }
  main.A1->trigger();
  if (ShowAlone<TAccuracyForm>(main) != nullptr)
    ok = Save(&main, folder / "accuracy.png") && ok;
  if (pathLog != log && !Load(main, pathLog))
    return 1;
  if (TPathForm* path = ShowAlone<TPathForm>(main)) {
    path->btnInterval->setValue(0);
    path->chDReasons->setChecked(true);
    path->Recalculate();
    ok = Save(&main, folder / "path-reasons.png") && ok;
  }
  return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4) {
    fputs("Usage: trackel-screenshots OUTPUT_FOLDER LOGFILE [PATH_LOGFILE]\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string log = argv[2];
  const std::string pathLog = argc == 4 ? argv[3] : log;
  // Settings and program log of their own, so that no user's settings change the pictures.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "trackel-screenshots";
  std::filesystem::create_directories(scratch);
  std::filesystem::remove(scratch / "screenshots.hcfg");
  const std::string cfg = "-CFG=" + (scratch / "screenshots.hcfg").string();
  const std::string programLog = "-LOG=" + (scratch / "screenshots.log").string();
  const char* options[] = {"trackel", cfg.c_str(), programLog.c_str()};
  SetCommandLine(3, options);
  QApplication application(argc, argv);
  PrintedPrompt prompt;
  SetPrompt(&prompt);
  return MakePictures(folder, log, pathLog);
}
