/*
 * Reads the machine's disk serial and network address from text files under /sys and /run/udev.
 * The disk search tries the IDENTIFY data of the ATA devices first and goes on to the block
 * devices when none gives a serial; the first serial found ends it. The adapter search instead
 * gathers the usable adapters and then picks the best. A file or folder that cannot be opened
 * counts as absent, so the search moves on, and an empty search becomes a return code with an
 * empty text.
 */
#include "client/session/TerminalIdentity.h"

#include "platform/Ascii.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kIdentifyWords = 256;
constexpr size_t kSerialOffset = 20;  // byte offset of the serial in IDENTIFY data

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Trimmed(std::string_view text) { return std::string(platform::TrimAscii(text)); }

// Entries of a folder in natural order, so "dev2.0" comes before "dev10.0"
// and "sda" before "sdb".
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Shorter names first, then by character: dev2.0 has 6 characters and dev10.0 has 7, while plain
  // text order would put dev10.0 first. The directory iterator itself promises no order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return names;
}

// The 512-byte IDENTIFY block, words little-endian as the drive sends
// them, from the kernel's text of 256 hexadecimal words.
std::optional<std::vector<uint8_t>> ParseIdentify(const std::string& text) {
  std::istringstream words(text);
  std::vector<uint8_t> block;
  std::string word;
  // Stops at 512 bytes, so words after the 256th are ignored; too few are refused after the loop.
  while (words >> word && block.size() < 2 * kIdentifyWords) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, 16);
    // A word of another length, or one with a character strtoul could not use, voids the whole
    // block; skipping it would shift every later offset.
    if (word.size() != 4 || *end != '\0') return std::nullopt;
    platform::AppendLE<uint16_t>(block, static_cast<uint16_t>(value));
  }
  if (block.size() != 2 * kIdentifyWords) return std::nullopt;
  return block;
}

// An ATA disk's serial from its IDENTIFY data; nothing for a packet device
// (word 0 bit 15) or an empty serial field.
std::optional<std::string> AtaSerial(const fs::path& device) {
  auto text = ReadText(device / "id");
  if (!text) return std::nullopt;
  auto block = ParseIdentify(*text);
  // The low byte of a word comes first, so byte 1 is the high half of word 0 and its 0x80 is bit
  // 15: 0x85C0 is stored as C0 85, and 0x85 & 0x80 is not zero.
  if (!block || ((*block)[1] & 0x80)) return std::nullopt;
  // One byte more than the field and zeroed, so a serial that fills all 20 bytes still ends in a
  // NUL.
  char serial[kDiskSerialMaxLength + 1] = {};
  std::memcpy(serial, block->data() + kSerialOffset, kDiskSerialMaxLength);
  SwapBytePairs(serial, kDiskSerialMaxLength);
  std::string result(serial);  // ends at a NUL inside the field
  if (Trimmed(result).empty()) return std::nullopt;
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

bool IsVirtualBlockDevice(const std::string& name) {
  for (const char* prefix : {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Another disk's serial: the kernel's attribute, else the device manager's
// record of the disk.
std::optional<std::string> BlockSerial(const std::string& root, const fs::path& disk) {
  for (const fs::path& path : {disk / "serial", disk / "device" / "serial"}) {
    if (auto text = ReadText(path); text && !Trimmed(*text).empty()) return Trimmed(*text);
  }
  auto number = ReadText(disk / "dev");
  if (!number) return std::nullopt;
  // The record's name is the letter b and the disk's device number: a dev file holding 259:0 and a
  // newline leads to b259:0. Untrimmed, the newline would become part of the path.
  auto record = ReadText(root + "/run/udev/data/b" + Trimmed(*number));
  if (!record) return std::nullopt;
  std::istringstream lines(*record);
  const std::string key = "E:ID_SERIAL_SHORT=";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key, 0) == 0 && !Trimmed(line.substr(key.size())).empty()) {
      return Trimmed(line.substr(key.size()));
    }
  }
  return std::nullopt;
}

std::optional<std::string> FirstDiskSerial(const std::string& root) {
  const fs::path ata = root + "/sys/class/ata_device";
  for (const std::string& name : FolderEntries(ata)) {
    if (auto serial = AtaSerial(ata / name)) return serial;
  }
  const fs::path blocks = root + "/sys/block";
  for (const std::string& name : FolderEntries(blocks)) {
    const fs::path disk = blocks / name;
    if (IsVirtualBlockDevice(name) || !Exists(disk / "device")) continue;
    // A missing removable file reads as 0, so the disk stays a candidate.
    if (Trimmed(ReadText(disk / "removable").value_or("0")) == "1") continue;
    if (auto serial = BlockSerial(root, disk)) return serial;
  }
  return std::nullopt;
}

// "aa:bb:cc:dd:ee:ff" as "AABBCCDDEEFF"; nothing for another form or an
// all-zero address.
std::optional<std::string> AdapterAddress(const std::string& text) {
  unsigned bytes[6];
  int used = -1;
  // %n stores how many characters were read and is not counted in the result of 6. Comparing it
  // with the length refuses text that goes on after the sixth byte, such as a longer hardware
  // address.
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%n", &bytes[0], &bytes[1], &bytes[2],
                  &bytes[3], &bytes[4], &bytes[5], &used) != 6 ||
      used != int(text.size())) {
    return std::nullopt;
  }
  if (std::all_of(bytes, bytes + 6, [](unsigned b) { return b == 0; })) return std::nullopt;
  uint8_t address[6];
  std::copy(bytes, bytes + 6, address);
  return platform::BytesToHex(address);
}

}  // namespace

void SwapBytePairs(char* text, size_t length) {
  for (size_t i = 0; i < (length + 1) / 2; ++i) std::swap(text[2 * i], text[2 * i + 1]);
}

int GetDiskSerialNumber(std::string& serial, const std::string& root) {
  serial = FirstDiskSerial(root).value_or("");
  // Matters for block devices, whose serials may be longer; an ATA serial never exceeds its
  // 20-byte field.
  if (serial.size() > kDiskSerialMaxLength) serial.resize(kDiskSerialMaxLength);
  return serial.empty() ? 0 : 1;
}

int GetMacAddress(std::string& address, const std::string& root) {
  address.clear();
  const fs::path net = root + "/sys/class/net";
  struct Adapter {
    bool hardware;
    long index;
    std::string address;
  };
  std::vector<Adapter> adapters;
  for (const std::string& name : FolderEntries(net)) {
    const fs::path adapter = net / name;
    // Type 1 is an Ethernet-style adapter with a 6-byte address; the
    // loopback has its own type.
    if (Trimmed(ReadText(adapter / "type").value_or("")) != "1") continue;
    auto text = ReadText(adapter / "address");
    auto parsed = text ? AdapterAddress(Trimmed(*text)) : std::nullopt;
    if (!parsed) continue;
    const long index = std::strtol(ReadText(adapter / "ifindex").value_or("0").c_str(), nullptr, 10);
    adapters.push_back({Exists(adapter / "device"), index, *parsed});
  }
  // Hardware adapters win whatever their index, then the lowest index does: a hardware adapter
  // with index 4 beats a virtual one with 2. Among equals min_element keeps the first, in the name
  // order of FolderEntries.
  auto first = std::min_element(adapters.begin(), adapters.end(), [](const auto& a, const auto& b) {
    return a.hardware != b.hardware ? a.hardware : a.index < b.index;
  });
  if (first == adapters.end()) return -1;
  address = first->address;
  return 0;
}
