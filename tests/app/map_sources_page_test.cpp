/*
 * Exercises the Maps tab of TConfigForm over an HCfgStorage linked through an HStorageLink under
 * the IDE key path. Edits reach the source list through emitted textEdited signals, and only Ok
 * writes them, which ReadUserSources and PathMapNames then read back.
 */
#include "app_test_util.h"

#include "app/config_form.h"
#include "app/map_sources_page.h"

#include "config/storage_link.h"
#include "map/map_choice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

class MapSourcesPageTest : public testing::Test {
protected:
  // Each test gets fresh storage, with the key path and storage set before any form is built on
  // the link.
  void SetUp() override
  {
    settings.SetKeyPath("IDE");
    settings.SetStorage(&storage);
  }

  HCfgStorage storage;
  HStorageLink settings;
};

// The user adds two sources, edits one, removes the other; Ok keeps the list, which the path
// window's choice then offers after OpenStreetMap.
TEST_F(MapSourcesPageTest, OkKeepsTheSourcesAddedEditedAndRemoved)
{
  {
    TConfigForm form(settings);
    form.show();
    EXPECT_EQ(form.pages->tabText(1), "&2 Maps");
    TMapSourcesPage& page = *form.mapSources;
    EXPECT_EQ(page.lstSources->count(), 0);
    EXPECT_FALSE(page.edName->isEnabled());
    EXPECT_EQ(page.edCacheMB->value(), 500);
    page.btnAdd->click();
    page.btnAdd->click();
    ASSERT_EQ(page.lstSources->count(), 2);
    page.lstSources->setCurrentRow(0);
    page.edName->setText("Island");
    // setText emits no textEdited, so the test emits it to stand for typing, and that is what
    // renames the list entry.
    emit page.edName->textEdited("Island");
    page.cbKind->setCurrentIndex(static_cast<int>(MapSourceKind::MBTiles));
    page.edLocation->setText("/maps/island.mbtiles");
    emit page.edLocation->textEdited("/maps/island.mbtiles");
    page.edMaxZoom->setValue(16);
    page.edAttribution->setText("Island survey");
    emit page.edAttribution->textEdited("Island survey");
    EXPECT_EQ(page.lstSources->item(0)->text(), "Island");
    page.lstSources->setCurrentRow(1);
    page.btnRemove->click();
    page.edCacheMB->setValue(200);
    form.btnOk->click();
  }
  const std::vector<MapSourceSpec> sources = ReadUserSources(settings);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].Name, "Island");
  EXPECT_EQ(sources[0].Kind, MapSourceKind::MBTiles);
  EXPECT_EQ(sources[0].Location, "/maps/island.mbtiles");
  EXPECT_EQ(sources[0].MaxZoom, 16);
  // TileSize was never set, so 256 is what an added source starts with.
  EXPECT_EQ(sources[0].TileSize, 256);
  EXPECT_EQ(sources[0].Attribution, "Island survey");
  EXPECT_EQ(settings.ReadInt("Map/CacheMB", 0), 200);
  // The path window's choice lists None and OpenStreetMap before the user's sources.
  EXPECT_EQ(PathMapNames(settings), QStringList({"None", "OpenStreetMap", "Island"}));

  // Shown again as kept.
  TConfigForm again(settings);
  again.show();
  EXPECT_EQ(again.mapSources->lstSources->count(), 1);
  EXPECT_EQ(again.mapSources->edLocation->text(), "/maps/island.mbtiles");
  EXPECT_EQ(again.mapSources->edMaxZoom->value(), 16);
}

// Cancel discards a source that was added, so the settings still hold none.
TEST_F(MapSourcesPageTest, CancelKeepsNothing)
{
  TConfigForm form(settings);
  form.show();
  form.mapSources->btnAdd->click();
  form.btnCancel->click();
  EXPECT_TRUE(ReadUserSources(settings).empty());
}

} // namespace
