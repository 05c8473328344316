/*
 * Describes the built-in OpenStreetMap source and keeps the user's sources in the settings as a
 * count under "Map/Sources/Count" plus one group of keys per source, numbered from 0.
 * ReadUserSources and WriteUserSources share those keys through SourceKey. MapSources puts the
 * built-in source first, FindSource looks a name up in such a list, and TileUrl fills an XYZ
 * template for one tile.
 */
#include "map_source.h"

#include "config/storage_link.h"

#include <string>

namespace {

// The key of one field of the source at the index: index 2 and "Name" give "Map/Sources/S2/Name".
std::string SourceKey(int index, const char* field)
{
  return "Map/Sources/S" + std::to_string(index) + "/" + field;
}

QString ReadText(const HStorageLink& settings, const std::string& key)
{
  return QString::fromStdString(settings.ReadString(key, ""));
}

void WriteText(const HStorageLink& settings, const std::string& key, const QString& text)
{
  settings.WriteString(key, text.toStdString().c_str());
}

} // namespace

MapSourceSpec OpenStreetMapSource()
{
  return {QStringLiteral("OpenStreetMap"), MapSourceKind::Xyz,
          QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"), QString(), 0, 19,
          256, QStringLiteral("© OpenStreetMap contributors")};
}

std::vector<MapSourceSpec> MapSources(const HStorageLink& settings)
{
  std::vector<MapSourceSpec> sources{OpenStreetMapSource()};
  for (MapSourceSpec& source : ReadUserSources(settings))
    sources.push_back(std::move(source));
  return sources;
}

std::vector<MapSourceSpec> ReadUserSources(const HStorageLink& settings)
{
  std::vector<MapSourceSpec> sources;
  // Sources are read by index up to the stored count, and a field that is not stored takes the
  // default given here.
  const int count = settings.ReadInt("Map/Sources/Count", 0);
  for (int i = 0; i < count; ++i) {
    MapSourceSpec source;
    source.Name = ReadText(settings, SourceKey(i, "Name"));
    source.Kind = static_cast<MapSourceKind>(settings.ReadInt(SourceKey(i, "Kind"), 0));
    source.Location = ReadText(settings, SourceKey(i, "Location"));
    source.Subdomains = ReadText(settings, SourceKey(i, "Subdomains"));
    source.MinZoom = settings.ReadInt(SourceKey(i, "MinZoom"), 0);
    source.MaxZoom = settings.ReadInt(SourceKey(i, "MaxZoom"), 19);
    source.TileSize = settings.ReadInt(SourceKey(i, "TileSize"), 256);
    source.Attribution = ReadText(settings, SourceKey(i, "Attribution"));
    // A source without a name is dropped, so the list can be shorter than the count and its
    // positions need not match the stored indices.
    if (!source.Name.isEmpty())
      sources.push_back(source);
  }
  return sources;
}

void WriteUserSources(const HStorageLink& settings, const std::vector<MapSourceSpec>& sources)
{
  settings.WriteInt("Map/Sources/Count", static_cast<int>(sources.size()));
  for (int i = 0; i < static_cast<int>(sources.size()); ++i) {
    const MapSourceSpec& source = sources[i];
    WriteText(settings, SourceKey(i, "Name"), source.Name);
    settings.WriteInt(SourceKey(i, "Kind"), static_cast<int>(source.Kind));
    WriteText(settings, SourceKey(i, "Location"), source.Location);
    WriteText(settings, SourceKey(i, "Subdomains"), source.Subdomains);
    settings.WriteInt(SourceKey(i, "MinZoom"), source.MinZoom);
    settings.WriteInt(SourceKey(i, "MaxZoom"), source.MaxZoom);
    settings.WriteInt(SourceKey(i, "TileSize"), source.TileSize);
    WriteText(settings, SourceKey(i, "Attribution"), source.Attribution);
  }
}

const MapSourceSpec* FindSource(const std::vector<MapSourceSpec>& sources, const QString& name)
{
  // When names repeat, the first source with the name wins. The pointer points into the vector and
  // holds only while the vector is unchanged.
  for (const MapSourceSpec& source : sources)
    if (source.Name == name)
      return &source;
  return nullptr;
}

QString TileUrl(const MapSourceSpec& source, int z, int x, int y)
{
  QString url = source.Location;
  url.replace(QLatin1String("{z}"), QString::number(z))
      .replace(QLatin1String("{x}"), QString::number(x))
      .replace(QLatin1String("{y}"), QString::number(y));
  // The letter follows x plus y: with "abc", x 3 and y 4 give (3 + 4) % 3 = 1, so {s} becomes "b".
  // Without letters, {s} is left as it stands.
  if (!source.Subdomains.isEmpty())
    url.replace(QLatin1String("{s}"), source.Subdomains.at((x + y) % source.Subdomains.size()));
  return url;
}
