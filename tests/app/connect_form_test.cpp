// The Connect dialog names each kind of source as the command line does, and opens on the
// source and recording choices it was last left with.

#include "app_test_util.h"

#include "app/connect_form.h"

#include "config/cfg_storage.h"
#include "config/storage_link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

class ConnectFormTest : public testing::Test {
protected:
  // The link needs its key path and storage before a form is built on it.
  void SetUp() override
  {
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }

  HCfgStorage storage;
  HStorageLink settings;
};

TEST_F(ConnectFormTest, OpensOnTheLastSourceOfEachKind)
{
  // Each source text with the index of its kind: serial 0, TCP 1, UDP 2, gpsd 3. Two serial
  // entries check that both port and baud come back.
  const std::pair<const char*, int> sources[] = {
      {"serial:/dev/ttyUSB3?baud=4800", 0},
      {"serial:/dev/rfcomm0?baud=921600", 0},
      {"tcp://127.0.0.1:10110", 1},
      {"udp://:5017", 2},
      {"gpsd://127.0.0.1:2948", 3},
  };
  for (const auto& [text, page] : sources) {
    SCOPED_TRACE(text);
    // Stored as the last source before each form is built, so the form opens on it.
    settings.WriteString("Live/Source", text);
    TConnectForm form(settings);
    EXPECT_EQ(form.cbKind->currentIndex(), page);
    EXPECT_EQ(form.pages->currentIndex(), page);
    // The form makes this text from its fields, so equality shows every part of the stored source
    // reached them.
    EXPECT_EQ(form.SourceText().toStdString(), text);
    EXPECT_EQ(form.lbSource->text().toStdString(), text);
  }
}

TEST_F(ConnectFormTest, TheFieldsMakeTheSourceText)
{
  TConnectForm form(settings);
  // With nothing stored the form starts on this serial source.
  EXPECT_EQ(form.SourceText(), "serial:/dev/ttyACM0?baud=115200") << "a first start's source";
  form.cbPort->setEditText("/dev/ttyS1");
  form.cbBaud->setCurrentIndex(form.cbBaud->findData(38400));
  EXPECT_EQ(form.SourceText(), "serial:/dev/ttyS1?baud=38400");
  form.cbKind->setCurrentIndex(1);
  // Clearing the host disables Connect; the padded host set next is trimmed in the source text.
  form.edTcpHost->clear();
  EXPECT_FALSE(form.btnConnect->isEnabled()) << "no host, no source";
  form.edTcpHost->setText(" 127.0.0.1 ");
  EXPECT_TRUE(form.btnConnect->isEnabled());
  form.edTcpPort->setValue(2101);
  EXPECT_EQ(form.SourceText(), "tcp://127.0.0.1:2101");
  EXPECT_EQ(form.lbSource->text(), "tcp://127.0.0.1:2101");
  form.cbKind->setCurrentIndex(2);
  // Each kind has its own fields with their own defaults: UDP listens on 10110 with no host, gpsd
  // goes to localhost on 2947.
  EXPECT_EQ(form.SourceText(), "udp://:10110");
  form.cbKind->setCurrentIndex(3);
  EXPECT_EQ(form.SourceText(), "gpsd://localhost:2947");
}

TEST_F(ConnectFormTest, RecordingIsOnIntoTheDocumentsFolderUntilChanged)
{
  // Empty settings give recording on, into a default folder ending in "/Trackel".
  const LiveRecording first = ReadLiveRecording(settings);
  EXPECT_TRUE(first.On);
  EXPECT_EQ(first.Folder, DefaultRecordingFolder());
  EXPECT_TRUE(DefaultRecordingFolder().endsWith("/Trackel"));
  {
    TConnectForm form(settings);
    EXPECT_TRUE(form.chRecord->isChecked());
    EXPECT_EQ(form.edRecordFolder->text(), DefaultRecordingFolder());
  }
  settings.WriteBool("Live/Record", false);
  settings.WriteString("Live/RecordFolder", "/tmp/receivers");
  TConnectForm form(settings);
  EXPECT_FALSE(form.chRecord->isChecked());
  // With recording off the folder field is disabled but still shows the stored folder.
  EXPECT_FALSE(form.edRecordFolder->isEnabled());
  EXPECT_EQ(form.edRecordFolder->text(), "/tmp/receivers");
}

} // namespace
