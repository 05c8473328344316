#pragma once
// What a picture of the path shows: a path window's lists and settings at its fitted zoom, with
// the plot's place and its scale bar worked out by the caller, which has the coordinate engine.

#include "path_colour.h"
#include "path_points.h"
#include "path_scale.h"

#include <string>

class GPSDataArray;
class HStorageLink;

struct PathScene {
  const GPSDataArray& Track;
  const PathPoints& Points;
  PathType Type = PathType::RMC;
  bool DrawAll = true;  // the window's "All"
  bool DrawGood = true; // its "Filtered"
  PathColour Colour;
  BoundsRect Plot; // PlotRectIn the picture's size
  ScaleBar Bar;    // measured at the plot's middle (PlotScaleBar)
  // The map under the path as a command line names it ("none", a source of the settings' list,
  // an MBTiles file, a tile folder or an XYZ URL); with a map the points lie on its plane.
  std::string Map = "none";
  PathProjection Projection = PathProjection::Mercator;
  const HStorageLink* Settings = nullptr; // where the sources' list is kept
};
