/*
 * Draws the path of one log into a PNG file. The options are read into PathOptions and checked
 * before the log is loaded, so a usage error costs no read. After CliSession loads the file, the
 * path points are recalculated with the session's filter, the stored interval and the type that
 * ShownType settles on. A PathScene then gathers the track, the points, the stored drawing
 * choices, the colour, the plot, the scale bar and the map, and WritePathPicture turns it into the
 * file.
 */
#include "path_command.h"

#include "cli_args.h"
#include "cli_picture.h"
#include "cli_session.h"

#include "gps/path_scene.h"
#include "support/error.h"
#include "support/log.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr int kUsageError = 2;

// Defaults: a picture of 800x600 and the map "none", which keeps plain Mercator and opens no map.
struct PathOptions {
  std::string picture; // the PNG file to draw into
  int width = 800;
  int height = 600;
  std::optional<PathColour> colour; // none: the settings' colouring
  std::string map = "none";         // the picture module opens it
};

// Each branch returns whether the value was taken. An unknown name, a bad size or colour, or an
// empty map or picture value makes the whole command a usage error.
bool ParseOption(const std::string& name, const std::string& value, PathOptions& options)
{
  if (name == "size")
    return ParsePictureSize(value, options.width, options.height);
  if (name == "map")
    return !(options.map = value).empty();
  if (name == "colour")
    return (options.colour = ParsePathColour(value)).has_value();
  if (name != "picture" || value.empty())
    return false;
  options.picture = value;
  return true;
}

std::optional<PathOptions> ParseOptions(const CliArgs& args)
{
  PathOptions options;
  for (const auto& [name, value] : args.options)
    if (!ParseOption(name, value, options))
      return std::nullopt;
  // --picture is the one option that must be given.
  if (options.picture.empty())
    return std::nullopt;
  return options;
}

// The path window's choices as the settings keep them.
PathType ChosenType(const HStorageLink& settings)
{
  // Any stored value other than 0 means RMC, and so does the default of 1.
  return settings.ReadInt("Path/Type", 1) == 0 ? PathType::GGA : PathType::RMC;
}

PathColour SettingsColour(const HStorageLink& settings)
{
  // A stored colour that does not parse falls back to a default PathColour rather than failing the
  // command.
  return ParsePathColour(settings.ReadString("Path/Colour", "filter")).value_or(PathColour{});
}

// The type shown: the chosen one, else the other where the log has only its positions, which
// the program log notes as the window does.
PathType ShownType(const GPSDataArray& track, PathType chosen)
{
  const PathType shown = AvailablePathType(track, chosen);
  if (shown != chosen)
    LogMessage("%s", PathTypeFallbackText(chosen).c_str());
  return shown;
}

} // namespace

int RunPathCommand(const CliArgs& args)
{
  const std::optional<PathOptions> options = ParseOptions(args);
  if (args.files.size() != 1 || !options)
    return kUsageError;
  CliSession session(args);
  if (!session.Load(args.files[0]))
    return 1;
  const GPSDataArray& track = session.Track();
  const HStorageLink& settings = session.Settings();
  const PathType type = ShownType(track, ChosenType(settings));
  PathPoints points;
  // When the recalculation fails, the reason is taken from the current error text.
  if (!points.Recalculate(track, session.Filter(), settings.ReadInt("Path/Interval", 10), type)) {
    fprintf(stderr, "%s\n", ErrorText(kErrCurrent));
    return 1;
  }
  const BoundsRect plot = PlotRectIn(options->width, options->height);
  // With a map the points lie on the map's plane, as in the window.
  const PathProjection projection =
      options->map == "none" ? PathProjection::Mercator : PathProjection::WebMercator;
  const PathMapping mapping(points.ViewBounds, plot, projection);
  // The centre of the plot, with Right and Bottom counted one past the last pixel. For example,
  // Left 10 and Right 790 give (10+790-1)/2 = 399.
  const PixelPoint middle = {static_cast<int32_t>((plot.Left + plot.Right - 1) / 2),
                             static_cast<int32_t>((plot.Top + plot.Bottom - 1) / 2)};
  // A path with no points gets an empty ScaleBar, so no bar is drawn.
  const PathScene scene{
      .Track = track,
      .Points = points,
      .Type = type,
      .DrawAll = settings.ReadBool("Path/DAll", true),
      .DrawGood = settings.ReadBool("Path/DFiltered", true),
      .Colour = options->colour.value_or(SettingsColour(settings)),
      .Plot = plot,
      .Bar = points.AllPoints.Indexes.empty()
                 ? ScaleBar{}
                 : PlotScaleBar(mapping, middle, static_cast<int>(plot.Width())),
      .Map = options->map,
      .Projection = projection,
      .Settings = &settings,
  };
  return WritePathPicture(scene, options->picture, options->width, options->height) ? 0 : 1;
}
