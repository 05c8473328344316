#pragma once
// The path window's map: which source its "Map" choice names, the layer for it, and the part
// of the map's plane a view of the plot shows.

#include "gps/path_points.h"
#include "map/map_layer.h"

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
// The view of the visible part of the plot, laid out as the mapping draws the path.
MapView PlotMapView(const PathMapping& mapping, const QRect& visible, double devicePixelRatio);
// One line in the plot's top right corner, such as "Map: no connection to HOST".
void PaintMapStatus(QPainter& painter, const QRect& plot, const QString& text);
