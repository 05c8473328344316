#pragma once
// How big the plan view's picture is and where it lies, without any drawing: the round length
// a scale bar shows at a scale and its text, Mercator metres back to latitude and longitude,
// and their text. Mercator stretches lengths by 1 / cos(latitude), so a bar measures the
// ground at the view's latitude, not the plane.

#include "path_points.h"

#include <string>

// A scale bar: its length on the ground and on the screen, and the text naming it.
struct ScaleBar {
  double Metres = 0;
  int Pixels = 0; // 0: no bar
  std::string Text;
};

// The longest round length (1, 2 or 5 times a power of ten, from 1 mm to 1000 km) that takes
// at most a fifth of the plot's width at the scale: 1000 km when even that takes less, and
// 1 mm when even that takes more, as long as it fits in the plot. No bar when it does not fit,
// or for a scale or width that is not positive.
ScaleBar ChooseScaleBar(double groundMetresPerPixel, int plotWidth);

// The bar for a plot of the width whose middle is at the pixel: it measures the ground at the
// middle's latitude. No bar for a plot that is empty.
ScaleBar PlotScaleBar(const PathMapping& mapping, PixelPoint middle, int plotWidth);

// A length in the unit that names it in whole numbers as a scale bar's are: "5 mm", "5 cm",
// "200 m", "2 km", "1000 km".
std::string LengthText(double metres);

// Ground metres per plane metre at the latitude (degrees): cos(latitude).
double GroundPerPlaneMetre(double latitude);

// The latitude and longitude (degrees) of a point of the plane: the inverse of the conversion
// that gives records their plane points (Mercator on WGS 84), through the geodetic engine.
// Longitudes are taken into -180..180; 0, 0 when the engine refuses the point.
GeoPoint PlaneToGeo(PlanePoint point);

// "50.840203 N 4.347110 E": degrees to 6 decimals with their hemispheres.
std::string GeoText(GeoPoint point);
