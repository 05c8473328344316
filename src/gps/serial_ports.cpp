#include "serial_ports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The file's first line, or empty.
std::string FirstLine(const fs::path& file)
{
  std::ifstream stream(file);
  std::string line;
  std::getline(stream, line);
  return line;
}

std::string DriverName(const fs::path& device)
{
  std::error_code error;
  const fs::path driver = fs::read_symlink(device / "driver", error);
  return error ? std::string() : driver.filename().string();
}

// A USB port's maker and product sit on the USB device, a level or two above the tty's device
// (the interface, and for usb-serial the port itself).
std::string UsbDescription(const fs::path& device)
{
  fs::path folder = device;
  for (int level = 0; level < 4 && folder.has_relative_path(); ++level, folder = folder.parent_path()) {
    const std::string product = FirstLine(folder / "product");
    if (product.empty())
      continue;
    const std::string maker = FirstLine(folder / "manufacturer");
    return maker.empty() ? product : maker + " " + product;
  }
  return {};
}

// The 8250 driver reserves ttyS ports whether or not there is a chip; an absent one has type 0.
bool IsReservedLegacyPort(const fs::path& entry, const fs::path& device)
{
  return DriverName(device) == "serial8250" && FirstLine(entry / "type") == "0";
}

} // namespace

std::vector<SerialPortInfo> ListSerialPorts(const std::string& ttyClass, const std::string& devFolder)
{
  std::vector<SerialPortInfo> ports;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(ttyClass, error)) {
    // Virtual consoles and pseudo-terminals have no device behind them.
    const fs::path device = fs::canonical(entry.path() / "device", error);
    if (error || IsReservedLegacyPort(entry.path(), device))
      continue;
    std::string description = UsbDescription(device);
    if (description.empty())
      description = DriverName(device);
    ports.push_back({(fs::path(devFolder) / entry.path().filename()).string(), description});
  }
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.Device < b.Device; });
  return ports;
}
