// The path window draws the reference log's track in its own colour, under the track.

#include "path_test_util.h"

#include <QApplication>

namespace {

// Checks that the reference log's track is painted in its colour beneath the track's navy line,
// and that it vanishes once unset. The fixture's `reference` array is handed to the track by
// pointer, and pixels are read only after the window has been opened and resized.
const QColor kReference(0, 170, 200);
const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);

constexpr int32_t kEast = 500000;
constexpr int32_t kNorth = 6000000;

class PathReferenceTest : public PathFormTest {
protected:
  // Maps a plane point through the window's current mapping, as the window maps RMC records, so a
  // reference fix and a track record at one position land on the same pixel.
  PixelPoint ReferencePixel(int32_t easting, int32_t northing) const
  {
    return Mapping().ToPixel(RecordPoint(Fix(easting, northing), PathType::RMC));
  }
  // A fixture member, so the pointer given to SetReferenceTrack stays valid for the whole test.
  GPSDataArray reference;
};

TEST_F(PathReferenceTest, DrawsTheReferenceInItsColourUnderTheTrack)
{
  // The track runs east; the reference crosses it from south to north at its middle.
  Append({Fix(kEast, kNorth), Fix(kEast + 200, kNorth)});
  reference.Append(Fix(kEast + 100, kNorth - 40));
  reference.Append(Fix(kEast + 100, kNorth + 40));
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  // Twenty metres north of the crossing: on the reference but off the track, so it shows white
  // without a reference.
  const PixelPoint onReference = ReferencePixel(kEast + 100, kNorth + 20);
  const PixelPoint crossing = ReferencePixel(kEast + 100, kNorth);
  EXPECT_EQ(ColorAt(Picture(), onReference), kWhite) << "no reference yet";

  // The change reaches the window through NotifyChanged; the second test instead sets the
  // reference before Open.
  track.SetReferenceTrack(&reference);
  track.NotifyChanged();
  QImage picture = Picture();
  EXPECT_EQ(ColorAt(picture, onReference), kReference);
  EXPECT_EQ(ColorAt(picture, crossing), kNavy);

  track.SetReferenceTrack(nullptr);
  track.NotifyChanged();
  EXPECT_EQ(ColorAt(Picture(), onReference), kWhite);
}

TEST_F(PathReferenceTest, AReferenceStandingStillShowsAsADot)
{
  Append({Fix(kEast, kNorth), Fix(kEast + 200, kNorth)});
  // Two identical fixes make a zero-length reference, which must still colour its one pixel.
  reference.Append(Fix(kEast + 100, kNorth + 30));
  reference.Append(Fix(kEast + 100, kNorth + 30));
  track.SetReferenceTrack(&reference);
  TPathForm& path = Open();
  path.resize(602, 450);
  QApplication::processEvents();
  EXPECT_EQ(ColorAt(Picture(), ReferencePixel(kEast + 100, kNorth + 30)), kReference);
}

} // namespace
