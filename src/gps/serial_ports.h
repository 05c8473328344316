#pragma once
// The serial ports of this machine, as the kernel lists them in sysfs: USB receivers
// (ttyACM, ttyUSB), Bluetooth serial links (rfcomm), on-board ports. Legacy ports the kernel
// reserves without hardware behind them are left out.

#include <string>
#include <vector>

struct SerialPortInfo {
  std::string Device;      // "/dev/ttyACM0"
  std::string Description; // the USB maker and product, else the driver; may be empty
};

// Sorted by device name. The folders are parameters so that a test can hand in its own tree.
std::vector<SerialPortInfo> ListSerialPorts(const std::string& ttyClass = "/sys/class/tty",
                                            const std::string& devFolder = "/dev");
