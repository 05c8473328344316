#pragma once
// The map tiles' plane: spherical Web Mercator (EPSG:3857) on the WGS 84 major axis, the tile
// grid over it (level z has 2^z by 2^z tiles, row 0 at the north), the tile level a view's
// scale asks for, and the tiles a view needs. Eastings equal the path's ellipsoidal Mercator
// eastings (both are the major axis times the longitude); only northings differ, by a monotone
// function of latitude, so a path point moves to the map's plane northing by northing alone.

#include "path_points.h"

#include <compare>
#include <vector>

constexpr double kWebRadius = 6378137.0;
// Half the world's width and height on the plane, metres.
constexpr double kWebHalfWorld = 20037508.342789244;

PlanePoint GeoToWeb(GeoPoint point);
GeoPoint WebToGeo(PlanePoint point);
// The path's ellipsoidal Mercator northing of a latitude to the map's, and back.
double MercatorToWebNorthing(double northing);
double WebToMercatorNorthing(double northing);

struct TileKey {
  int Z = 0;
  int X = 0;
  int Y = 0; // from the north
  auto operator<=>(const TileKey&) const = default;
};

// Plane metres per tile pixel at the level.
double TileResolution(int zoom, int tileSize);
// The plane point of a tile's top left corner.
PlanePoint TileCorner(TileKey tile, int tileSize);

// The level to draw and its tiles' size on the screen, in tile pixels per device pixel.
struct TileLevel {
  int Zoom = 0;
  double Scale = 1; // device pixels per tile pixel: in (0.5, 1] inside the source's levels
};

// The coarsest level whose tile pixels are no larger than the view's device pixels (so tiles
// shrink by at most 2x); above the source's highest level its tiles are enlarged, below its
// lowest they shrink further. viewMetresPerPixel is per logical pixel.
TileLevel ChooseTileLevel(double viewMetresPerPixel, double devicePixelRatio, int tileSize,
                          int minZoom, int maxZoom);

// Plane rectangle: West/East eastings, South/North northings.
struct WebRect {
  double West = 0;
  double South = 0;
  double East = 0;
  double North = 0;
};

// The tiles of the level that meet the view, and one more on every side, inside the world;
// row by row from the north-west.
std::vector<TileKey> TilesForView(const WebRect& view, int zoom, int tileSize);
