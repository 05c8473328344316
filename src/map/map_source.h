#pragma once
// What a map source is (its name, kind, where its tiles are, levels, tile size, attribution),
// the built-in one, and the user's list as the settings keep it.

#include <QString>

#include <vector>

class HStorageLink;

enum class MapSourceKind { Xyz = 0, MBTiles = 1, Folder = 2 };

struct MapSourceSpec {
  QString Name;
  MapSourceKind Kind = MapSourceKind::Xyz;
  // Xyz: a URL template with {z}, {x}, {y} and optionally {s}; else the file or folder.
  QString Location;
  QString Subdomains; // the letters {s} takes in turn, e.g. "abc"
  int MinZoom = 0;
  int MaxZoom = 19;
  int TileSize = 256;
  QString Attribution;
  bool operator==(const MapSourceSpec&) const = default;
};

// "None": the path on white, in its own projection.
inline const QString kNoMap = QStringLiteral("None");

MapSourceSpec OpenStreetMapSource();
// The built-in sources, then the user's from "Map/Sources".
std::vector<MapSourceSpec> MapSources(const HStorageLink& settings);
std::vector<MapSourceSpec> ReadUserSources(const HStorageLink& settings);
void WriteUserSources(const HStorageLink& settings, const std::vector<MapSourceSpec>& sources);
// The source of the name in the list, or none.
const MapSourceSpec* FindSource(const std::vector<MapSourceSpec>& sources, const QString& name);
// The tile's address in an XYZ template; {s} takes the next letter by the tile's place.
QString TileUrl(const MapSourceSpec& source, int z, int x, int y);
