/*
 * Checks the HCanvas drawing helpers by painting on a 12 by 8 white image and comparing pixels,
 * mostly as the text pictures from Rows(). The fixture's members are built in order: the image
 * first, then the painter that opens on it, then the canvas that draws through that painter. A
 * test draws, and only then reads the image, after the painter has ended. Tests without the
 * fixture cover colour conversion, pen change callbacks and device scaling.
 */
#include "controls/canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small white image and a canvas on it; Rows() shows it as text, '#' for black, 'o' for other
// colours, '.' for white.
QImage WhiteImage(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

class CanvasTest : public testing::Test {
protected:
  std::vector<std::string> Rows()
  {
    // Ending the painter before reading makes Rows the last step of a test; nothing drawn after it
    // reaches the image.
    painter.end();
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
      std::string row;
      for (int x = 0; x < image.width(); ++x) {
        // RGB32 pixels carry 0xFF in the top byte, so it is masked off; black then compares as 0
        // and white as 0xFFFFFF.
        const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
        row += pixel == 0 ? '#' : pixel == 0xFFFFFF ? '.' : 'o';
      }
      rows.push_back(row);
    }
    return rows;
  }

  QImage image = WhiteImage(12, 8);
  QPainter painter{&image};
  HCanvas canvas{painter};
};

TEST_F(CanvasTest, LinesLeaveOutTheirEndPoint)
{
  // Lines stop one pixel short: (1,1) to (6,1) blackens x 1 to 5, and (10,6) to (6,2) covers
  // (10,6), (9,5), (8,4) and (7,3) but not (6,2).
  DrawLine(canvas, 1, 1, 6, 1, clBlack);
  // ColorAsIs draws in the pen's current colour, black here. clNone draws nothing, and the
  // zero-length line at (8,3) leaves no pixel.
  DrawLine(canvas, 1, 3, 1, 7, ColorAsIs);
  DrawLine(canvas, 3, 3, 7, 7, clNone);
  DrawLine(canvas, 8, 3, 8, 3, clBlack);
  DrawLine(canvas, 10, 6, 6, 2, clBlack);
  DrawLine(canvas, 10, 7, 6, 7, clBlack);
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "............",
                        ".#####......",
                        "............",
                        ".#.....#....",
                        ".#......#...",
                        ".#.......#..",
                        ".#........#.",
                        ".......####.",
                    }));
}

TEST_F(CanvasTest, LinesFarOutsideStillCrossTheImage)
{
  // Endpoints near the int limit make a span of about 4e9, more than an int holds; the clipped
  // lines are still expected to fill row 2 and column 5.
  DrawLine(canvas, -2000000000, 2, 2000000000, 2, clBlack);
  DrawLine(canvas, 5, -2000000000, 5, 2000000000, clBlack);
  DrawLine(canvas, -1000000000, -1000000000, 1000000000, 1000000000, clBlack);
  const auto rows = Rows();
  EXPECT_EQ(rows[2], "############");
  EXPECT_EQ(rows[6][5], '#');
  EXPECT_EQ(rows[4][4], '#') << "the slanted line passes (4, 4)";
}

TEST_F(CanvasTest, WidePensAndPatternsDrawThroughThePainter)
{
  canvas.Pen().SetWidth(3);
  DrawLine(canvas, 2, 2, 9, 2, clBlack);
  // A whole HPen replaces colour, width and style, so the dotted line is one pixel wide and leaves
  // both black and white on row 6.
  canvas.Pen() = HPen(clBlack, 1, Qt::DotLine);
  DrawLine(canvas, 0, 6, 12, 6, ColorAsIs);
  const auto rows = Rows();
  EXPECT_EQ(rows[1].substr(3, 5), "#####");
  EXPECT_EQ(rows[3].substr(3, 5), "#####");
  EXPECT_NE(rows[6].find('#'), std::string::npos);
  EXPECT_NE(rows[6].find('.'), std::string::npos) << "dotted";
}

TEST_F(CanvasTest, RectanglesExcludeRightAndBottom)
{
  // {1, 1, 4, 3} fills x 1 to 3 on rows 1 and 2, and the frame {5, 1, 10, 6} covers x 5 to 9 and
  // rows 1 to 5. Any colour other than black or white shows as 'o'.
  FillRectColor(canvas, {1, 1, 4, 3}, clBlack);
  FrameRectColor(canvas, {5, 1, 10, 6}, clBlack);
  FillRectColor(canvas, {1, 5, 3, 7}, 0x0000FF);
  FillRectColor(canvas, {1, 4, 4, 5}, clNone);
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "............",
                        ".###.#####..",
                        ".###.#...#..",
                        ".....#...#..",
                        ".....#...#..",
                        ".oo..#####..",
                        ".oo.........",
                        "............",
                    }));
}

TEST_F(CanvasTest, ColorAsIsKeepsTheCurrentColour)
{
  FillRectColor(canvas, {0, 0, 1, 1}, 0x00FF00);
  EXPECT_EQ(canvas.Brush().Color(), 0x00FF00u) << "the brush keeps the colour";
  // The brush kept green from the previous fill, so this fill at x 2 is green too.
  FillRectColor(canvas, {2, 0, 3, 1}, ColorAsIs);
  DrawLine(canvas, 0, 2, 3, 2, 0x00FF00);
  painter.end();
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(1, 2), qRgb(0, 255, 0));
}

TEST_F(CanvasTest, EllipseBoxIncludesRightAndBottom)
{
  // {1, 1, 6, 6} spans six pixels, x 1 to 6, on its middle row.
  FillEllipseColor(canvas, {1, 1, 6, 6}, clBlack);
  const auto rows = Rows();
  EXPECT_EQ(rows[3], ".######.....") << "from Left to Right inclusive";
  EXPECT_EQ(rows[0], "............");
  EXPECT_EQ(rows[7], "............");
}

TEST_F(CanvasTest, FrameEllipseLeavesTheInside)
{
  FrameEllipseColor(canvas, {1, 1, 7, 7}, clBlack);
  const auto rows = Rows();
  EXPECT_EQ(rows[4][1], '#');
  EXPECT_EQ(rows[4][7], '#');
  EXPECT_EQ(rows[4][4], '.');
}

TEST_F(CanvasTest, InvertFlipsPixels)
{
  FillRectColor(canvas, {0, 0, 2, 2}, clBlack);
  // Only x 1 and 2 on rows 1 and 2 flip: the black (1, 1) turns white, and the white (2, 1), (1,
  // 2) and (2, 2) turn black.
  canvas.InvertRect({1, 1, 3, 3});
  const auto rows = Rows();
  EXPECT_EQ(rows[0].substr(0, 4), "##..");
  EXPECT_EQ(rows[1].substr(0, 4), "#.#.");
  EXPECT_EQ(rows[2].substr(0, 4), ".##.");
}

TEST_F(CanvasTest, SaversRestoreTheDrawingObjects)
{
  canvas.Pen() = HPen(0x123456, 3, Qt::DashLine);
  canvas.Brush() = HBrush(0x654321);
  canvas.Font().SetColor(0x00FF00);
  {
    HPenSaver pen(canvas);
    HBrushSaver brush(canvas);
    HFontSaver font(canvas);
    canvas.Pen() = HPen(clRed);
    canvas.Brush().SetStyle(Qt::NoBrush);
    canvas.Font().SetColor(clBlack);
  }
  EXPECT_EQ(canvas.Pen(), HPen(0x123456, 3, Qt::DashLine));
  EXPECT_EQ(canvas.Brush(), HBrush(0x654321));
  EXPECT_EQ(canvas.Font().Color(), 0x00FF00u);
}

TEST(ColorTest, PlainAndSystemColours)
{
  // The low byte is red: 0x0080FF gives red 255, green 128 and blue 0. System colours come from
  // the application palette.
  EXPECT_EQ(ColorToQColor(0x0080FF), QColor(255, 128, 0));
  EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
  EXPECT_EQ(ColorToQColor(clBtnFace), QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(ColorToQColor(cl3DDkShadow), QGuiApplication::palette().color(QPalette::Shadow));
  EXPECT_EQ(ColorToQColor(kSystemColor | 200), QGuiApplication::palette().color(QPalette::Window));
}

TEST(GdiObjectTest, ChangesInsideNotifyCopiesDoNot)
{
  // Only real changes count. The two counted here are SetWidth(3) and the first Assign to red;
  // setting the same colour and assigning an equal pen are silent.
  int changes = 0;
  HPen pen(clBlack);
  pen.OnChange = [&] { ++changes; };
  pen.SetColor(clBlack);
  EXPECT_EQ(changes, 0);
  pen.SetWidth(3);
  pen.Assign(HPen(clRed, 3));
  pen.Assign(HPen(clRed, 3));
  EXPECT_EQ(changes, 2);
  HPen copy = pen;
  copy.SetColor(clWhite);
  EXPECT_EQ(changes, 2) << "a copy has no callback";
  pen = copy;
  EXPECT_EQ(changes, 2) << "plain assignment is silent";
  pen.SetStyle(Qt::DotLine);
  EXPECT_EQ(changes, 3) << "the callback survives assignment";
}

TEST(ScaleToDeviceTest, ConvertsByTheDevicesPixelsPerInch)
{
  QImage screenLike(10, 10, QImage::Format_RGB32);
  // If images did not take the screen's logical resolution, the scale would not be 1, and the
  // assertion stops the test there.
  ASSERT_EQ(screenLike.logicalDpiX(),
            qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()))
      << "an image's default resolution is the screen's";
  {
    QPainter painter(&screenLike);
    HCanvas screen(painter);
    EXPECT_EQ(screen.ScaleToDeviceX(17), 17);
    EXPECT_EQ(screen.ScaleToDeviceY(17), 17);
  }
  QImage printLike(10, 10, QImage::Format_RGB32);
  // Three times the X density and twice the Y density turn 10 into 30 and 20.
  printLike.setDotsPerMeterX(screenLike.dotsPerMeterX() * 3);
  printLike.setDotsPerMeterY(screenLike.dotsPerMeterY() * 2);
  QPainter painter(&printLike);
  HCanvas print(painter);
  EXPECT_EQ(print.ScaleToDeviceX(10), 30);
  EXPECT_EQ(print.ScaleToDeviceY(10), 20);
  EXPECT_EQ(print.ScaleToDeviceX(0), 0);
}

} // namespace
