/*
 * Builds small machines out of files in temporary folders and passes each folder as the root to
 * the functions under test. Write and IdentifyText make the files in the form the kernel gives
 * them, so parsing, the choice of disk or adapter and the returned code are tested together. The
 * output texts start with old content to show that it is replaced even when nothing is found.
 */
#include "client/session/TerminalIdentity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/ByteOrder.h"
#include "testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The kernel's text of an IDENTIFY block: 256 words in hexadecimal, eight
// to a line. `serialField` is the 20 bytes at byte offset 20 as the drive
// stores them; word 0 is `config`.
std::string IdentifyText(const std::string& serialField, uint16_t config = 0x0040) {
  uint8_t block[512] = {};
  platform::StoreLE<uint16_t>(block, config);
  // copy takes at most 20 bytes and adds no terminator; a shorter field leaves zeros behind it,
  // which is how a serial can end early.
  serialField.copy(reinterpret_cast<char*>(block) + 20, 20);
  std::string text;
  for (int i = 0; i < 256; ++i) {
    char word[8];
    // Four digits, a separator and the terminator take 6 of the 8 bytes.
    std::snprintf(word, sizeof word, "%04x%c", platform::LoadLE<uint16_t>(block + 2 * i),
                  (i + 1) % 8 ? ' ' : '\n');
    text += word;
  }
  return text;
}

TEST(TerminalIdentity, SwapBytePairs) {
  const struct {
    std::string in;
    size_t length;
    std::string out;
  } cases[] = {
      {"3S7Q", 4, "S3Q7"},
      {"3S7Qx", 3, "S3Q7x"},  // an odd length swaps the byte after it too
      {"", 0, ""},
  };
  // The table is const and the swap writes in place, so each case is copied.
  for (auto c : cases) {
    SwapBytePairs(c.in.data(), c.length);
    EXPECT_EQ(c.in, c.out);
  }
}

// In the first case the names sort as dev1.0, dev2.0, dev3.0, dev10.0. The first has no id file
// and 0x85C0 marks the second as a packet device, so dev3.0 supplies the serial, its pair 3S read
// as S3. In the second case AB, NUL, NUL, CD becomes BA, NUL, NUL, DC and ends at the first NUL.
// The long serial has 23 characters and loses its last three.
TEST(TerminalIdentity, DiskSerialFromTheFirstReadableFixedDisk) {
  // Files of a machine, relative to its root; a value of "/" makes a folder.
  using Machine = std::map<std::string, std::string>;
  const std::string ata = "/sys/class/ata_device/";
  const struct {
    const char* what;
    Machine files;
    std::string serial;
  } cases[] = {
      {"the first ATA device cannot be read, the CD drive is no disk",
       {{ata + "dev1.0/class", "ata"},
        {ata + "dev2.0/id", IdentifyText("SDRIVE 1", 0x85C0)},
        {ata + "dev10.0/id", IdentifyText("  3S7Q21EE01  9     ")},
        {ata + "dev3.0/id", IdentifyText("  3S7Q21EE01  8     ")}},
       "  S3Q712EE10   8    "},
      {"an empty serial field counts as unreadable",
       {{ata + "dev1.0/id", IdentifyText(std::string(20, ' '))},
        {ata + "dev2.0/id", IdentifyText(std::string("AB\0\0CD", 6))}},
       "BA"},
      {"a virtio disk reports its serial, loop devices and removable disks are skipped",
       {{"/sys/block/loop0/device/", "/"},
        {"/sys/block/loop0/serial", "LOOP"},
        {"/sys/block/sda/device/serial", "USBSTICK"},
        {"/sys/block/sda/removable", "1\n"},
        {"/sys/block/vda/device/", "/"},
        {"/sys/block/vda/serial", "VDISK-0001\n"}},
       "VDISK-0001"},
      {"the device manager's record when the kernel gives none; long serials are cut",
       {{"/sys/block/nvme0n1/device/serial", "  \n"},
        {"/sys/block/nvme0n1/dev", "259:0\n"},
        {"/run/udev/data/b259:0", "S:disk/by-id/x\nE:ID_SERIAL_SHORT=S4EWNX0R123456789ABCDEF\n"}},
       "S4EWNX0R123456789ABC"},
      {"a disk without a device is not hardware",
       {{"/sys/block/vdb/serial", "VIRT"}},
       ""},
      {"nothing readable", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = hollis::test::MakeTempDir();
    for (const auto& [path, text] : c.files) {
      if (text == "/") {
        fs::create_directories(root + path);
      } else {
        Write(root + path, text);
      }
    }
    std::string serial = "stale";
    EXPECT_EQ(GetDiskSerialNumber(serial, root), c.serial.empty() ? 0 : 1);
    EXPECT_EQ(serial, c.serial);
  }
}

TEST(TerminalIdentity, MacAddressOfTheFirstHardwareAdapter) {
  const std::string root = hollis::test::MakeTempDir();
  auto adapter = [&](const std::string& name, int type, int index, const std::string& address,
                     bool hardware) {
    const std::string folder = root + "/sys/class/net/" + name;
    Write(folder + "/type", std::to_string(type) + "\n");
    Write(folder + "/ifindex", std::to_string(index) + "\n");
    Write(folder + "/address", address + "\n");
    if (hardware) fs::create_directories(folder + "/device");
  };
  std::string address = "stale";
  EXPECT_EQ(GetMacAddress(address, root), -1);
  EXPECT_EQ(address, "");

  // Skipped for its type 772 before its address is looked at.
  adapter("lo", 772, 1, "00:00:00:00:00:00", false);
  adapter("docker0", 1, 2, "02:42:ac:11:00:01", false);
  EXPECT_EQ(GetMacAddress(address, root), 0);
  EXPECT_EQ(address, "0242AC110001");  // only a virtual adapter: it is taken

  // Has the lowest index of the hardware adapters, but its all-zero address rules it out.
  adapter("eth0", 1, 3, "00:00:00:00:00:00", true);
  adapter("wlan0", 1, 5, "3c:a9:f4:1e:22:0b", true);
  adapter("enp3s0", 1, 4, "b4:2e:99:5a:07:c1", true);
  adapter("tun0", 65534, 6, "", true);
  // docker0 has the lowest index left, 2, but is virtual; of the hardware adapters enp3s0 with 4
  // comes before wlan0 with 5, and tun0 drops out by its type.
  EXPECT_EQ(GetMacAddress(address, root), 0);
  EXPECT_EQ(address, "B42E995A07C1");
}

}  // namespace
