// The serial ports are read from a sysfs tree: a fake one here, shaped as the kernel lays out
// USB ACM and usb-serial receivers, on-board ports and virtual consoles.

#include "gps/serial_ports.h"

#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Builds a fake sysfs tree in a temporary folder. Path maps a path inside the tree to its place on
// disk.
class SerialPortTree {
public:
  void Write(const std::string& file, const std::string& text)
  {
    fs::create_directories(fs::path(Path(file)).parent_path());
    std::ofstream(Path(file)) << text << "\n";
  }
  // A tty entry whose device link points at the folder under devices/.
  void Tty(const std::string& name, const std::string& device)
  {
    fs::create_directories(Path("devices/" + device));
    fs::create_directories(Path("class/tty/" + name));
    // The link is relative: three levels up from class/tty/<name> reaches the tree's root, so it
    // resolves inside the temporary folder as it would under sysfs.
    fs::create_directory_symlink("../../../devices/" + device, Path("class/tty/" + name + "/device"));
  }
  void Driver(const std::string& device, const std::string& driver)
  {
    fs::create_directories(Path("drivers/" + driver));
    // This driver link is absolute, yet it still resolves to the folder under drivers/.
    fs::create_directory_symlink(Path("drivers/" + driver), Path("devices/" + device + "/driver"));
  }
  std::string Path(const std::string& inside) const { return m_folder.File(inside); }

private:
  TempFolder m_folder;
};

TEST(SerialPortsTest, ListsPortsWithTheirUsbProductOrDriver)
{
  SerialPortTree tree;
  tree.Write("devices/usb1/1-1/product", "GNSS receiver");
  tree.Write("devices/usb1/1-1/manufacturer", "Acme AG");
  tree.Tty("ttyACM0", "usb1/1-1/1-1:1.0");
  tree.Write("devices/usb1/1-2/product", "USB-Serial Controller");
  tree.Tty("ttyUSB0", "usb1/1-2/1-2:1.0/ttyUSB0");
  tree.Driver("usb1/1-2/1-2:1.0/ttyUSB0", "pl2303");
  tree.Tty("ttyS0", "platform/serial8250/ttyS0");
  tree.Driver("platform/serial8250/ttyS0", "serial8250");
  tree.Write("class/tty/ttyS0/type", "4");
  tree.Tty("ttyS3", "platform/serial8250/ttyS3");
  tree.Driver("platform/serial8250/ttyS3", "serial8250");
  // A type of 0 leaves ttyS3 out of the list, while ttyS0 with type 4 stays in.
  tree.Write("class/tty/ttyS3/type", "0");
  // tty1 has only a dev file and no device link, and it is not listed.
  tree.Write("class/tty/tty1/dev", "4:1");

  const std::vector<SerialPortInfo> ports = ListSerialPorts(tree.Path("class/tty"), "/dev");

  // The ports come out sorted by device name. The ACM port joins manufacturer and product. ttyUSB0
  // takes the product of its USB parent two folders up, not its driver's name. ttyS0 has no USB
  // parent and gives only its driver's name.
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].Device, "/dev/ttyACM0");
  EXPECT_EQ(ports[0].Description, "Acme AG GNSS receiver");
  EXPECT_EQ(ports[1].Device, "/dev/ttyS0");
  EXPECT_EQ(ports[1].Description, "serial8250");
  EXPECT_EQ(ports[2].Device, "/dev/ttyUSB0");
  EXPECT_EQ(ports[2].Description, "USB-Serial Controller");
}

TEST(SerialPortsTest, AMissingTreeListsNothing)
{
  TempFolder folder;
  // A class folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(ListSerialPorts(folder.File("none")).empty());
}

} // namespace
