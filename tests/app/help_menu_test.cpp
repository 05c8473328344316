// The Help menu: the keyboard shortcuts of every window, read from the menus and the windows'
// key tables, and the About box.

#include "app_test_util.h"

#include "app/about_form.h"
#include "app/shortcuts_form.h"
#include "gps/geo_engine.h"
#include "views/satellites_form_keys.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// The cases show three rules: a leading "&" with a letter and a space is dropped whole, an "&"
// inside a word loses only the mark, and "&&" becomes one literal "&".
TEST(PlainMenuTextTest, DropsTheAccessKeyMarks)
{
  const struct {
    const char* caption;
    const char* plain;
  } cases[] = {
      {"&L Load...", "Load..."}, // the access letter before the name goes too
      {"&Window", "Window"},     // a letter of the name stays
      {"Dow&n", "Down"},         {"Fish && Chips", "Fish & Chips"},
      {"&& more", "& more"},     {"Table", "Table"},
  };
  // Streaming the caption names the failing case, since every case reports from the same line.
  for (const auto& c : cases)
    EXPECT_EQ(PlainMenuText(c.caption), c.plain) << c.caption;
}

using HelpMenuTest = MainFormTest;

// All three fields must match together, so the right keys under another window or action do not
// count.
bool HasRow(const std::vector<ShortcutRow>& rows, const ShortcutRow& wanted)
{
  return std::ranges::any_of(rows, [&](const ShortcutRow& row) {
    return row.Window == wanted.Window && row.Keys == wanted.Keys && row.Action == wanted.Action;
  });
}

TEST_F(HelpMenuTest, ShortcutsComeFromTheMenusActionsAndTheWindowsKeyTables)
{
  TMainForm& form = Start();
  const std::vector<ShortcutRow> rows = ShortcutRows(*form.menuBar());
  EXPECT_TRUE(HasRow(rows, {"Main window", "Ctrl+O", "Files > Load..."}));
  EXPECT_TRUE(HasRow(rows, {"Main window", "Ctrl+Shift+L", "Window > New window > Satellites"}));
  // Two shortcuts of one action share a single row, joined by ", ".
  EXPECT_TRUE(HasRow(rows, {"Main window", "Ctrl+?, F1", "Help > Keyboard shortcuts"}));
  EXPECT_TRUE(HasRow(rows, {"Path window", "+", "Zoom in"}));
  // Files > Clear starts without a shortcut, so no row names it until the end of this test gives
  // it one.
  EXPECT_FALSE(std::ranges::any_of(rows, [](const ShortcutRow& row) {
    return row.Action.contains("Clear");
  })) << "an item without a shortcut is no row";
  // The satellites window's rows must equal kSatellitesFormKeys entry for entry and in the same
  // order, because QStringList equality compares order.
  QStringList satellites;
  for (const ShortcutRow& row : rows) {
    if (row.Window == "Satellites window")
      satellites << row.Action;
  }
  QStringList listed;
  for (const KeyHelp& key : kSatellitesFormKeys)
    listed << key.Text;
  EXPECT_EQ(satellites, listed);

  // A shortcut changed or added in the menus is what the table shows.
  form.mnuClear->setShortcut(QKeySequence("Ctrl+Shift+Del"));
  // ShortcutRows is called again, so it reads the menus as they are at call time.
  EXPECT_TRUE(
      HasRow(ShortcutRows(*form.menuBar()), {"Main window", "Ctrl+Shift+Del", "Files > Clear"}));
}

TEST_F(HelpMenuTest, TheShortcutKeyShowsOneDialogWithTheTable)
{
  TMainForm& form = Start();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(form.ShortcutsForm(), nullptr);
  // The key click only reaches the shortcut once the window is active, hence the wait above;
  // Ctrl+? arrives as Key_Question with Control.
  QTest::keyClick(&form, Qt::Key_Question, Qt::ControlModifier);
  TShortcutsForm* dialog = form.ShortcutsForm();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  const std::vector<ShortcutRow> rows = ShortcutRows(*form.menuBar());
  const QTableWidget& table = *dialog->Table();
  // The table has one row per ShortcutRow in the same order, and row 0 fixes the column order
  // Window, Keys, Action.
  ASSERT_EQ(table.rowCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(table.item(0, 0)->text(), rows[0].Window);
  EXPECT_EQ(table.item(0, 1)->text(), rows[0].Keys);
  EXPECT_EQ(table.item(0, 2)->text(), rows[0].Action);
  dialog->close();
  form.mnuShortcuts->trigger();
  // The pointer stays the same after close, so closing must leave the dialog object alive for
  // reuse.
  EXPECT_EQ(form.ShortcutsForm(), dialog) << "shown again, not made again";
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(HelpMenuTest, AboutNamesTheVersionBuildLicenceAndLibraries)
{
  TMainForm& form = Start();
  EXPECT_TRUE(form.mnuAbout->shortcuts().isEmpty());
  QString shown;
  // The About box is modal and blocks inside trigger, so a zero-delay timer reads it from the
  // box's own event loop; without accept, trigger would not return.
  QTimer::singleShot(0, &form, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->windowTitle() + "|" + box->text();
    box->accept();
  });
  form.mnuAbout->trigger();
  // The title and the text are joined with "|" so one string carries both; TRACKEL_VERSION is
  // spliced in by literal concatenation.
  EXPECT_TRUE(shown.startsWith("About Trackel|Trackel " TRACKEL_VERSION "\n"))
      << shown.toStdString();
  // section('|', 1) keeps everything after the first "|", which must equal AboutText exactly.
  EXPECT_EQ(shown.section('|', 1), AboutText());
  const QString version =
      QString("Running with Qt %1 and PROJ %2\n").arg(qVersion(), GeoEngineVersion());
  EXPECT_TRUE(shown.contains(version)) << shown.toStdString();
  // The build line needs a non-space start, text up to a comma, then ", " and one non-space word.
  EXPECT_TRUE(shown.contains(QRegularExpression("\nBuild: \\S[^,\n]*, \\S+\n")))
      << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("\nLicence: not yet chosen"));
}

} // namespace
