/*
 * Drives a TMainForm through the MainFormTest fixture, whose Start, StartWith, Close, prompt,
 * track, folder and settings-path helpers build each window and record the boxes it would show.
 * Tests are grouped by fixture alias into start, load, filter, close and menu suites. Each checks
 * outward effects: the log combo box and log file, the caption, the track's count and
 * notifications, the settings file on disk and the MDI child windows. Several tests call
 * window.reset() and then Start() again, to prove that what one window saved is what the next one
 * reads.
 */
#include "app_test_util.h"

#include "app/filter_panel.h"
#include "app/log_combo_box.h"

#include "config/storage_link.h"
#include "gps/time_text.h"
#include "support/program_folder.h"
#include "controls/value_graph.h"
#include "views/data_graph_form.h"
#include "views/list_form.h"
#include "views/path_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

// Copies every entry of the log combo box in display order, so tests can compare whole sequences
// rather than single items.
std::vector<std::string> LogItems(const TMainForm& form)
{
  std::vector<std::string> items;
  for (int i = 0; i < form.LogControl()->count(); ++i)
    items.push_back(form.LogControl()->itemText(i).toStdString());
  return items;
}

// True only when a log line equals text exactly; a line that merely contains text does not match.
bool HasItem(const TMainForm& form, const std::string& text)
{
  const auto items = LogItems(form);
  return std::find(items.begin(), items.end(), text) != items.end();
}

// Counts the track's notifications.
struct NotificationCounter {
  // Bound with BindMethod to a track subscription; each call adds one, so a test can count the
  // notifications a single action caused.
  void Changed() { ++changed; }
  void Filtered() { ++filtered; }
  // Both counts start at zero, so a fresh counter reports only calls made after it subscribed.
  int changed = 0;
  int filtered = 0;
};

using MainFormStartTest = MainFormTest;

// With no settings file, the filter panel shows its defaults as the panel formats them (two
// decimals for DOP and speed, whole numbers for distances), and the log holds a six-line banner
// with its last line selected.
TEST_F(MainFormStartTest, FirstStartShowsTheDefaultsAndLogsTheProgramLines)
{
  TMainForm& form = Start();
  const HFilterPanel& panel = *form.FilterPanel();
  EXPECT_EQ(panel.edtDOPMin->text(), "4.90");
  EXPECT_EQ(panel.edtMoveDiff->text(), "10");
  EXPECT_EQ(panel.edtMaxSpeedInc->text(), "1.50");
  EXPECT_EQ(panel.edtMovePrevDiff->text(), "10");
  EXPECT_TRUE(panel.chMove->isChecked());
  EXPECT_FALSE(panel.chMaxSpeedInc->isChecked());
  EXPECT_FALSE(panel.chMaxPrevDiff->isChecked());
  EXPECT_TRUE(panel.IsRolledUp());
  EXPECT_EQ(form.windowTitle(), "Trackel");

  // The banner's separator is 42 dashes, above and below the program and version lines.
  const std::string line(42, '-');
  const std::vector<std::string> items = LogItems(form);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], line);
  EXPECT_EQ(items[1], "Programm: " + std::string(ProgramFolder()) + "test_app");
  // Only the prefix is fixed because the version text that follows varies; rfind at position 0 is
  // a starts-with test.
  EXPECT_EQ(items[2].rfind("Vesion: ", 0), 0u) << items[2];
  EXPECT_EQ(items[3], line);
  EXPECT_EQ(items[4], "Starting...");
  EXPECT_EQ(items[5], "OK");
  EXPECT_EQ(form.LogControl()->currentIndex(), 5);

  const std::string log = LogText();
  // The log file opens with its column header line, checked as a prefix.
  EXPECT_EQ(log.rfind("DATE TIME / HINST / ERROR : <MESSAGE>\n", 0), 0u);
  EXPECT_NE(log.find(": Starting...\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "nothing is written at start";
}

// Damaged settings start the defaults, are moved aside before anything could write over them
// and are reported once, with where they are kept.
TEST_F(MainFormStartTest, DamagedSettingsAreKeptAsideAndReportedOnce)
{
  // Thirty bytes with embedded NULs; the explicit length stops the string constructor from ending
  // at the first NUL.
  const std::string garbage("TreE\x08\0\0\0RTSm0002 and then some", 30);
  std::ofstream(SettingsPath(), std::ios::binary) << garbage;
  TMainForm& form = Start();
  EXPECT_EQ(form.FilterPanel()->edtDOPMin->text(), "4.90");
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(prompt.errors[0], "Error...|Error reading config.\nFile: " + SettingsPath() +
                                  "\nError: Not a settings file\nThe program starts with the default "
                                  "settings; the damaged file is kept as " + SettingsPath() + ".damaged");
  // The copy holds exactly the bytes written, so the damaged file was moved aside, not rewritten.
  EXPECT_EQ(FileText(SettingsPath() + ".damaged"), garbage);

  form.FilterPanel()->edtDOPMin->setText("7.50");
  form.btnRefilterClick();
  ASSERT_TRUE(Close()); // AskQuit and Autosave default to on
  // After the save on close, the .damaged copy is unchanged and no second error box appeared, so
  // the save went to the normal path only.
  EXPECT_EQ(FileText(SettingsPath() + ".damaged"), garbage);
  EXPECT_EQ(prompt.errors.size(), 1u);

  // Restarting reads the file the close just saved: it holds the applied 7.50 rather than the
  // defaults and raises no error.
  window.reset();
  TMainForm& again = Start();
  EXPECT_EQ(again.FilterPanel()->edtDOPMin->text(), "7.50");
  EXPECT_EQ(prompt.errors.size(), 1u);
}

// A FIFO at the settings path gives no error at start, but the save on close refuses it as not a
// regular file and leaves the FIFO in place.
TEST_F(MainFormStartTest, SettingsNamingAPipeAreNeverReplaced)
{
  // mkfifo returns 0 on success; the assertion stops the test if the pipe could not be made.
  ASSERT_EQ(mkfifo(SettingsPath().c_str(), 0600), 0);
  Start();
  EXPECT_TRUE(prompt.errors.empty());
  ASSERT_TRUE(Close());
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(prompt.errors[0],
            "Error...|Error storing config.\nFile: " + SettingsPath() + "\nError: Not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(SettingsPath()));
}

// -CFG= with a bare file name resolves against the program folder, and the option is matched in
// either case, as the second start with -cfg shows.
TEST_F(MainFormStartTest, RelativeCfgOptionReadsAndWritesThatFileInTheProgramFolder)
{
  // The process id makes the name unique, so runs that share the program folder do not read each
  // other's file.
  const std::string name = "other-" + std::to_string(getpid()) + ".hcfg";
  const std::string path = std::string(ProgramFolder()) + name;
  {
    TMainForm& form = StartWith("-CFG=" + name);
    form.FilterPanel()->edtDOPMin->setText("2.25");
    form.btnRefilterClick();
    ASSERT_TRUE(Close());
  }
  EXPECT_TRUE(std::filesystem::exists(path));
  // Only the named file was written; the default settings path stays absent.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  TMainForm& again = StartWith("-cfg=" + name);
  EXPECT_EQ(again.FilterPanel()->edtDOPMin->text(), "2.25");
  // The file sits in the program folder, not in folder, so the test removes it itself.
  std::remove(path.c_str());
}

using MainFormLoadTest = MainFormTest;

// Loading a sample log puts its path in the caption and logs the item and line counts to both the
// combo box and the log file. It also stores the log's folder, with a trailing slash, as LastPath.
TEST_F(MainFormLoadTest, LoadingARealLogSetsTheCaptionLogsAndNotifies)
{
  TMainForm& form = Start();
  NotificationCounter counter;
  track.SubscribeChanged(BindMethod<&NotificationCounter::Changed>(&counter));
  const std::string path = NmeaLog("haicom-305N.log");

  ASSERT_TRUE(form.LoadFile(QString::fromStdString(path)));
  EXPECT_EQ(track.Count(), 74);
  EXPECT_EQ(form.windowTitle(), QString::fromStdString("Trackel: [" + path + "]"));
  EXPECT_TRUE(HasItem(form, "Loaded 74 items from 325 lines"));
  EXPECT_NE(LogText().find(": Loaded 74 items from 325 lines\n"), std::string::npos);
  EXPECT_EQ(counter.changed, 2); // the loader's clear, then the command's end
  EXPECT_EQ(form.Settings().ReadString("LastPath", ""), std::string(TRACKEL_NMEA_LOG_DIR) + "/");
  EXPECT_TRUE(form.mnuLoad->isEnabled());
  EXPECT_TRUE(prompt.errors.empty());
  // Unsubscribing before counter goes out of scope leaves the track no binding to it after the
  // test.
  track.UnsubscribeChanged(BindMethod<&NotificationCounter::Changed>(&counter));
}

// A logger that writes GGA alone: its records are good, and the filter's summary follows the
// load and every Filter in the log, whose newest line the window shows.
TEST_F(MainFormLoadTest, TheFilterSummaryFollowsTheLoadAndEveryFilter)
{
  TMainForm& form = Start();
  const std::string log = folder.File("gga-only.nmea");
  // Two GGA sentences one second apart with fix quality 1 and HDOP 2.25, which is below the
  // default limit of 4.90, so both records pass.
  std::ofstream(log) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n"
                        "$GPGGA,105154,5050.4130,N,00420.8270,E,1,04,2.25,109.44,M,,M,,*5C\n";
  // The log names no date: the day it is shown on is the options' chosen one, said last.
  form.Settings().WriteBool("UndatedUseDate", true);
  // Both settings are written before LoadFile because the chosen day is applied while the log is
  // read.
  form.Settings().WriteString("UndatedDate", "2019-03-12");
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(log)));
  const HLogComboBox& lines = *form.LogControl();
  // The summary is second to last because the undated-day notice follows it as the newest line.
  EXPECT_EQ(lines.itemText(lines.count() - 2), "Good 2 of 2: no fix 0, DOP 0, GGA/RMC 0");
  EXPECT_EQ(lines.currentText(), "No date in the log: shown on 12-03-2019");
  // Record 1 is the second sentence: its time 105154 on the chosen day gives 12-03-2019 10:51:54.
  EXPECT_EQ(TimeText(track.Record(1)->Time), "12-03-2019 10:51:54");

  // With the limit at 2, both records' 2.25 exceed it, so the summary reads Good 0 of 2 with DOP 2
  // and becomes the current line again.
  form.FilterPanel()->edtDOPMin->setText("2");
  form.FilterPanel()->btnRefilter->click();
  EXPECT_EQ(form.LogControl()->currentText(), "Good 0 of 2: no fix 0, DOP 2, GGA/RMC 0");
}

// A failed load returns false, keeps the records already loaded and shows one error box with the
// file name followed by the system error text.
TEST_F(MainFormLoadTest, MissingFileShowsTheErrorBoxAndKeepsTheTrack)
{
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(NmeaLog("telit-he910.log"))));
  const int loaded = track.Count();
  ASSERT_GT(loaded, 0);

  EXPECT_FALSE(form.LoadFile("/nonexistent-folder/x.log"));
  const std::string text = "Error loading input file.\nFile: /nonexistent-folder/x.log\nError: No such file or directory";
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(prompt.errors[0], "Error...|" + text);
  // The earlier load's records remain, so a failed open empties nothing.
  EXPECT_EQ(track.Count(), loaded);
  EXPECT_EQ(form.windowTitle(), "Trackel");
  // The box's text also reaches the log, so the file line is found among the log items.
  EXPECT_TRUE(HasItem(form, "File: /nonexistent-folder/x.log")) << "every error shown is logged";
}

// A file that is not NMEA opens but gives no record: one box says what was read, the track is
// left empty, and no view opens for it nor does it join the recent files.
TEST_F(MainFormLoadTest, AFileWithoutRecordsShowsWhyAndOpensNoView)
{
  const std::string binary = folder.File("receiver.ubx");
  // The length of 7 keeps the embedded NUL in the written bytes, and the single newline splits
  // them into the 2 lines the message counts.
  std::ofstream(binary, std::ios::binary) << std::string("\xb5\x62\x01\x07\0\n\x03", 7);
  // In the expected message, bytes that are not printable are written as \x escapes in the quoted
  // first refused line.
  const std::string message = "No NMEA sentences in " + binary +
                              ": 2 lines read, 2 refused (first refused: \\xB5b\\x01\\x07\\x00)";
  TMainForm& form = Start();
  form.show();
  // The refusal is both an error box and the current log line, and no child window, caption or
  // recent-file entry follows from it.
  EXPECT_FALSE(form.LoadFile(QString::fromStdString(binary)));
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"Error...|" + message});
  EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(form.windowTitle(), "Trackel");
  EXPECT_TRUE(form.RecentFiles().empty());
  EXPECT_EQ(form.LogControl()->currentText().toStdString(), message);

  // Unlike a missing file, a readable file without records, loaded after a good log, leaves the
  // track at 0 and adds a second error box.
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  EXPECT_FALSE(form.LoadFile(QString::fromStdString(binary)));
  EXPECT_EQ(track.Count(), 0);
  EXPECT_EQ(prompt.errors.size(), 2u);
}

// A log that keeps records but is mostly refused says so after the filter's summary and the
// first views, as the line the window shows.
TEST_F(MainFormLoadTest, AMostlyRefusedLogSaysSoLast)
{
  const std::string log = folder.File("mostly-junk.nmea");
  // One good GGA and two junk lines: 2 of the 3 lines are refused, yet the single record keeps the
  // load a success.
  std::ofstream(log) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n"
                        "junk 1\njunk 2\n";
  TMainForm& form = Start();
  form.show();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(log)));
  EXPECT_EQ(track.Count(), 1);
  // The three child windows are the table, graph and path views that the first load lays out.
  EXPECT_EQ(form.MdiArea()->subWindowList().size(), 3);
  EXPECT_TRUE(prompt.errors.empty());
  EXPECT_TRUE(HasItem(form, "Good 1 of 1: no fix 0, DOP 0, GGA/RMC 0"));
  // The refusal note, not the filter summary, is the current line, and it is also the last one.
  EXPECT_EQ(form.LogControl()->currentText(), "2 of 3 lines refused (first refused: junk 1)");
  EXPECT_EQ(form.LogControl()->currentIndex(), form.LogControl()->count() - 1);
}

// Clear empties the track, but the caption still names the last file loaded.
TEST_F(MainFormLoadTest, ClearEmptiesTheTrackAndKeepsTheCaption)
{
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  const QString caption = form.windowTitle();
  form.mnuClear->trigger();
  EXPECT_EQ(track.Count(), 0);
  EXPECT_EQ(form.windowTitle(), caption);
}

// A directory URL is refused at drag-enter, so no drop can follow.
TEST_F(MainFormLoadTest, AFolderIsNotTakenAsADrop)
{
  TMainForm& form = Start();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(TRACKEL_NMEA_LOG_DIR)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(MainFormLoadTest, DroppingALogFileLoadsIt)
{
  TMainForm& form = Start();
  const std::string path = NmeaLog("haicom-305N.log");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  EXPECT_EQ(track.Count(), 0) << "the load waits until the drop is over";
  // processEvents runs the load that the drop handler only queued.
  QCoreApplication::processEvents();
  EXPECT_EQ(track.Count(), 74);
  EXPECT_EQ(form.windowTitle(), QString::fromStdString("Trackel: [" + path + "]"));
}

using MainFormFilterTest = MainFormTest;

// Refilter copies the panel into Filter() and notifies the track's filter subscribers once,
// writing nothing to disk. A later save stores the filter last applied, not text edited since.
TEST_F(MainFormFilterTest, FilterAppliesThePanelAndSaveStoresOnlyWhatWasApplied)
{
  TMainForm& form = Start();
  NotificationCounter counter;
  track.SubscribeFilter(BindMethod<&NotificationCounter::Filtered>(&counter));
  HFilterPanel& panel = *form.FilterPanel();
  panel.edtDOPMin->setText("3.5");
  panel.edtMaxSpeedInc->setText("2.75");
  panel.edtMoveDiff->setText("25");
  panel.chMaxPrevDiff->setChecked(true);
  panel.btnRefilter->click();
  EXPECT_EQ(counter.filtered, 1);
  EXPECT_DOUBLE_EQ(form.Filter().MaxDOP, 3.5);
  EXPECT_EQ(form.Filter().MaxMoveDiff, 25);
  EXPECT_TRUE(form.Filter().CheckPrevDiff);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "Filter writes nothing";

  panel.edtDOPMin->setText("9.99"); // edited, not applied
  ASSERT_TRUE(form.SaveMainSettings(false));
  window.reset();
  TMainForm& again = Start();
  // The restored 3.50 shows that the applied value was saved and reformatted to two decimals on
  // start, not the 9.99 left in the edit.
  EXPECT_EQ(again.FilterPanel()->edtDOPMin->text(), "3.50");
  EXPECT_EQ(again.FilterPanel()->edtMaxSpeedInc->text(), "2.75");
  EXPECT_EQ(again.FilterPanel()->edtMoveDiff->text(), "25");
  EXPECT_TRUE(again.FilterPanel()->chMaxPrevDiff->isChecked());
  track.UnsubscribeFilter(BindMethod<&NotificationCounter::Filtered>(&counter));
}

// Each text yields its leading number: empty or non-numeric text gives 0, "12abc" gives 12, a
// leading space is skipped, a comma ends the number so "1,5" gives 1, and the integer field
// truncates " 2.5" to 2.
TEST_F(MainFormFilterTest, TextThatIsNotANumberAppliesAsZero)
{
  const struct {
    const char* text;
    double number;
    int32_t integer;
  } cases[] = {{"abc", 0, 0}, {"", 0, 0}, {"12abc", 12, 12}, {" 2.5", 2.5, 2}, {"-7", -7, -7}, {"1,5", 1, 1}};
  TMainForm& form = Start();
  HFilterPanel& panel = *form.FilterPanel();
  // The same text goes to the double DOP field and the integer previous-difference field, so both
  // parsers are checked in one pass.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    panel.edtDOPMin->setText(c.text);
    panel.edtMovePrevDiff->setText(c.text);
    form.btnRefilterClick();
    EXPECT_DOUBLE_EQ(form.Filter().MaxDOP, c.number);
    EXPECT_EQ(form.Filter().MaxPrevDiff, c.integer);
  }
}

using MainFormCloseTest = MainFormTest;

// Each row sets AskQuit and Autosave and queues the answer to the quit question. It then checks
// whether the window closed, whether it asked, and whether a settings file exists afterwards.
TEST_F(MainFormCloseTest, AskQuitAndAutosaveDecideTheClose)
{
  const struct {
    bool askQuit;
    bool autosave;
    bool answer;
    bool closes;
    bool asked;
    bool saved;
  } cases[] = {
      {true, true, false, false, true, false},
      {true, true, true, true, true, true},
      {false, true, true, true, false, true},
      {false, false, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "AskQuit " << c.askQuit << ", Autosave " << c.autosave << ", answer " << c.answer);
    // Removing the file first means its existence after Close depends only on this row's save.
    std::filesystem::remove(SettingsPath());
    prompt.questions.clear();
    prompt.answers = {c.answer};
    TMainForm& form = Start();
    // Both flags are written after Start, so this window's close reads them.
    form.Settings().WriteBool("AskQuit", c.askQuit);
    form.Settings().WriteBool("Autosave", c.autosave);
    EXPECT_EQ(Close(), c.closes);
    EXPECT_EQ(prompt.questions, c.asked ? std::vector<std::string>{"Terminate programm?"} : std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::exists(SettingsPath()), c.saved);
    window.reset();
  }
}

// Close logs Save cfg, Shutdown programm and Shutting down in that order, and then logging stops:
// a later LogMessage reaches neither the combo box nor the log file.
TEST_F(MainFormCloseTest, CloseLogsTheShutdownInOrderAndStopsLogging)
{
  TMainForm& form = Start();
  ASSERT_TRUE(Close());
  const std::string log = LogText();
  const size_t save = log.find(": Save cfg...\n");
  const size_t shutdown = log.find(": Shutdown programm...\n");
  const size_t down = log.find(": Shutting down...\n");
  // If save or shutdown were missing, find returns npos, the largest size_t, and the ordered
  // checks below fail.
  ASSERT_NE(down, std::string::npos);
  EXPECT_LT(save, shutdown);
  EXPECT_LT(shutdown, down);
  const int items = form.LogControl()->count();
  LogMessage("after shutdown");
  EXPECT_EQ(form.LogControl()->count(), items);
  EXPECT_EQ(LogText(), log);
}

// A settings path beneath a regular file cannot be created. Save configuration asks first and does
// nothing on No; on Yes it reports the system error and leaves the blocking file as it was.
TEST_F(MainFormCloseTest, SaveConfigurationAsksAndReportsAFailure)
{
  const std::string blocker = folder.File("not-a-folder");
  std::ofstream(blocker) << "x";
  TMainForm& form = StartWith("-CFG=" + blocker + "/Trackel.hcfg");

  prompt.answers = {false};
  form.mnuSaveCfg->trigger();
  EXPECT_EQ(prompt.questions, std::vector<std::string>{"Save configuration?"});
  EXPECT_TRUE(prompt.errors.empty());

  prompt.answers = {true};
  form.mnuSaveCfg->trigger();
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_EQ(prompt.errors[0],
            "Error...|Error storing config.\nFile: " + blocker + "/Trackel.hcfg\nError: Not a directory");
  EXPECT_EQ(FileText(blocker), "x");
}

// Position and size saved by SaveMainSettings are applied on the next start.
TEST_F(MainFormCloseTest, PlacementIsSavedAndRestored)
{
  TMainForm& form = Start();
  form.move(40, 30);
  form.resize(640, 480);
  ASSERT_TRUE(form.SaveMainSettings(false));
  window.reset();
  TMainForm& again = Start();
  EXPECT_EQ(again.pos(), QPoint(40, 30));
  EXPECT_EQ(again.size(), QSize(640, 480));
}

using MainFormMenuTest = MainFormTest;

// Checks each menu action's caption with its & mnemonic, its shortcut and its enabled state, then
// the three top-level menus in order.
TEST_F(MainFormMenuTest, MenuHasTheCaptionsAndShortcuts)
{
  TMainForm& form = Start();
  const struct {
    QAction* action;
    const char* caption;
    const char* shortcut;
    bool enabled;
  } items[] = {
      {form.mnuLoad, "&L Load...", "Ctrl+O", true},
      {form.mnuClear, "&C Clear", "", true},
      {form.mnuConfig, "&F Options...", "F9", true},
      {form.mnuSaveCfg, "&S Save configuration...", "Shift+F9", true},
      {form.mnuExit, "&X Exit", "Alt+X", true},
      {form.T1, "Table", "Ctrl+T", true},
      {form.G1, "Graph", "Ctrl+G", true},
      {form.P1, "Path", "Ctrl+P", true},
      {form.S1, "Satellites", "Ctrl+Shift+L", true},
      {form.Tile1, "Tile", "", true},
      {form.Cascade1, "Cascade", "", true},
      {form.ArrangeAll1, "Arrange All", "", true},
      {form.N3, "Next", "F6", true},
      {form.Previous1, "Previous", "Shift+F6", true},
      {form.Hide1, "Close", "Ctrl+W", true},
      {form.mnuShortcuts, "Keyboard shortcuts", "Ctrl+?", true},
      {form.mnuAbout, "About Trackel", "", true},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.caption);
    EXPECT_EQ(item.action->text(), item.caption);
    // An empty shortcut string makes an empty QKeySequence, which matches actions that have no
    // shortcut.
    EXPECT_EQ(item.action->shortcut(), QKeySequence(item.shortcut));
    EXPECT_EQ(item.action->isEnabled(), item.enabled);
  }
  const QList<QAction*> menus = form.menuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text(), "&F Files");
  EXPECT_EQ(menus[1]->text(), "&Window");
  EXPECT_EQ(menus[2]->text(), "&Help");
}

// The satellites window's shortcut takes no key sequence of the desktop's standard actions.
TEST_F(MainFormMenuTest, SatellitesShortcutClashesWithNoStandardKey)
{
  TMainForm& form = Start();
  // Walks the StandardKey values from HelpContents through Cancel and checks that no binding of
  // any of them equals the S1 shortcut on this platform.
  for (int key = QKeySequence::HelpContents; key <= QKeySequence::Cancel; ++key)
    EXPECT_FALSE(QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(key))
                     .contains(form.S1->shortcut()))
        << "standard key " << key;
}

// Close with no child windows neither fails nor asks anything.
TEST_F(MainFormMenuTest, CloseWithoutChildWindowsDoesNothing)
{
  TMainForm& form = Start();
  form.Hide1->trigger();
  EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(MainFormMenuTest, CloseEndsTheActiveChildWindow)
{
  TMainForm& form = Start();
  form.show();
  auto* child = form.MdiArea()->addSubWindow(new QWidget);
  // WA_DeleteOnClose makes the closed child leave subWindowList, which the check below relies on.
  child->setAttribute(Qt::WA_DeleteOnClose);
  child->show();
  form.MdiArea()->setActiveSubWindow(child);
  form.Hide1->trigger();
  EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

// Arrange All lines minimised children up along the viewport's bottom edge, left to right in
// creation order, and leaves the normal child as it is.
TEST_F(MainFormMenuTest, ArrangeAllLinesMinimisedChildrenUpAlongTheBottom)
{
  TMainForm& form = Start();
  form.show();
  QMdiArea& area = *form.MdiArea();
  std::vector<QMdiSubWindow*> children;
  for (int i = 0; i < 3; ++i) {
    children.push_back(area.addSubWindow(new QWidget));
    children.back()->show();
  }
  children[0]->showMinimized();
  children[2]->showMinimized();
  children[0]->move(100, 50);
  // The third child is moved left of the first, so an order taken from positions would put it
  // first; the check expects creation order instead.
  children[2]->move(10, 10);
  form.ArrangeAll1->trigger();

  const int bottom = area.viewport()->height();
  // QRect's bottom is height minus one, hence bottom - 1 for a child resting on the viewport's
  // lower edge.
  EXPECT_EQ(children[0]->geometry().bottomLeft(), QPoint(0, bottom - 1));
  EXPECT_EQ(children[2]->geometry().bottomLeft(), QPoint(children[0]->width(), bottom - 1));
  EXPECT_FALSE(children[1]->isMinimized());
}

// The first load of a session with no child window open lays out a table, a graph and a path
// side by side; later loads leave the windows as the user arranged them.
TEST_F(MainFormLoadTest, FirstLoadOpensTableGraphAndPathTiled)
{
  // The first load opens the table, graph and path views in that order, with no two geometries
  // overlapping. After one is closed, the next load opens nothing new, leaving two.
  TMainForm& form = Start();
  form.show();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  const QList<QMdiSubWindow*> children = form.MdiArea()->subWindowList();
  ASSERT_EQ(children.size(), 3);
  EXPECT_NE(qobject_cast<TListForm*>(children[0]->widget()), nullptr);
  auto* graph = qobject_cast<TDataGraphForm*>(children[1]->widget());
  ASSERT_NE(graph, nullptr);
  EXPECT_NE(qobject_cast<TPathForm*>(children[2]->widget()), nullptr);
  EXPECT_GT(graph->graph->ValueCount(), 0) << "the graph shows a value at once";
  // Each unordered pair is checked once: (0,1), (0,2) and (1,2).
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j)
      EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry())) << i << "," << j;
  }
  children[2]->close();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(NmeaLog("nmea-rtk.log"))));
  EXPECT_EQ(form.MdiArea()->subWindowList().size(), 2);
}

// With OpenViewsOnLoad off, a load opens no child window.
TEST_F(MainFormLoadTest, TheFirstLayoutIsAnOption)
{
  TMainForm& form = Start();
  form.Settings().WriteBool("OpenViewsOnLoad", false);
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(NmeaLog("haicom-305N.log"))));
  EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
}

// The load dialog lists the NMEA extensions before the catch-all filter and accepts a single
// existing file.
TEST_F(MainFormLoadTest, LoadDialogOffersNmeaLogsFirstThenAllFiles)
{
  TMainForm& form = Start();
  const std::unique_ptr<QFileDialog> dialog = form.NewLoadDialog();
  EXPECT_EQ(dialog->nameFilters(),
            (QStringList{"NMEA logs (*.nmea *.nma *.log *.txt)", "All files (*)"}));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->windowTitle(), "Select input file...");
}

// The File menu lists the last eight logs loaded, newest first, kept in the settings; a log
// that is gone is taken off the list with a message.
TEST_F(MainFormLoadTest, RecentFilesListTheLastEightLogs)
{
  // Nine loads into an eight-entry list drop logs[0], and loading logs[5] again moves it to the
  // front instead of adding it twice.
  TMainForm& form = Start();
  std::vector<std::string> logs;
  for (int i = 0; i < 9; ++i) {
    logs.push_back(folder.File("log" + std::to_string(i) + ".nmea"));
    std::ofstream(logs.back()) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n";
    ASSERT_TRUE(form.LoadFile(QString::fromStdString(logs.back())));
  }
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(logs[5]))); // again: to the top
  const std::vector<std::string> expected = {logs[5], logs[8], logs[7], logs[6],
                                             logs[4], logs[3], logs[2], logs[1]};
  EXPECT_EQ(form.RecentFiles(), expected);
  ASSERT_EQ(form.mnuRecent.size(), 9u); // eight items and their separator
  EXPECT_TRUE(form.mnuRecent[0]->isVisible());
  EXPECT_EQ(form.mnuRecent[0]->text(), QString::fromStdString("&1 " + logs[5]));
  EXPECT_EQ(form.mnuRecent[7]->text(), QString::fromStdString("&8 " + logs[1]));

  // logs[8] is now the second entry; triggering it after deleting the file shows one error naming
  // the file and removes it, so the eighth slot hides.
  std::remove(logs[8].c_str());
  form.mnuRecent[1]->trigger();
  ASSERT_EQ(prompt.errors.size(), 1u);
  EXPECT_NE(prompt.errors[0].find(logs[8]), std::string::npos);
  EXPECT_EQ(form.RecentFiles().size(), 7u);
  EXPECT_FALSE(form.mnuRecent[7]->isVisible());
  form.mnuRecent[1]->trigger(); // now logs[7]
  EXPECT_EQ(form.windowTitle(), QString::fromStdString("Trackel: [" + logs[7] + "]"));

  // The shortened list of seven, headed by the just reopened logs[7], is what the saved settings
  // restore.
  ASSERT_TRUE(form.SaveMainSettings(false));
  window.reset();
  TMainForm& again = Start();
  EXPECT_EQ(again.RecentFiles().front(), logs[7]);
  EXPECT_EQ(again.RecentFiles().size(), 7u);
  EXPECT_TRUE(again.mnuRecent[6]->isVisible());
}

// Two windows on one settings file: whichever saves last, the logs either opened stay listed,
// newest first.
TEST_F(MainFormLoadTest, TwoWindowsOnOneSettingsFileKeepTheRecentLogsOfBoth)
{
  std::vector<std::string> logs;
  for (const char* name : {"a.nmea", "b.nmea", "c.nmea"}) {
    logs.push_back(folder.File(name));
    std::ofstream(logs.back()) << "$GPGGA,105153,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,*5F\n";
  }
  TMainForm& first = Start();
  GPSDataArray otherTrack;
  auto second = std::make_unique<TMainForm>(otherTrack);
  const auto open = [](TMainForm& form, const std::string& log) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // opened at distinct times
    return form.LoadFile(QString::fromStdString(log));
  };
  ASSERT_TRUE(open(first, logs[0]));
  ASSERT_TRUE(open(*second, logs[1]));
  ASSERT_TRUE(open(first, logs[2]));
  // second saves first, yet after first saves, first's list also has logs[1], which only second
  // opened: a save merges the file's list with the window's own, newest first.
  ASSERT_TRUE(second->SaveMainSettings(false));
  ASSERT_TRUE(first.SaveMainSettings(false));
  EXPECT_EQ(first.RecentFiles(), (std::vector<std::string>{logs[2], logs[1], logs[0]}));
  // Both windows are destroyed and a fresh start reads the merged list from the file.
  second.reset();
  window.reset();
  EXPECT_EQ(Start().RecentFiles(), (std::vector<std::string>{logs[2], logs[1], logs[0]}));
}

// The Window menu lists every open child window by its caption, the active one checked.
TEST_F(MainFormMenuTest, WindowMenuListsTheOpenChildWindows)
{
  // aboutToShow rebuilds mnuWindowList from the children: numbered captions with & mnemonics, only
  // the active one checked, and one separator.
  TMainForm& form = Start();
  form.show();
  form.T1->trigger();
  form.G1->trigger();
  auto* other = form.MdiArea()->addSubWindow(new QWidget);
  other->setWindowTitle("Another view");
  other->show();
  // Index 1 is the data graph, so the middle entry should be the only checked one.
  form.MdiArea()->setActiveSubWindow(form.MdiArea()->subWindowList()[1]);
  emit form.mnuWindow->aboutToShow();
  std::vector<std::string> names;
  std::vector<bool> checked;
  for (QAction* item : form.mnuWindowList) {
    if (item->isSeparator())
      continue;
    names.push_back(item->text().toStdString());
    checked.push_back(item->isChecked());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"&1 GPS data list", "&2 Data graph", "&3 Another view"}));
  EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
  // The last entry is Another view, and triggering it activates that child.
  form.mnuWindowList.back()->trigger();
  EXPECT_EQ(form.MdiArea()->activeSubWindow(), other);
  emit form.mnuWindow->aboutToShow(); // the list is rebuilt, not added to
  // Three children plus the separator make four; appending instead of rebuilding would give eight.
  EXPECT_EQ(form.mnuWindowList.size(), 4u);
}

// With no saved placement, the window takes about 80% of the primary screen's available width and
// height, within 2 pixels, and lies wholly inside it.
TEST_F(MainFormStartTest, FirstStartTakesMostOfTheScreenThenWhereTheUserLeftIt)
{
  TMainForm& form = Start();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_NEAR(form.width(), screen.width() * 0.8, 2);
  EXPECT_NEAR(form.height(), screen.height() * 0.8, 2);
  EXPECT_TRUE(screen.contains(form.geometry()));
}

} // namespace
