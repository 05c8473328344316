// The path window's colourings: the choice and its setting, segments in the colour of the
// record they end at, and the legend of the quality classes' counts or of a field's range.

#include "path_test_util.h"

#include "gps/field_catalogue.h"
#include "views/path/path_colouring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <cstdlib>

namespace {

constexpr int32_t kEast = 500000;
constexpr int32_t kNorth = 6000000;
constexpr int kQualities[] = {1, 4, 4, 5, 2, 4};

// Fixes 100 m apart going east, each with its quality and an HDOP that grows along the track.
std::vector<DataGPS> QualityTrack()
{
  std::vector<DataGPS> records;
  for (int k = 0; k < std::ssize(kQualities); ++k) {
    DataGPS record = Fix(kEast + 100 * k, kNorth);
    record.GGA.Quality = static_cast<uint8_t>(kQualities[k]);
    record.GGA.HDOP = 0.5 + 0.25 * k;
    records.push_back(record);
  }
  return records;
}

class PathColourFormTest : public PathFormTest {
protected:
  TPathForm& OpenColoured(const QString& colour)
  {
    Append(QualityTrack());
    TPathForm& path = Open();
    path.resize(602, 450);
    QApplication::processEvents();
    const int item = path.cbColour->findData(colour);
    EXPECT_GE(item, 0) << colour.toStdString();
    path.cbColour->setCurrentIndex(item);
    emit path.cbColour->activated(item);
    return path;
  }
  // The middle of the segment that ends at the record.
  PixelPoint SegmentMiddle(int record) const
  {
    const PixelPoint from = PixelOf(record - 1);
    const PixelPoint to = PixelOf(record);
    return {(from.X + to.X) / 2, (from.Y + to.Y) / 2};
  }
  // Pixels of the colour (each channel within 3, as a gradient's steps fall) in the top right
  // of the visible part, where the legend is and the track, across the middle, is not.
  int LegendPixels(const QImage& shown, const QColor& colour) const
  {
    const auto near = [&](QColor pixel) {
      return std::abs(pixel.red() - colour.red()) <= 3 &&
             std::abs(pixel.green() - colour.green()) <= 3 &&
             std::abs(pixel.blue() - colour.blue()) <= 3;
    };
    int count = 0;
    for (int y = 0; y < shown.height() / 3; ++y)
      for (int x = shown.width() / 2; x < shown.width(); ++x)
        count += near(shown.pixelColor(x, y)) ? 1 : 0;
    return count;
  }
};

TEST_F(PathColourFormTest, OffersFilterQualityAndTheNumericFieldsAndKeepsTheChoice)
{
  TPathForm& first = Open();
  EXPECT_EQ(first.cbColour->currentText(), "Filter");
  EXPECT_EQ(first.cbColour->itemText(1), "Fix quality");
  EXPECT_GE(first.cbColour->findText("GGA HDOP"), 0);
  EXPECT_LT(first.cbColour->findText("GSA nsats"), 0); // a satellite list, not a number
  const int hdop = first.cbColour->findText("GGA HDOP");
  first.cbColour->setCurrentIndex(hdop);
  emit first.cbColour->activated(hdop);
  first.close();
  EXPECT_EQ(settings.ReadString("Path/Colour", ""), "GGA HDOP");

  TPathForm& second = Open();
  EXPECT_EQ(second.cbColour->currentText(), "GGA HDOP");
  second.cbColour->setCurrentIndex(1);
  second.close();
  EXPECT_EQ(settings.ReadString("Path/Colour", ""), "quality");
  settings.WriteString("Path/Colour", "no such field");
  EXPECT_EQ(Open().cbColour->currentText(), "Filter");
}

TEST_F(PathColourFormTest, SegmentsTakeTheQualityOfTheRecordTheyEndAt)
{
  TPathForm& path = OpenColoured("quality");
  path.btnInterval->setValue(0);
  path.Recalculate();
  const QImage shown = Picture();
  for (int k = 1; k < std::ssize(kQualities); ++k) {
    SCOPED_TRACE(k);
    const QualityClass quality = QualityClassOf(*track.Record(k));
    EXPECT_EQ(ColorAt(shown, SegmentMiddle(k)), ToQColor(QualityColour(quality)));
  }
}

TEST_F(PathColourFormTest, TheQualityLegendCountsTheClassesShown)
{
  TPathForm& path = OpenColoured("quality");
  const std::array<int, kQualityClasses> counts = {3, 1, 1, 1, 0, 0, 0};
  EXPECT_EQ(path.Colouring().QualityCounts(), counts);
  const QImage shown = Picture();
  for (QualityClass present :
       {QualityClass::RtkFixed, QualityClass::RtkFloat, QualityClass::DGPS, QualityClass::Single})
    EXPECT_GT(LegendPixels(shown, ToQColor(QualityColour(present))), 10)
        << QualityClassName(present);
  EXPECT_EQ(LegendPixels(shown, ToQColor(QualityColour(QualityClass::Estimated))), 0);

  // Without the list of all points, the legend counts the filtered ones, thinned.
  path.btnInterval->setValue(150);
  path.Recalculate();
  path.chDAll->click();
  int counted = 0;
  for (int count : path.Colouring().QualityCounts())
    counted += count;
  EXPECT_EQ(counted, static_cast<int>(path.Points().GoodPoints.Indexes.size()));
  EXPECT_LT(counted, std::ssize(kQualities));
}

TEST_F(PathColourFormTest, AFieldRunsOnViridisOverItsRangeWithALegendBar)
{
  TPathForm& path = OpenColoured("GGA HDOP");
  EXPECT_DOUBLE_EQ(path.Colouring().Range().Min, 0.5);
  EXPECT_DOUBLE_EQ(path.Colouring().Range().Max, 1.75);
  const QImage shown = Picture();
  const int last = std::ssize(kQualities) - 1;
  EXPECT_EQ(ColorAt(shown, SegmentMiddle(last)), ToQColor(ViridisColour(1)));
  const QColor second = ColorAt(shown, SegmentMiddle(1));
  EXPECT_EQ(second, ToQColor(FieldShadeColour(ValueShade(0.75, path.Colouring().Range()))));
  // The bar's ends: its least value's dark purple and its greatest's yellow.
  EXPECT_GT(LegendPixels(shown, ToQColor(ViridisColour(0))), 0);
  EXPECT_GT(LegendPixels(shown, ToQColor(ViridisColour(1))), 0);
}

TEST_F(PathColourFormTest, FilterColouringDrawsTheListsInTheirOwnColours)
{
  TPathForm& path = OpenColoured("filter");
  EXPECT_TRUE(path.Colouring().AllShading().Shades.empty());
  EXPECT_EQ(ColorAt(Picture(), SegmentMiddle(1)), QColor(0, 0, 128));
}

} // namespace
