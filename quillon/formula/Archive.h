// Reader and writer of the class library's serialisation format, as far as
// the formula file uses it. Little-endian throughout:
//
//   count   u16; 0xFFFF then u32 when the count is 65535 or more
//   text    u8 length below 255; else 0xFF, u16 length below 0xFFFE;
//           else 0xFF, 0xFFFF, u32 length; then the bytes, no NUL
//   object  u16 tag, then the object's fields:
//             0xFFFF          a class seen for the first time: u16 schema,
//                             u16 name length, the class name
//             0x8000 | index  a class introduced earlier
//             0x7FFF          the big tag: a u32 follows, 0x80000000 | index
//                             for a class (used once indices reach 0x7FFE)
//           Classes and objects share one running index that starts at 1
//           (0 is the null object) and grows by one for every class
//           introduced and every object stored.
//
// The reader works on the bytes of a whole file; every length and count is
// checked against the bytes left before it is used, and the first fault
// stops the reader (every later read fails too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ArchiveWriter {
 public:
  void WriteBytes(const void* data, size_t size);
  void WriteU16(uint16_t value);
  void WriteI32(int32_t value);
  void WriteU32(uint32_t value);
  void WriteFloat(float value);
  void WriteCount(uint32_t count);
  // The text's bytes as they stand (callers convert to the ANSI code page).
  void WriteString(std::string_view bytes);
  // The tag of a new object of the class: the class itself the first time,
  // a reference to it afterwards.
  void WriteObjectTag(std::string_view className, uint16_t schema);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<std::string> classes_;  // introduced classes by index
  std::vector<uint32_t> classIndex_;
  uint32_t mapCount_ = 1;
};

class ArchiveReader {
 public:
  ArchiveReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ReadBytes(void* out, size_t size);
  bool ReadU16(uint16_t& value);
  bool ReadI32(int32_t& value);
  bool ReadU32(uint32_t& value);
  bool ReadFloat(float& value);
  bool ReadCount(uint32_t& count);
  bool ReadString(std::string& bytes);
  // Reads an object tag and checks that it introduces or names the class
  // `className` with schema `schema`; a null object, a reference to an
  // object read before or another class is a fault.
  bool ReadObjectTag(std::string_view className, uint16_t schema);

  // Marks the archive as faulty (a field read whole but impossible).
  bool Fail();
  // Clears the fault so that reading goes on from the current position.
  void Recover() { ok_ = true; }
  bool Ok() const { return ok_; }
  size_t Remaining() const { return size_ - pos_; }
  size_t Position() const { return pos_; }

 private:
  bool ReadClassRef(uint32_t index, std::string_view className);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
  // Index -> class name; objects take an index too and map to an empty name.
  std::vector<std::string> map_{std::string()};
};
