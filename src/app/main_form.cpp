/*
 * The program's main window, which builds the menus, the filter panel, the area of child views and
 * the log row, and owns the shared track's loading, live reading and reference matching. The
 * constructor builds the widgets first, then routes the program log and progress to its own
 * controls, then reads the settings file. Loads, live sessions and reference logs all replace or
 * change the track and then notify it, so the views redraw. LoadingGuard keeps the track-changing
 * commands disabled while a loader lets events through. FormClose saves the settings and hands the
 * log and progress back, and the destructor detaches the window from the track.
 */
#include "main_form.h"

#include "about_form.h"
#include "config_form.h"
#include "connect_form.h"
#include "crash_report.h"
#include "filter_panel.h"
#include "config/last_path.h"
#include "log_combo_box.h"
#include "live_session.h"
#include "long_operation_form.h"
#include "shortcuts_form.h"
#include "controls/window_placement.h"

#include "config/option_path.h"
#include "gps/filter_storage.h"
#include "gps/filter_summary.h"
#include "gps/geo_engine.h"
#include "gps/gps_data_array.h"
#include "gps/nmea_loader.h"
#include "gps/reference_match.h"
#include "gps/time_text.h"
#include "support/error.h"
#include "support/log.h"
#include "support/operation.h"
#include "support/prompt.h"
#include "views/accuracy_form.h"
#include "views/data_graph_form.h"
#include "views/list_form.h"
#include "views/path_form.h"
#include "views/satellites_form.h"
#include "views/time_zone_event.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <string>

namespace {

// Geometry used only until ReadMainSettings restores the saved placement or fits the window to the
// screen.
constexpr int kFormLeft = 473;
constexpr int kFormTop = 187;
constexpr int kFormWidth = 696;
constexpr int kFormHeight = 600;
// Rows shown when the log list drops down; the log combo box drops down as a list, not a menu.
constexpr int kLogDropDownRows = 20;
constexpr double kFirstScreenPart = 0.8; // of the screen a first start's window takes
// Passed to every load dialog in this order, so the NMEA filter is the one first selected.
constexpr const char* kLoadFilters[] = {"NMEA logs (*.nmea *.nma *.log *.txt)", "All files (*)"};

// Wall-clock milliseconds since the epoch, stored with each recent log as its time of use.
std::int64_t MillisecondsNow()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string ProgramFile()
{
  // readlink writes no terminating NUL, so one byte is left spare and the length comes from its
  // result; on failure (-1) the path is empty, which ProgramFileTime turns into false.
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The program file's time stands for its version: the build writes the file.
bool ProgramFileTime(const std::string& file, std::string& text)
{
  // False for an empty name, a failed stat or a failed local-time conversion; otherwise the
  // modification time as day-month-year and time, 19 characters, well inside the buffer.
  struct stat info{};
  std::tm local{};
  if (file.empty() || stat(file.c_str(), &info) != 0 || localtime_r(&info.st_mtime, &local) == nullptr)
    return false;
  char buffer[64];
  strftime(buffer, sizeof buffer, "%d-%m-%Y %H:%M:%S", &local);
  text = buffer;
  return true;
}

// Shows the form as a child window of the area; the child frees itself when closed.
QWidget* ShowChildWindow(QMdiArea* area, QWidget* form)
{
  // addSubWindow wraps the form in a subwindow; delete-on-close is set on that wrapper, and the
  // form itself is returned to the caller.
  QMdiSubWindow* child = area->addSubWindow(form);
  child->setAttribute(Qt::WA_DeleteOnClose);
  child->show();
  return form;
}

// The one local file of a drop (not a folder), or an empty text.
QString DroppedFile(const QMimeData* data)
{
  // Exactly one URL, and a local one: a drop of two files, or of a web link, yields an empty text
  // and is refused.
  if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile())
    return {};
  const QString fileName = data->urls().front().toLocalFile();
  return QFileInfo(fileName).isDir() ? QString() : fileName;
}

} // namespace

// Keeps Load, Clear and Exit away while a load runs: the loader lets events through during
// its progress updates, and these would change the track under it.
class TMainForm::LoadingGuard {
public:
  // The flag and the menu state are set in the constructor and cleared in the destructor, so every
  // way out of the load scope re-enables the six commands.
  explicit LoadingGuard(TMainForm& form) : m_form(form) { Set(true); }
  ~LoadingGuard() { Set(false); }
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
  void Set(bool loading)
  {
    m_form.m_loading = loading;
    for (QAction* action : {m_form.mnuLoad, m_form.mnuClear, m_form.mnuConnect, m_form.mnuLoadReference,
                            m_form.mnuClearReference, m_form.mnuExit})
      action->setEnabled(!loading);
  }
  TMainForm& m_form;
};

// Order matters: BuildWindow must create the log combo before StartServices makes it the log sink,
// and StartServices sets the settings file name before LoadSettings reads it.
TMainForm::TMainForm(GPSDataArray& track, QWidget* parent)
    : QMainWindow(parent), m_track(track), m_progressForm(std::make_unique<THLongOperationForm>())
{
  BuildWindow();
  m_track.SetFilter(&m_filter);
  m_track.SubscribeChanged(BindMethod<&TMainForm::ShowCurrentReason>(this));
  m_track.SubscribeFilter(BindMethod<&TMainForm::ShowCurrentReason>(this));
  m_track.SubscribeSelect(BindMethod<&TMainForm::CurrentRecordSelected>(this));
  m_wndFilter->SetRolledUp(true);
  GeoEngineInitialize();
  StartServices();
  LogMessage("Starting...");
  m_settings.SetKeyPath("IDE");
  m_settings.SetStorage(&m_cfg);
  // Another program on the same settings file keeps its recent logs too.
  m_settings.SetOnMerge([this](HConfigItem& file) {
    // The other file's recent list is merged into this window's settings item, keeping at most
    // kRecentFiles entries, and the menu is shown again.
    MergeRecentFilesInto(*m_settings.KeyItem(), file, kRecentFiles);
    ShowRecentFiles();
  });
  // Loaded before KeepDamagedSettings, whose check depends on this load's outcome, and before
  // ReadMainSettings uses the values.
  m_cfg.LoadSettings();
  KeepDamagedSettings();
  ReadMainSettings();
  LogMessage("OK");
}

// Settings that cannot be read are the user's all the same: they are moved aside before
// anything could write over them, and the user is told once, where they are.
void TMainForm::KeepDamagedSettings()
{
  if (!m_cfg.Damaged())
    return;
  const std::string file = m_cfg.FullPath();
  const std::string reason = m_cfg.LoadError();
  // Either the file was moved aside and the user is told where the copy is, or it stayed put and
  // the settings will not be saved over it.
  if (m_cfg.KeepDamagedFile())
    ShowError("Error reading config.\nFile: %s\nError: %s\nThe program starts with the default "
              "settings; the damaged file is kept as %s",
              file.c_str(), reason.c_str(), m_cfg.DamagedCopy().c_str());
  else
    ShowError("Error reading config.\nFile: %s\nError: %s\nThe file cannot be moved aside (%s), "
              "so the settings will not be saved over it",
              file.c_str(), reason.c_str(), ErrorText(kErrCurrent));
}

TMainForm::~TMainForm()
{
  // The live session stops while the track is still attached, so it appends nothing after the
  // subscriptions go.
  EndLiveSession();
  // False when FormClose already stopped the services, so the sinks are not restored twice.
  if (m_servicesRunning)
    StopServices();
  m_settings.SetStorage(nullptr);
  // Each subscription is removed with the same bound method it was added with.
  m_track.UnsubscribeChanged(BindMethod<&TMainForm::ShowCurrentReason>(this));
  m_track.UnsubscribeFilter(BindMethod<&TMainForm::ShowCurrentReason>(this));
  m_track.UnsubscribeSelect(BindMethod<&TMainForm::CurrentRecordSelected>(this));
  // m_filter is a member of this window and is destroyed with it, so the track must not keep
  // pointing at it.
  m_track.SetFilter(nullptr);
  m_track.SetReferenceTrack(nullptr); // the reference log goes with the window
}

void TMainForm::BuildWindow()
{
  setWindowTitle("Trackel");
  setAcceptDrops(true);
  move(kFormLeft, kFormTop);
  resize(kFormWidth, kFormHeight);
  // With neither automatic load nor save, the settings file is read only in the constructor and
  // written only by SaveMainSettings.
  m_cfg.SetAutoSave(false);
  m_cfg.SetAutoLoad(false);
  m_cfg.SetFileName("Trackel.hcfg");

  auto* central = new QWidget(this);
  m_wndFilter = new HFilterPanel(central);
  m_mdiArea = new QMdiArea(central);
  m_cbLog = new HLogComboBox(central);
  // Messages are accepted, the newest is selected, and each is also written to the file;
  // StartServices replaces this file name with LogFilePath().
  m_cbLog->SetOptions(acbLog | acbIndexOnLast | acbFileLog);
  m_cbLog->SetLogFile("Trackel.log");
  m_cbLog->setMaxVisibleItems(kLogDropDownRows);
  m_cbLog->setFrame(false);
  m_cbLog->setFocusPolicy(Qt::NoFocus);
  connect(m_wndFilter, &HFilterPanel::Refilter, this, &TMainForm::btnRefilterClick);

  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_wndFilter);
  layout->addWidget(m_mdiArea, 1);
  // Right of the log: why the filter would pass or reject the current record, set by
  // ShowCurrentReason.
  m_lbReason = new QLabel(central);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(m_cbLog, 1);
  statusRow->addWidget(m_lbReason);
  layout->addLayout(statusRow);
  setCentralWidget(central);
  BuildMenu();
}

void TMainForm::BuildMenu()
{
  QMenu* files = menuBar()->addMenu("&F Files");
  mnuFiles = files;
  mnuLoad = files->addAction("&L Load...", QKeySequence("Ctrl+O"), this, &TMainForm::mnuLoadClick);
  mnuClear = files->addAction("&C Clear", this, &TMainForm::mnuClearClick);
  files->addSeparator();
  mnuConnect = files->addAction("&N Connect...", QKeySequence("Ctrl+K"), this, &TMainForm::mnuConnectClick);
  mnuConnect->setToolTip("Read a receiver while it runs: a serial port, TCP, UDP or gpsd");
  mnuDisconnect = files->addAction("&D Disconnect", this, &TMainForm::mnuDisconnectClick);
  // Enabled only once ConnectTo has started a session.
  mnuDisconnect->setEnabled(false);
  files->addSeparator();
  mnuLoadReference = files->addAction("&R Load reference...", this, &TMainForm::mnuLoadReferenceClick);
  mnuClearReference = files->addAction("Clear reference", this, &TMainForm::mnuClearReferenceClick);
  mnuInterpolateReference = files->addAction("Interpolate reference");
  mnuInterpolateReference->setCheckable(true);
  mnuInterpolateReference->setToolTip("Between the two reference epochs around a record, when they "
                                      "lie at most two intervals apart");
  // Writes the choice to the settings and, with a reference loaded, matches it again;
  // ReadMainSettings blocks this signal while it sets the check from the settings.
  connect(mnuInterpolateReference, &QAction::toggled, this, [this](bool interpolate) {
    m_settings.WriteBool("Reference/Interpolate", interpolate);
    if (m_referenceLog)
      MatchReferenceLog();
  });
  // The separator returned here marks where BuildRecentMenu puts the recent logs, between the
  // reference commands and Options.
  BuildRecentMenu(files->addSeparator());
  mnuConfig = files->addAction("&F Options...", QKeySequence("F9"), this, &TMainForm::mnuConfigClick);
  mnuSaveCfg = files->addAction("&S Save configuration...", QKeySequence("Shift+F9"), this, &TMainForm::mnuSaveCfgClick);
  files->addSeparator();
  // Closing the window goes through closeEvent, which may refuse.
  mnuExit = files->addAction("&X Exit", QKeySequence("Alt+X"), this, &QWidget::close);

  QMenu* window = menuBar()->addMenu("&Window");
  QMenu* newWindow = window->addMenu("New window");
  T1 = newWindow->addAction("Table", QKeySequence("Ctrl+T"), this, &TMainForm::NewTableWindow);
  G1 = newWindow->addAction("Graph", QKeySequence("Ctrl+G"), this, &TMainForm::NewGraphWindow);
  P1 = newWindow->addAction("Path", QKeySequence("Ctrl+P"), this, &TMainForm::NewPathWindow);
  S1 = newWindow->addAction("Satellites", QKeySequence("Ctrl+Shift+L"), this, &TMainForm::NewSatellitesWindow);
  A1 = newWindow->addAction("Accuracy", this, &TMainForm::NewAccuracyWindow);
  window->addSeparator();
  Tile1 = window->addAction("Tile", m_mdiArea, &QMdiArea::tileSubWindows);
  Cascade1 = window->addAction("Cascade", m_mdiArea, &QMdiArea::cascadeSubWindows);
  ArrangeAll1 = window->addAction("Arrange All", this, &TMainForm::ArrangeIcons);
  N3 = window->addAction("Next", QKeySequence("F6"), m_mdiArea, &QMdiArea::activateNextSubWindow);
  Previous1 = window->addAction("Previous", QKeySequence("Shift+F6"), m_mdiArea, &QMdiArea::activatePreviousSubWindow);
  window->addSeparator();
  // The subwindow deletes itself on close, since ShowChildWindow set delete-on-close.
  Hide1 = window->addAction("Close", QKeySequence("Ctrl+W"), this, [this] {
    if (QMdiSubWindow* child = m_mdiArea->activeSubWindow())
      child->close();
  });
  mnuWindow = window;
  // The window list is rebuilt each time the menu opens, so it always matches the open children.
  connect(window, &QMenu::aboutToShow, this, &TMainForm::ListChildWindows);

  QMenu* help = menuBar()->addMenu("&Help");
  // The desktop's keys for a list of shortcuts and for help; About has none.
  mnuShortcuts = help->addAction("Keyboard shortcuts", this, &TMainForm::mnuShortcutsClick);
  // setShortcuts replaces any key given before with Ctrl+? and F1.
  mnuShortcuts->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Question), QKeySequence(Qt::Key_F1)});
  mnuAbout = help->addAction("About Trackel", this, &TMainForm::mnuAboutClick);
}

QWidget* TMainForm::NewAccuracyWindow()
{
  return ShowChildWindow(m_mdiArea, new TAccuracyForm(m_track, m_settings));
}

QWidget* TMainForm::NewTableWindow()
{
  return ShowChildWindow(m_mdiArea, new TListForm(m_track, m_settings));
}

QWidget* TMainForm::NewGraphWindow()
{
  return ShowChildWindow(m_mdiArea, new TDataGraphForm(m_track, m_settings, m_filter));
}

QWidget* TMainForm::NewSatellitesWindow()
{
  auto* form = new TSatellitesForm(m_track, m_settings);
  // While a receiver is read, a new satellites window shows its newest epochs.
  if (m_live && m_live->IsRunning())
    form->SetLive(true);
  return ShowChildWindow(m_mdiArea, form);
}

QWidget* TMainForm::NewPathWindow()
{
  return ShowChildWindow(m_mdiArea, new TPathForm(m_track, m_settings, m_filter));
}

// Every child window, whatever its kind, by its caption.
void TMainForm::ListChildWindows()
{
  // Items and the separator from the previous opening are deleted before the current children are
  // listed.
  for (QAction* item : mnuWindowList)
    delete item;
  mnuWindowList.clear();
  const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList();
  if (children.isEmpty())
    return;
  mnuWindowList.push_back(mnuWindow->addSeparator());
  for (int i = 0; i < children.size(); ++i) {
    QMdiSubWindow* child = children[i];
    QAction* item = mnuWindow->addAction(QString("&%1 %2").arg(i + 1).arg(child->windowTitle()));
    item->setCheckable(true);
    item->setChecked(child == m_mdiArea->activeSubWindow());
    // With the child as the context object, Qt drops this connection when the child is destroyed.
    connect(item, &QAction::triggered, child, [this, child] { m_mdiArea->setActiveSubWindow(child); });
    mnuWindowList.push_back(item);
  }
}

void TMainForm::OpenFirstLayout()
{
  // Only when the option is on (default true) and no child window is open, so existing views are
  // never doubled.
  if (!m_settings.ReadBool("OpenViewsOnLoad", true) || !m_mdiArea->subWindowList().isEmpty())
    return;
  NewTableWindow();
  NewGraphWindow();
  NewPathWindow();
  m_mdiArea->tileSubWindows();
}

// The recent logs' items, after a separator of their own, stand before the given one; all are
// hidden until there are logs. The separator is the last of mnuRecent.
void TMainForm::BuildRecentMenu(QAction* before)
{
  // The separator is inserted first, so it stands above the recent items, yet it is stored last in
  // mnuRecent; items 0..kRecentFiles-1 map to list positions.
  auto* separator = new QAction(mnuFiles);
  separator->setSeparator(true);
  mnuFiles->insertAction(before, separator);
  for (int i = 0; i < kRecentFiles; ++i) {
    auto* item = new QAction(mnuFiles);
    connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
    mnuFiles->insertAction(before, item);
    mnuRecent.push_back(item);
  }
  mnuRecent.push_back(separator);
  ShowRecentFiles();
}

void TMainForm::ShowRecentFiles()
{
  // With two logs stored, items 0 and 1 read "&1 path" and "&2 path", the rest are hidden, and the
  // separator shows.
  const std::vector<std::string> files = RecentFiles();
  for (int i = 0; i < kRecentFiles; ++i) {
    const bool used = i < static_cast<int>(files.size());
    mnuRecent[i]->setVisible(used);
    if (used)
      mnuRecent[i]->setText(QString("&%1 %2").arg(i + 1).arg(QFile::decodeName(files[i].c_str())));
  }
  mnuRecent.back()->setVisible(!files.empty());
}

std::vector<RecentFile> TMainForm::RecentFileList() const
{
  HConfigItem* settings = m_settings.KeyItem();
  // No settings item yields an empty list, which hides every recent item.
  return settings != nullptr ? ReadRecentFiles(*settings, kRecentFiles) : std::vector<RecentFile>();
}

std::vector<std::string> TMainForm::RecentFiles() const
{
  std::vector<std::string> paths;
  for (RecentFile& file : RecentFileList())
    paths.push_back(std::move(file.path));
  return paths;
}

void TMainForm::WriteRecentFiles(const std::vector<RecentFile>& files)
{
  // Without a settings item nothing is written, but the menu is still refreshed.
  if (HConfigItem* settings = m_settings.KeyItem())
    ::WriteRecentFiles(*settings, files, kRecentFiles);
  ShowRecentFiles();
}

void TMainForm::RememberRecentFile(const std::string& path)
{
  std::vector<RecentFile> files = RecentFileList();
  // The path is added with the current time, and the list is kept at most kRecentFiles long.
  AddRecentFile(files, path, MillisecondsNow(), kRecentFiles);
  WriteRecentFiles(files);
}

void TMainForm::OpenRecentFile(int position)
{
  // The list is read again at click time, so an out-of-range position is ignored rather than
  // trusted.
  std::vector<RecentFile> files = RecentFileList();
  if (position < 0 || position >= static_cast<int>(files.size()))
    return;
  const std::string path = files[position].path;
  // An existing file is loaded, and a kept load remembers it again; a missing one is removed from
  // the stored list.
  if (QFileInfo::exists(QFile::decodeName(path.c_str()))) {
    LoadFile(QFile::decodeName(path.c_str()));
    return;
  }
  files.erase(files.begin() + position);
  WriteRecentFiles(files);
  ShowError("The file no longer exists; it is taken off the recent files.\nFile: %s", path.c_str());
}

// Minimised children in a row along the bottom of the area, wrapping upwards.
void TMainForm::ArrangeIcons()
{
  // Example with a viewport 600 wide and icons 160 by 30: icons go at x 0, 160, 320 on the bottom
  // row; the fourth, 480+160 > 600, wraps to x 0 one row up. The x > 0 check lets an icon wider
  // than the area stand alone.
  const QSize area = m_mdiArea->viewport()->size();
  int x = 0;
  int y = area.height();
  for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
    if (!child->isMinimized())
      continue;
    const QSize icon = child->size();
    if (x > 0 && x + icon.width() > area.width()) {
      x = 0;
      y -= icon.height();
    }
    child->move(x, y - icon.height());
    x += icon.width();
  }
}

void TMainForm::StartServices()
{
  // Each previous sink is kept so StopServices can put it back.
  m_previousLogSink = SetLogSink(m_cbLog);
  ProgramPeriod();
  ProgramOperation();
  m_previousProgressSink = SetProgressSink(m_progressForm.get());
  m_cfg.SetFileName(SettingsFilePath());
  m_cbLog->SetLogFile(LogFilePath());
  // The file log asks this window for its file name each time, so it follows later changes of
  // m_cbLog's file.
  m_previousNameSource = SetFileLogNameSource([this] { return m_cbLog->LogFile(); });
  SetCrashReportFile(m_cbLog->LogFile());
  m_servicesRunning = true;
  LogProgramLines();
}

void TMainForm::LogProgramLines()
{
  const std::string line(42, '-');
  const std::string program = ProgramFile();
  LogMessage("%s", line.c_str());
  LogMessage("Programm: %s", program.c_str());
  std::string version;
  if (ProgramFileTime(program, version))
    LogMessage("Vesion: %s", version.c_str());
  else
    LogMessage("Version: Error getting programm version!");
  LogMessage("%s", line.c_str());
}

void TMainForm::StopServices()
{
  // Logged while the combo box is still the log sink, just before the previous sink is restored.
  LogMessage("Shutting down...");
  SetLogSink(m_previousLogSink);
  SetProgressSink(m_previousProgressSink);
  FreeProgramOperation();
  SetFileLogNameSource(std::move(m_previousNameSource));
  // Cleared so that closeEvent and the destructor do not stop the services twice.
  m_servicesRunning = false;
}

void TMainForm::ReadMainSettings()
{
  // Without a stored placement, the window takes kFirstScreenPart of the screen.
  if (!RestoreFormPlacement(m_settings.SubItem("Window"), this))
    FitFormToScreen(this, kFirstScreenPart);
  m_filter = ReadFilterSettings(m_settings);
  m_wndFilter->ShowSettings(m_filter);
  // Blocks the toggled handler, which would write the setting back and match a reference again.
  const QSignalBlocker blocker(mnuInterpolateReference);
  mnuInterpolateReference->setChecked(m_settings.ReadBool("Reference/Interpolate", false));
  ShowRecentFiles();
  ApplyTimeZoneOption();
}

bool TMainForm::SaveMainSettings(bool interactive)
{
  if (interactive && !AskYesNo("Save configuration?"))
    return false;
  // Placement and filter go into the settings items before the file is written; a write failure is
  // shown with its file name.
  SaveFormPlacement(m_settings.SubItem("Window"), this);
  WriteFilterSettings(m_settings, m_filter);
  if (m_cfg.SaveSettings())
    return true;
  ShowError("Error storing config.\nFile: %s\nError: %s", m_cfg.FileName().c_str(), ErrorText(kErrCurrent));
  return false;
}

std::unique_ptr<QFileDialog> TMainForm::NewLoadDialog()
{
  const QString folder = QFile::decodeName(LastPathFolder(m_settings).c_str());
  auto dialog = std::make_unique<QFileDialog>(this, "Select input file...", folder);
  // One existing file only; a typed name that does not exist is not accepted.
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({kLoadFilters[0], kLoadFilters[1]});
  return dialog;
}

void TMainForm::mnuLoadClick()
{
  const std::unique_ptr<QFileDialog> dialog = NewLoadDialog();
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
    LoadFile(dialog->selectedFiles().front());
}

bool TMainForm::LoadFile(const QString& fileName)
{
  // Rejects a second load started by events the running loader lets through, such as a drop or a
  // recent item.
  if (m_loading)
    return false;
  const std::string path = QFile::encodeName(fileName).toStdString();
  // Remembered before loading, so a failed load still opens the next dialog in this folder.
  RememberLastPath(m_settings, path);
  // The live session and the reference both belong to the track being replaced, so they end first.
  EndLiveSession();
  DropReference();
  bool loaded = false;
  LoadCounts counts;
  {
    LoadingGuard guard(*this);
    NmeaLoadPolicy policy(m_settings);
    loaded = LoadNMEAFile(policy, m_track, path.c_str(), &counts);
  }
  setWindowTitle("Trackel");
  // A file that is not NMEA loads without error but must not pass for an empty log.
  const bool kept = loaded && (m_track.Count() > 0 || counts.Aborted);
  if (kept)
    ShowLoaded(fileName, path, counts);
  else if (loaded)
    ShowError("%s", NoRecordsText(path.c_str(), counts).c_str());
  else
    ShowError("Error loading input file.\nFile: %s\nError: %s", path.c_str(), ErrorText(kErrCurrent));
  // Notified on every outcome, since a failed load may already have changed the track.
  m_track.NotifyChanged();
  if (kept) {
    OpenFirstLayout();
    // Said after whatever the views say, so that the log list shows the load's outcome.
    LogMessage("%s", FilterSummary(m_track, m_filter).c_str());
    if (counts.UndatedDay)
      LogMessage("%s", UndatedDayText(*counts.UndatedDay).c_str());
    if (MostLinesRefused(counts))
      LogMessage("%s", RefusedLinesText(counts).c_str());
  }
  return kept;
}

// Only kept loads name the file in the title and enter the recent list.
void TMainForm::ShowLoaded(const QString& fileName, const std::string& path, const LoadCounts& counts)
{
  setWindowTitle(QString(counts.Aborted ? "Trackel: [%1] (load aborted)" : "Trackel: [%1]").arg(fileName));
  RememberRecentFile(path);
}

void TMainForm::mnuClearClick()
{
  // Clearing during a load would change the track under the loader.
  if (m_loading)
    return;
  EndLiveSession();
  DropReference();
  m_track.Clear();
  m_track.NotifyChanged();
}

void TMainForm::mnuConnectClick()
{
  if (const std::optional<QString> source = TConnectForm::Execute(m_settings, this))
    ConnectTo(*source);
}

bool TMainForm::ConnectTo(const QString& sourceText)
{
  if (m_loading)
    return false;
  // The text is parsed before the running session is ended, so a mistyped source leaves it
  // running.
  const std::optional<LiveSource> source = ParseLiveSource(sourceText.toStdString());
  if (!source) {
    ShowError("Not a live source: %s\nSources are serial:DEVICE?baud=RATE, tcp://HOST:PORT, "
              "udp://:PORT and gpsd://HOST:PORT",
              sourceText.toLocal8Bit().constData());
    return false;
  }
  EndLiveSession();
  m_live = std::make_unique<TLiveSession>(*source, m_track, m_settings, m_filter);
  // The signals are connected before Start so that nothing the session announces after starting is
  // missed.
  connect(m_live.get(), &TLiveSession::StatusChanged, this, &TMainForm::ShowLiveStatus);
  connect(m_live.get(), &TLiveSession::Appended, this, &TMainForm::LiveRecordsAppended);
  connect(m_live.get(), &TLiveSession::Failed, this, &TMainForm::LiveSourceFailed);
  // Records come from the event loop only: the track stays as it was if the source fails.
  if (!m_live->Start(ReadLiveRecording(m_settings))) {
    // Copied, since Error() refers into m_live, which EndLiveSession destroys.
    const std::string why = m_live->Error();
    EndLiveSession();
    ShowError("%s", why.c_str());
    return false;
  }
  // The reference is dropped and the track cleared only after the source opened, so a failed
  // connect leaves the loaded log as it was.
  DropReference();
  m_track.Clear();
  m_track.NotifyChanged();
  LogMessage("Live source %s", source->Text.c_str());
  setWindowTitle(QString("Trackel: [%1] (live)").arg(sourceText));
  mnuDisconnect->setEnabled(true);
  ShowLiveStatus();
  return true;
}

void TMainForm::mnuDisconnectClick()
{
  if (!m_live || !m_live->IsRunning())
    return;
  // m_live is kept after Stop, so the status line still shows the session's final counts.
  m_live->Stop();
  mnuDisconnect->setEnabled(false);
  setWindowTitle(windowTitle().replace(" (live)", ""));
  ShowLiveStatus();
  LogMessage("%s", FilterSummary(m_track, m_filter).c_str());
}

void TMainForm::LiveSourceFailed()
{
  mnuDisconnect->setEnabled(false);
  setWindowTitle("Trackel");
  ShowLiveStatus();
  // m_live is not reset here, so its error text is still there to show.
  ShowError("%s", m_live->Error().c_str());
}

void TMainForm::EndLiveSession()
{
  if (!m_live)
    return;
  m_live->Stop();
  m_live.reset();
  mnuDisconnect->setEnabled(false);
  // The status bar is hidden only if the live label was ever made, which happens on the first
  // ShowLiveStatus.
  if (m_lbLive != nullptr)
    statusBar()->hide();
}

void TMainForm::ShowLiveStatus()
{
  if (m_lbLive == nullptr) {
    // Made on first use; statusBar() creates the bar itself on first call.
    m_lbLive = new QLabel(this);
    // Its text changes a few times a second: the status bar keeps its layout meanwhile.
    m_lbLive->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusBar()->addWidget(m_lbLive, 1);
  }
  m_lbLive->setText(m_live ? m_live->StatusText() : QString());
  statusBar()->show();
}

// The first epochs open the views, as a load does; the satellites window too, as a receiver
// being watched is judged by them. The status line follows on its own tick, not per epoch.
void TMainForm::LiveRecordsAppended(int first)
{
  // first is 0 only for the first records of an empty track, which ConnectTo cleared; views open
  // only if none are open and the option is on.
  if (first == 0 && m_settings.ReadBool("OpenViewsOnLoad", true) && m_mdiArea->subWindowList().isEmpty()) {
    OpenFirstLayout();
    NewSatellitesWindow();
    // Tiled again so the satellites window, added after OpenFirstLayout tiled, gets its place too.
    m_mdiArea->tileSubWindows();
  }
}

void TMainForm::mnuLoadReferenceClick()
{
  const std::unique_ptr<QFileDialog> dialog = NewLoadDialog();
  dialog->setWindowTitle("Select reference file...");
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
    LoadReferenceFile(dialog->selectedFiles().front());
}

bool TMainForm::LoadReferenceFile(const QString& fileName)
{
  if (m_loading)
    return false;
  const std::string path = QFile::encodeName(fileName).toStdString();
  RememberLastPath(m_settings, path);
  // Loaded into an array of its own: on failure the current reference and the track are left
  // untouched.
  auto reference = std::make_unique<GPSDataArray>();
  LoadCounts counts;
  bool loaded = false;
  {
    LoadingGuard guard(*this);
    NmeaLoadPolicy policy(m_settings);
    // A reference of GGA alone names no day: it takes the track's, so that their times meet.
    if (const std::optional<NMEADate> day = FirstRecordDay(m_track))
      policy.SetUndatedLogDay(*day);
    loaded = LoadNMEAFile(policy, *reference, path.c_str(), &counts);
  }
  if (!loaded)
    ShowError("Error loading reference file.\nFile: %s\nError: %s", path.c_str(), ErrorText(kErrCurrent));
  else if (reference->Count() == 0)
    ShowError("%s", NoRecordsText(path.c_str(), counts).c_str());
  if (!loaded || reference->Count() == 0)
    return false;
  // Set before the move frees any old reference, so the track never points at a freed array.
  m_track.SetReferenceTrack(reference.get()); // before the one it points at goes
  m_referenceLog = std::move(reference);
  LogMessage("Reference: %s", path.c_str());
  MatchReferenceLog();
  return true;
}

void TMainForm::MatchReferenceLog()
{
  // The interpolation choice comes from the menu's check state, which ReadMainSettings set from
  // the settings.
  const MatchOptions options{mnuInterpolateReference->isChecked(), std::nullopt};
  m_track.SetReference(MatchReference(m_track, *m_referenceLog, options));
  const ReferenceMatch& match = *m_track.Reference();
  LogMessage("Reference: %d records matched, %d unmatched", match.Matched, match.Unmatched);
  m_track.NotifyChanged();
  // A note from the match is both logged and shown to the user.
  if (!match.Note.empty()) {
    LogMessage("%s", match.Note.c_str());
    ShowError("%s", match.Note.c_str());
  }
}

void TMainForm::mnuClearReferenceClick()
{
  if (m_loading || !m_referenceLog)
    return;
  DropReference();
  m_track.NotifyChanged();
}

void TMainForm::DropReference()
{
  // The match is cleared, then the pointer, then the log freed; callers notify the track
  // themselves.
  m_track.ClearReference();
  m_track.SetReferenceTrack(nullptr);
  m_referenceLog.reset();
}

void TMainForm::mnuConfigClick()
{
  if (TConfigForm::Execute(m_settings, this))
    ApplyTimeZoneOption();
}

void TMainForm::ApplyTimeZoneOption()
{
  const TimeZoneShown zone =
      m_settings.ReadBool("LocalTimes", false) ? TimeZoneShown::Local : TimeZoneShown::Utc;
  // Unchanged zone: the children get no event.
  if (zone == DisplayZone())
    return;
  SetDisplayZone(zone);
  for (QMdiSubWindow* child : m_mdiArea->subWindowList()) {
    QEvent changed(TimeZoneChangeEvent());
    // Sent synchronously to each child's own form, not to its subwindow frame.
    QCoreApplication::sendEvent(child->widget(), &changed);
  }
}

void TMainForm::mnuSaveCfgClick()
{
  SaveMainSettings(true);
}

// Applied values are kept for the views and written by the next save; the panel's text is not.
void TMainForm::btnRefilterClick()
{
  // Only the applied values reach the views, the live counts and the next save.
  m_filter = m_wndFilter->ShownSettings();
  LogMessage("%s", FilterSummary(m_track, m_filter).c_str());
  if (m_live)
    m_live->Recount();
  m_track.NotifyFilterChanged();
}

void TMainForm::mnuShortcutsClick()
{
  // Made once as a child of this window and reused on later calls.
  if (m_shortcutsForm == nullptr)
    m_shortcutsForm = new TShortcutsForm(*menuBar(), this);
  m_shortcutsForm->show();
  m_shortcutsForm->raise();
  m_shortcutsForm->activateWindow();
}

void TMainForm::mnuAboutClick()
{
  ShowAbout(this);
}

void TMainForm::ShowCurrentReason()
{
  const int current = m_track.CurrentRecord();
  const DataGPS* record = m_track.Record(current);
  // With no current record the verdict is default-made; otherwise the record is judged together
  // with the record before it.
  const FilterVerdict verdict = record != nullptr
                                    ? CheckRecord(*record, m_filter, m_track.Record(current - 1))
                                    : FilterVerdict{};
  m_lbReason->setText(QString::fromStdString(FilterReasonText(verdict)));
}

bool TMainForm::FormCloseQuery()
{
  // Asks only when the AskQuit option is on, as it is by default.
  return !m_settings.ReadBool("AskQuit", true) || AskYesNo("Terminate programm?");
}

void TMainForm::FormClose()
{
  EndLiveSession();
  LogMessage("Save cfg...");
  // Saved without asking when Autosave is on, as by default.
  if (m_settings.ReadBool("Autosave", true))
    SaveMainSettings(false);
  LogMessage("Shutdown programm...");
  // Detached before the services stop, so nothing written to the settings after the save reaches
  // the file.
  m_settings.SetStorage(nullptr);
  StopServices();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
  // After FormClose the services are stopped, and the window closes without asking again.
  if (!m_servicesRunning) {
    event->accept();
    return;
  }
  if (m_loading || !FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Children close first, so that what they store is in the settings the close saves.
  m_mdiArea->closeAllSubWindows();
  // A child still visible refused to close, so the whole close is cancelled and nothing is saved.
  const auto children = m_mdiArea->subWindowList();
  if (std::any_of(children.begin(), children.end(), [](const QWidget* child) { return child->isVisible(); })) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
  // Accepting only a single local file and refusing during a load lets the cursor show a refused
  // drop.
  if (!m_loading && !DroppedFile(event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
  const QString fileName = DroppedFile(event->mimeData());
  if (m_loading || fileName.isEmpty())
    return;
  event->acceptProposedAction();
  // Loaded once the drop has finished, so the source application is not kept waiting.
  QTimer::singleShot(0, this, [this, fileName] { LoadFile(fileName); });
}
