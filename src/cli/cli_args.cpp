/*
 * Turns the batch tool's argv into a CliArgs and checks the numeric option values that commands
 * later read from it. ParseCliArgs walks the arguments once, left to right. It skips the program's
 * -CFG=/-LOG= file options and takes the session flags wherever they are allowed. The first plain
 * word becomes the command, later plain words its files, and later --name[=value] words its
 * options. Commands then turn option texts into numbers through ParseCount and ParsePictureSize.
 */
#include "cli_args.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <string_view>

const char* const kCliUsage =
    "Usage: trackel-cli [-CFG=path] [-LOG=path] [--verbose] [--date=YYYY-MM-DD] [--local-time]\n"
    "                   COMMAND [OPTIONS] LOGFILE|SOURCE\n"
    "       trackel-cli --help | --version\n"
    "\n"
    "Commands:\n"
    "  info LOGFILE\n"
    "      load the NMEA log and print the summary line, the number of records holding\n"
    "      each sentence type, the first and last record's time, the satellites seen per\n"
    "      system, the number of records without a time and the filter's summary line\n"
    "  table [--fields=LIST] [--format=tsv|csv] [--reference LOG [--interpolate]] LOGFILE\n"
    "      print the track as the table window shows it; LIST is a comma-separated list of\n"
    "      field numbers (0-55) or short names (default 0,1,2,3); with a reference log the\n"
    "      fields Ref dE, Ref dN, Ref dU, Ref dH and Ref quality hold each record's\n"
    "      difference from the reference epoch at its time (empty when none matched)\n"
    "  sats [--record N | --time HH:MM:SS] [--picture OUT.png [--size WxH]] LOGFILE\n"
    "      print the satellites of one record (N counts from 1; the first record at that\n"
    "      time, UTC unless --local-time; by default the first record with satellites) as\n"
    "      tab-separated text: system, PRN, elevation, azimuth, SNR, used and each\n"
    "      signal's id:SNR; with --picture, draw its sky plot and signal bars as the\n"
    "      Satellites window does into a PNG file (800x480 unless --size says), no\n"
    "      display needed\n"
    "  path --picture OUT.png [--size WxH] [--map NAME|none|FILE.mbtiles|FOLDER|URL]\n"
    "       [--colour filter|quality|FIELD] LOGFILE\n"
    "      draw the path as the path window does at its fitted zoom, with its scale bar\n"
    "      and legend, into a PNG file (800x600 unless --size says), no display needed;\n"
    "      the lists shown, their interval and type and the colouring (FIELD: a numeric\n"
    "      field's number or short name, viridis from its least to its greatest value)\n"
    "      come from the settings file unless --colour says; --map draws a map under the\n"
    "      path (none by default): a source of the settings' list, an MBTiles file, a\n"
    "      tile folder or an XYZ URL with {z}, {x} and {y}; online tiles come through the\n"
    "      program's disk cache, waited for up to 20 s\n"
    "  stats [--reference LOG [--interpolate] | --point LAT,LON[,HEIGHT]] [--quality=LIST]\n"
    "        [--all] [--format=text|json] LOGFILE\n"
    "      print the accuracy figures (CEP, 2DRMS, RMS, availability, time to first fix,\n"
    "      fix quality shares) of the good records (all with a position with --all; only\n"
    "      the GGA fix qualities in LIST, names or numbers 0-8, with --quality) against\n"
    "      their mean position, a point (degrees, metres above the ellipsoid) or a\n"
    "      reference log matched epoch by epoch (--interpolate: linear between the\n"
    "      reference epochs around a record's time)\n"
    "  export [--format=plt|gpx] [--type=gga|rmc] [--interval=N] [--dop=X]\n"
    "         [--move-diff=N|off] [--speed-inc=X|off] [--prev-diff=N|off]\n"
    "         [--reference LOG [--interpolate]] -o OUT LOGFILE\n"
    "      write the points a path window would export as an OziExplorer track file\n"
    "      (plt, the default) or a GPX 1.1 track (gpx); the filter limits and path\n"
    "      settings come from the settings file, the options override them for this run;\n"
    "      OUT may be - for standard output; with a reference log, the records matched\n"
    "      to it are counted on standard error\n"
    "  watch [--duration S] [--epochs N] SOURCE\n"
    "      read a receiver live and print one line per epoch as it ends: UTC time, GGA\n"
    "      fix quality, satellites used/in view per system, HDOP, latitude, longitude and\n"
    "      the filter's verdict; stops on Ctrl+C, after S seconds or after N epochs. SOURCE\n"
    "      is serial:DEVICE[?baud=RATE] (4800-921600, 9600 by default; raw 8N1),\n"
    "      tcp://HOST:PORT, udp://:PORT or gpsd://[HOST[:PORT]] (localhost:2947 by\n"
    "      default; its NMEA lines are read, its JSON reports skipped); a dropped source\n"
    "      is opened again after 1, 2, 4 ... 30 s, as the program log says\n"
    "  record [--duration S] [--epochs N] -o OUT SOURCE\n"
    "      write every line the live SOURCE sends (from gpsd its NMEA lines) to OUT (- for\n"
    "      standard output) as received, each with its own line end, flushed at each\n"
    "      epoch, and print a summary at the end; stops as watch does\n"
    "\n"
    "Options:\n"
    "  -CFG=path      settings file to read (never written)\n"
    "  -LOG=path      file that receives the program log\n"
    "  --verbose      also print the program log on standard error\n"
    "  --date=YYYY-MM-DD\n"
    "                 the day of a log whose sentences name no date (by default the\n"
    "                 options' chosen day, else the day the tool runs)\n"
    "  --local-time   show times in this computer's time zone, named by its\n"
    "                 abbreviation, instead of the log's UTC (exports stay UTC)\n"
    "  --help         print this text and exit\n"
    "  --version      print the version and exit\n";

namespace {

// True for -CFG=..., /log=... and the like: the first character is '-' or '/', characters 1 to 3
// are CFG or LOG in any case, and character 4 is '='. Such arguments are skipped here because
// FindOption reads them. "-CFG" without '=' or "-CFGX" fail this check and are later rejected as
// unknown dash arguments.
bool IsFileOption(std::string_view arg)
{
  if (arg.size() < 5 || (arg[0] != '-' && arg[0] != '/') || arg[4] != '=')
    return false;
  return strncasecmp(arg.data() + 1, "CFG", 3) == 0 || strncasecmp(arg.data() + 1, "LOG", 3) == 0;
}

// Options whose value may also follow as the next argument ("--record 12").
bool TakesSeparateValue(std::string_view name)
{
  // Only these names consume the next argv entry when written without '='. Any other option
  // without '=' is stored with an empty value, as a flag such as --all or --interpolate.
  return name == "record" || name == "time" || name == "picture" || name == "size" ||
         name == "reference" || name == "point" || name == "map" || name == "colour" ||
         name == "duration" || name == "epochs";
}

} // namespace

std::optional<CliArgs> ParseCliArgs(int argc, const char* const* argv)
{
  CliArgs args;
  // Starts at 1 to skip the program name; i also advances inside the loop when an option consumes
  // the following argument.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (IsFileOption(arg))
      continue;
    // --verbose, --help and --version count only before the command. After it they reach the
    // generic option branch and are stored as options of that command.
    if (arg == "--verbose" && args.command.empty()) {
      args.verbose = true;
    } else if (arg.starts_with("--date=")) {
      // Before or after the command: it is the session's, as -CFG= is.
      args.date = ReadIsoDate(arg.substr(7));
      if (!args.date)
        return std::nullopt;
    } else if (arg == "--local-time") {
      // Like --date=, --local-time is accepted on either side of the command.
      args.localTime = true;
    } else if (arg == "--help" && args.command.empty()) {
      args.help = true;
    } else if (arg == "--version" && args.command.empty()) {
      args.version = true;
    } else if (arg.starts_with("--") && !args.command.empty()) {
      const size_t equals = arg.find('=');
      // The name is the text between "--" and the first '=', or to the end: "--format=csv" gives
      // format with value csv, and "--all" gives all with an empty value. A repeated option
      // overwrites the earlier one, since the map keeps one value per name.
      const std::string_view name = arg.substr(2, equals == arg.npos ? arg.npos : equals - 2);
      // A separate value is taken only when another argument follows: "--record 12" stores 12 and
      // skips it, while a trailing "--record" is stored empty. The following argument is taken as
      // it is, even when it starts with a dash.
      if (equals == arg.npos && TakesSeparateValue(name) && i + 1 < argc)
        args.options[std::string(name)] = argv[++i];
      else
        args.options[std::string(name)] = equals == arg.npos ? "" : std::string(arg.substr(equals + 1));
    } else if (arg == "-o" && !args.command.empty() && i + 1 < argc) {
      // -o is accepted only after the command and only with a following argument. A final -o falls
      // through to the next branch and fails the parse.
      args.options["o"] = argv[++i];
    } else if (arg.starts_with("-") && arg.size() > 1) {
      // Any other dash word fails the parse, including long options given before the command. A
      // lone "-" is not caught here and is kept as a command or file name.
      return std::nullopt;
    } else if (args.command.empty()) {
      // The first plain word is the command; every later plain word is a file.
      args.command = arg;
    } else {
      args.files.emplace_back(arg);
    }
  }
  // Without a command, the line is accepted only for --help or --version.
  if (args.command.empty() && !args.help && !args.version)
    return std::nullopt;
  return args;
}

// from_chars reads a base-10 int with no leading '+' or spaces. The checks then reject empty text,
// trailing characters ("12a"), values beyond int's range (result_out_of_range) and negatives
// ("-3").
std::optional<int> ParseCount(std::string_view text)
{
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || last != end || value < 0)
    return std::nullopt;
  return value;
}

bool ParsePictureSize(std::string_view text, int& width, int& height)
{
  static constexpr int kMin = 16;
  static constexpr int kMax = 8192;
  // Only a lowercase 'x' separates the sides, so "800X480" fails. The first 'x' is used: "8x0x4"
  // leaves "0x4" as the height text, which ParseCount rejects.
  const size_t x = text.find('x');
  if (x == text.npos)
    return false;
  const std::optional<int> w = ParseCount(text.substr(0, x));
  const std::optional<int> h = ParseCount(text.substr(x + 1));
  // Both sides must lie in 16..8192: "800x480" gives 800 and 480, while "8x480" and "9000x10"
  // fail.
  if (!w || !h || std::min(*w, *h) < kMin || std::max(*w, *h) > kMax)
    return false;
  // The outputs are written only after every check passes, so a caller's defaults survive bad
  // text.
  width = *w;
  height = *h;
  return true;
}
