// trackel-cli path --picture: the path as its window draws it, into a PNG file.

#include "cli_run.h"
#include "common/temp_folder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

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

TEST(CliPathErrors, BadOptionsAreUsageErrors)
{
  for (const char* options :
       {"", "--size 640x360", "--picture=x.png --size=8x8", "--picture=x.png --colour=speedy",
        "--picture=x.png --colour='GSA nsats'", "--picture=x.png --map=osm"}) {
    SCOPED_TRACE(options);
    const RunResult run =
        RunCli(std::string("path ") + options + " " + DataFile("path-qualities.nmea"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("Usage: trackel-cli"), std::string::npos);
  }
  const RunResult map =
      RunCli("path --picture=x.png --map tiles.mbtiles " + DataFile("path-qualities.nmea"));
  EXPECT_EQ(
      map.output.rfind("--map tiles.mbtiles: maps in pictures are not available yet; --map takes "
                       "only none.\n",
                       0),
      0u);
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
