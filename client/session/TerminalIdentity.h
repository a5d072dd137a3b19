// Terminal identity that the login request carries: the serial number of
// the first fixed disk and the hardware address of the first network
// adapter. Both are read from what the system lets an ordinary user read;
// where it keeps them from the user the text stays empty.
//
// `root` is prepended to the system paths (/sys, /run/udev) so tests can
// build a machine of their own; it is empty in the programs.
#pragma once

#include <cstddef>
#include <string>

// Longest disk serial: the 20-byte serial field of the ATA IDENTIFY data.
inline constexpr size_t kDiskSerialMaxLength = 20;

// The serial of the first fixed disk whose serial can be read: ATA disks
// from their IDENTIFY data (words 10-19, the two bytes of each word
// swapped back into text order, spaces kept), other disks from the serial
// the kernel or the device manager reports. 1 and the text (at most 20
// characters), or 0 with the text empty.
int GetDiskSerialNumber(std::string& serial, const std::string& root = "");

// Swaps the two bytes of each 16-bit word of (length + 1) / 2 words in
// place (an odd length swaps the byte after the text too).
void SwapBytePairs(char* text, size_t length);

// The address of the first network adapter, as 12 upper-case hexadecimal
// digits without separators. Adapters of the machine's hardware come before
// virtual ones; the loopback and adapters without a 6-byte address are
// skipped. 0 and the text, or -1 with the text empty.
int GetMacAddress(std::string& address, const std::string& root = "");
