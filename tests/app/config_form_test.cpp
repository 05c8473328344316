/*
 * Tests the configuration dialog on a settings tree held by an HCfgStorage under the key path
 * "IDE": which boxes it shows checked on empty settings, that OK writes the boxes, the chosen day
 * and the window placement while Cancel writes none of them, and, through the main window's
 * command, that turning off the option for sentences without checksum makes a reload of such a log
 * keep nothing.
 */
#include "app_test_util.h"

#include "app/config_form.h"
#include "app/log_combo_box.h"

#include "config/storage_link.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

class ConfigFormTest : public testing::Test {
protected:
  // The link needs its key path and storage before any form reads or writes through it.
  void SetUp() override
  {
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }

  HCfgStorage storage;
  HStorageLink settings;
};

TEST_F(ConfigFormTest, EmptySettingsShowEveryBoxCheckedButCrcErrors)
{
  TConfigForm form(settings);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Configuration...");
  EXPECT_EQ(form.pages->tabText(0), "&1 Programm");
  EXPECT_TRUE(form.chAutosave->isChecked());
  EXPECT_TRUE(form.chSaveViewPos->isChecked());
  EXPECT_TRUE(form.chAskQuit->isChecked());
  EXPECT_TRUE(form.chProcessWOCRC->isChecked());
  EXPECT_FALSE(form.chProcessCRCErr->isChecked());
  EXPECT_TRUE(form.chLogUnkCmd->isChecked());
  // Opening the form on empty settings writes missing keys back with their defaults, so the key
  // exists though OK was never pressed.
  EXPECT_NE(settings.KeyItem()->FindItem("ProcessCRCErr"), nullptr) << "a missing key gets its default";
}

TEST_F(ConfigFormTest, OkWritesTheBoxesAndThePlacement)
{
  {
    TConfigForm form(settings);
    form.show();
    form.chAskQuit->setChecked(false);
    form.chProcessCRCErr->setChecked(true);
    form.move(30, 20);
    form.btnOk->click();
    // The form is destroyed at the end of this block; the reads below see what OK wrote.
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_FALSE(settings.ReadBool("AskQuit", true));
  EXPECT_TRUE(settings.ReadBool("ProcessCRCErr", false));
  // Autosave kept its checked default and was still written, so reading it with a false default
  // gives true.
  EXPECT_TRUE(settings.ReadBool("Autosave", false));
  TConfigForm again(settings);
  // A new form comes up where the accepted one was moved to.
  EXPECT_EQ(again.pos(), QPoint(30, 20));
}

// Times in this computer's zone: off unless chosen.
TEST_F(ConfigFormTest, LocalTimesAreAnOptionOffByDefault)
{
  {
    TConfigForm form(settings);
    form.show();
    EXPECT_EQ(form.chLocalTimes->text(), "Show times in this computer's time zone");
    EXPECT_FALSE(form.chLocalTimes->isChecked());
    form.chLocalTimes->setChecked(true);
    form.btnOk->click();
  }
  EXPECT_TRUE(settings.ReadBool("LocalTimes", false));
  TConfigForm again(settings);
  again.show();
  EXPECT_TRUE(again.chLocalTimes->isChecked());
}

// The day of logs without a date: the day of loading unless a day is chosen, kept as
// YYYY-MM-DD as trackel-cli's --date takes it.
TEST_F(ConfigFormTest, TheDayOfLogsWithoutADate)
{
  {
    TConfigForm form(settings);
    form.show();
    EXPECT_EQ(form.cbUndatedDay->currentText(), "day of loading");
    EXPECT_FALSE(form.edUndatedDate->isEnabled());
    // Index 1 is the "a chosen day" entry, and choosing it enables the date field.
    form.cbUndatedDay->setCurrentIndex(1);
    EXPECT_TRUE(form.edUndatedDate->isEnabled());
    form.edUndatedDate->setDate(QDate(2019, 3, 12));
    form.btnOk->click();
  }
  EXPECT_TRUE(settings.ReadBool("UndatedUseDate", false));
  EXPECT_EQ(settings.ReadString("UndatedDate", ""), "2019-03-12");
  TConfigForm again(settings);
  again.show();
  EXPECT_EQ(again.cbUndatedDay->currentText(), "a chosen day");
  EXPECT_EQ(again.edUndatedDate->date(), QDate(2019, 3, 12));
}

TEST_F(ConfigFormTest, CancelWritesNothingNotEvenThePlacement)
{
  TConfigForm form(settings);
  form.show();
  form.chAutosave->setChecked(false);
  form.move(30, 20);
  form.btnCancel->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_TRUE(settings.ReadBool("Autosave", false));
  // X reads -1, not the 30 the form was moved to, so the move was not saved.
  EXPECT_EQ(settings.SubItem("CfgWindow")->GetInt("X", 0), -1);
}

using OptionsCommandTest = MainFormTest;

TEST_F(OptionsCommandTest, SentencesWithoutChecksumAreRejectedOnceTheOptionIsOff)
{
  // One GGA sentence without a checksum; with the option on by default it loads as one record.
  const std::string path = folder.File("no-crc.log");
  std::ofstream(path) << "$GPGGA,105153.71,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,\n";
  TMainForm& form = Start();
  ASSERT_TRUE(form.LoadFile(QString::fromStdString(path)));
  EXPECT_EQ(track.Count(), 1);

  // Answers the modal dialog the command opens.
  QTimer::singleShot(0, &form, [] {
    auto* dialog = qobject_cast<TConfigForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->chProcessWOCRC->setChecked(false);
    dialog->btnOk->click();
  });
  form.mnuConfig->trigger();
  EXPECT_FALSE(form.Settings().ReadBool("ProcessWOCRC", true));

  // With the option off the same file now loads no record and raises one error box.
  EXPECT_FALSE(form.LoadFile(QString::fromStdString(path))); // no record kept
  EXPECT_EQ(track.Count(), 0);
  EXPECT_EQ(prompt.errors.size(), 1u);
  // The rejected sentence is counted from the end of the log list, three entries back.
  const HLogComboBox& log = *form.LogControl();
  // Then the summary and the message that nothing was kept.
  EXPECT_EQ(log.itemText(log.count() - 3).toStdString(),
            "Have no CRC: [$GPGGA,105153.71,5050.4122,N,00420.8266,E,1,04,2.25,109.44,M,,M,,]");
}

} // namespace
