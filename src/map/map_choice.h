#pragma once
// Choosing a map for a path: what the path window's "Map" choice offers and opens, a map named
// on a command line, the part of the map's plane a view of the plot shows, and the line that
// says why tiles are missing. Without widgets, so that the batch tool's picture module draws a
// path's map as the window does: open the source (SourceFromText, then MapLayer::Open), wait
// for the view's tiles (MapLayer::WaitForView of PlotMapView), paint them under the path, then
// the attribution and the status line.

#include "map_layer.h"

#include "gps/path_points.h"

#include <QRect>
#include <QString>

#include <memory>

class HStorageLink;

// The map of a first path window: OpenStreetMap, but none when TRACKEL_MAP_OFFLINE keeps
// online sources off the network (the tests run so).
QString DefaultPathMap();
// The names the choice offers: None, then every source of the settings.
QStringList PathMapNames(const HStorageLink& settings);
// The layer of the named source; none for None, an unknown name, or a source that cannot be
// opened, which the program log then explains.
std::unique_ptr<MapLayer> OpenPathMap(const HStorageLink& settings, const QString& name);
// A map named on a command line: "none" (any case; the source's name is then None), the name
// of a source of the list, an .mbtiles file, a tile folder, or an XYZ URL template (http or
// https, with {z}, {x} and {y}). False, with the reason, for anything else.
bool SourceFromText(const std::vector<MapSourceSpec>& sources, const QString& text,
                    MapSourceSpec& source, QString& error);
// The view of the visible part of the plot, laid out as the mapping draws the path.
MapView PlotMapView(const PathMapping& mapping, const QRect& visible, double devicePixelRatio);
// One line in the plot's bottom right corner, above the attribution's, such as "Map: no connection to HOST".
void PaintMapStatus(QPainter& painter, const QRect& plot, const QString& text);
