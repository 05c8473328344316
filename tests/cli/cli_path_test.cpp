// trackel-cli path --picture: the path as its window draws it, into a PNG file.

#include "cli_run.h"
#include "common/temp_folder.h"
#include "gps/web_mercator.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using cli_test::DataFile;
using cli_test::RunCli;
using cli_test::RunResult;

// Okabe and Ito's colours of the qualities in the log, and of one it lacks.
const QColor kRtkFixed(0, 158, 115);
const QColor kRtkFloat(86, 180, 233);
const QColor kDgps(0, 114, 178);
const QColor kSingle(230, 159, 0);
const QColor kEstimated(204, 121, 167);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);

// Pixels of the colour in the rectangle of the picture.
int CountColour(const QImage& picture, const QRect& part, const QColor& colour)
{
  int count = 0;
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x)
      count += picture.pixelColor(x, y) == colour ? 1 : 0;
  return count;
}

class CliPath : public testing::Test {
protected:
  // Draws the fixture's path with the options; the picture, null when none was written.
  QImage Draw(const std::string& options)
  {
    const RunResult run =
        RunCli("path --picture " + m_out + " " + options + " " + DataFile("path-qualities.nmea"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    return QImage(QString::fromStdString(m_out));
  }

  TempFolder m_temp;
  const std::string m_out = m_temp.File("path.png");
};

TEST_F(CliPath, FilterColouringByDefaultAtTheSizeAsked)
{
  const QImage picture = Draw("--size 400x300");
  ASSERT_EQ(picture.size(), QSize(400, 300));
  EXPECT_EQ(picture.pixelColor(0, 0), kGrey); // about the plot
  EXPECT_EQ(picture.pixelColor(200, 20), Qt::white);
  // The track runs east across the plot's middle, navy over red.
  EXPECT_GT(CountColour(picture, QRect(0, 140, 400, 20), kNavy), 200);
  // The scale bar in the bottom left corner.
  EXPECT_GT(CountColour(picture, QRect(10, 250, 120, 40), Qt::black), 20);
  EXPECT_EQ(Draw("--map none").size(), QSize(800, 600));
}

TEST_F(CliPath, QualityColouringWithALegendOfTheClassesPresent)
{
  const QImage picture = Draw("--colour quality --size 600x400");
  ASSERT_EQ(picture.size(), QSize(600, 400));
  const QRect track(0, 190, 600, 20);
  const QRect legend(400, 0, 200, 120); // the top right corner
  for (const QColor& colour : {kRtkFixed, kRtkFloat, kDgps}) {
    SCOPED_TRACE(colour.name().toStdString());
    EXPECT_GT(CountColour(picture, track, colour), 20);
    EXPECT_GT(CountColour(picture, legend, colour), 20);
  }
  // The first record's quality colours no segment: a segment takes the colour of its end.
  EXPECT_EQ(CountColour(picture, track, kSingle), 0);
  EXPECT_GT(CountColour(picture, legend, kSingle), 20);
  EXPECT_EQ(CountColour(picture, legend, kEstimated), 0);
  EXPECT_EQ(CountColour(picture, track, kNavy), 0);
}

TEST_F(CliPath, FieldColouringRunsFromPurpleToYellow)
{
  const QImage picture = Draw("--colour 'GGA HDOP' --size 600x400");
  const QRect track(0, 190, 600, 20);
  EXPECT_GT(CountColour(picture, track, QColor(253, 231, 37)), 20); // the greatest HDOP
  EXPECT_EQ(CountColour(picture, track, QColor(68, 1, 84)), 0);     // the least is the start
  EXPECT_GT(CountColour(picture, QRect(400, 0, 200, 120), QColor(253, 231, 37)), 0);
}

// A tile folder of plain tiles in the colour about the fixture's track (50 N, 4.34 E), at every
// level: whatever level the picture takes, its tiles are there.
void WriteTileFolder(const std::string& folder, const QColor& colour)
{
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(colour);
  const PlanePoint centre = GeoToWeb({50.0, 4.34});
  for (int z = 0; z <= 19; ++z) {
    const double side = 2 * kWebHalfWorld / std::pow(2.0, z);
    const int x = static_cast<int>((centre.Easting + kWebHalfWorld) / side);
    const int y = static_cast<int>((kWebHalfWorld - centre.Northing) / side);
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy) {
        const QString dir = QString::fromStdString(folder) + QString("/%1/%2").arg(z).arg(x + dx);
        QDir().mkpath(dir);
        ASSERT_TRUE(tile.save(dir + QString("/%1.png").arg(y + dy)));
      }
  }
}

TEST_F(CliPath, ATileFolderUnderThePath)
{
  const QColor kMapColour(200, 230, 200);
  const std::string folder = m_temp.File("tiles");
  WriteTileFolder(folder, kMapColour);
  const QImage picture = Draw("--map " + folder + " --size 400x300");
  ASSERT_EQ(picture.size(), QSize(400, 300));
  EXPECT_EQ(picture.pixelColor(0, 0), kGrey); // about the plot, as without a map
  // The plot's ground is the map, and the track is drawn over it.
  EXPECT_EQ(picture.pixelColor(200, 20), kMapColour);
  EXPECT_GT(CountColour(picture, QRect(10, 10, 380, 280), kMapColour), 380 * 280 / 2);
  EXPECT_GT(CountColour(picture, QRect(0, 140, 400, 20), kNavy), 200);
}

TEST(CliPathErrors, AMapThatCannotBeOpenedEndsWithAMessage)
{
  TempFolder temp;
  for (const std::string& map : {std::string("no-such-source"), temp.File("missing.mbtiles")}) {
    SCOPED_TRACE(map);
    const RunResult run = RunCli("path --picture " + temp.File("out.png") + " --map " + map + " " +
                                 DataFile("path-qualities.nmea"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output, "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(temp.File("out.png"))));
  }
}

TEST(CliPathErrors, BadOptionsAreUsageErrors)
{
  for (const char* options :
       {"", "--size 640x360", "--picture=x.png --size=8x8", "--picture=x.png --colour=speedy",
        "--picture=x.png --colour='GSA nsats'", "--picture=x.png --map="}) {
    SCOPED_TRACE(options);
    const RunResult run =
        RunCli(std::string("path ") + options + " " + DataFile("path-qualities.nmea"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Usage: trackel-cli"), std::string::npos);
  }
}

TEST(CliPathErrors, AnUnreadableLogFailsAsInEveryCommand)
{
  TempFolder temp;
  const std::string missing = temp.File("missing.nmea");
  const RunResult path = RunCli("path --picture " + temp.File("out.png") + " " + missing);
  const RunResult info = RunCli("info " + missing);
  EXPECT_EQ(path.exitCode, 1);
  EXPECT_EQ(path.output, info.output);
  EXPECT_NE(path.output, "");
}

} // namespace
