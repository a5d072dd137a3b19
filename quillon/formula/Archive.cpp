/*
 * Turns values into little-endian bytes and back. Fields carry no type marks, so reads must follow
 * the order of the writes. Both sides number classes and objects by the same rule, the writer with
 * mapCount_ and the reader with the size of map_, so a class reference means the same class to
 * both. Every public read starts in ReadBytes, which refuses to go on once ok_ is false.
 */
#include "quillon/formula/Archive.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
// The top bit marks a class and the low 15 bits hold its index: 0x8001 is the class with index 1.
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
// Indices from here on no longer fit a 16-bit tag.
constexpr uint32_t kMaxShortIndex = 0x7FFE;

}  // namespace

// ---- writer -----------------------------------------------------------------

void ArchiveWriter::WriteBytes(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + size);
}

void ArchiveWriter::WriteU16(uint16_t value) { platform::AppendLE<uint16_t>(bytes_, value); }

void ArchiveWriter::WriteU32(uint32_t value) { platform::AppendLE<uint32_t>(bytes_, value); }

void ArchiveWriter::WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }

void ArchiveWriter::WriteFloat(float value) { platform::AppendLE<float>(bytes_, value); }

void ArchiveWriter::WriteCount(uint32_t count) {
  // 0xFFFF is the escape, so a count of that value must take the long form: 65534 needs 2 bytes,
  // 65535 needs 6.
  if (count < 0xFFFF) {
    WriteU16(static_cast<uint16_t>(count));
    return;
  }
  WriteU16(0xFFFF);
  WriteU32(count);
}

void ArchiveWriter::WriteString(std::string_view bytes) {
  const size_t length = bytes.size();
  // A length of 254 fits the single byte; 255 is written as FF, then FF 00.
  if (length < 0xFF) {
    const uint8_t byte = static_cast<uint8_t>(length);
    WriteBytes(&byte, 1);
  } else {
    const uint8_t escape = 0xFF;
    WriteBytes(&escape, 1);
    // The word 0xFFFE marks wide-character text, so a length of 65534 already takes the 32-bit
    // form.
    if (length < 0xFFFE) {
      WriteU16(static_cast<uint16_t>(length));
    } else {
      WriteU16(0xFFFF);
      WriteU32(static_cast<uint32_t>(length));
    }
  }
  WriteBytes(bytes.data(), length);
}

void ArchiveWriter::WriteObjectTag(std::string_view className, uint16_t schema) {
  const auto known = std::find(classes_.begin(), classes_.end(), className);
  if (known == classes_.end()) {
    WriteU16(kNewClassTag);
    WriteU16(schema);
    WriteU16(static_cast<uint16_t>(className.size()));
    WriteBytes(className.data(), className.size());
    classes_.emplace_back(className);
    // The class takes its index before the object does. For the first object the class gets 1 and
    // the object 2; a second object of that class is written as 0x8001 and takes 3.
    classIndex_.push_back(mapCount_++);
  } else {
    const uint32_t index = classIndex_[known - classes_.begin()];
    // The limit keeps short tags clear of 0xFFFF, which index 0x7FFF would produce and which means
    // a new class.
    if (index < kMaxShortIndex) {
      WriteU16(static_cast<uint16_t>(kClassTag | index));
    } else {
      WriteU16(kBigObjectTag);
      WriteU32(kBigClassTag | index);
    }
  }
  ++mapCount_;  // the object itself
}

// ---- reader -----------------------------------------------------------------

bool ArchiveReader::Fail() {
  ok_ = false;
  return false;
}

bool ArchiveReader::ReadBytes(void* out, size_t size) {
  // Comparing with the bytes left avoids a sum of position and size that could overflow. On
  // failure neither the position nor `out` changes.
  if (!ok_ || size > Remaining()) return Fail();
  std::memcpy(out, data_ + pos_, size);
  pos_ += size;
  return true;
}

bool ArchiveReader::ReadU16(uint16_t& value) {
  uint8_t bytes[2];
  if (!ReadBytes(bytes, 2)) return false;
  value = platform::LoadLE<uint16_t>(bytes);
  return true;
}

bool ArchiveReader::ReadU32(uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadBytes(bytes, 4)) return false;
  value = platform::LoadLE<uint32_t>(bytes);
  return true;
}

bool ArchiveReader::ReadI32(int32_t& value) {
  uint32_t bits;
  if (!ReadU32(bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}

bool ArchiveReader::ReadFloat(float& value) {
  uint8_t bytes[4];
  if (!ReadBytes(bytes, 4)) return false;
  value = platform::LoadLE<float>(bytes);
  return true;
}

bool ArchiveReader::ReadCount(uint32_t& count) {
  uint16_t shortCount;
  if (!ReadU16(shortCount)) return false;
  // Any other value is the count itself; only the escape is followed by a 32-bit count.
  if (shortCount != 0xFFFF) {
    count = shortCount;
    return true;
  }
  return ReadU32(count);
}

bool ArchiveReader::ReadString(std::string& bytes) {
  uint8_t byteLength;
  if (!ReadBytes(&byteLength, 1)) return false;
  uint32_t length = byteLength;
  if (byteLength == 0xFF) {
    uint16_t wordLength;
    if (!ReadU16(wordLength)) return false;
    length = wordLength;
    // 0xFFFE marks a wide-character text, which this file never holds.
    if (wordLength == 0xFFFE) return Fail();
    if (wordLength == 0xFFFF && !ReadU32(length)) return false;
  }
  // Checked before the assignment, so a damaged length cannot cause a huge allocation or a read
  // past the end.
  if (length > Remaining()) return Fail();
  bytes.assign(reinterpret_cast<const char*>(data_ + pos_), length);
  pos_ += length;
  return true;
}

bool ArchiveReader::ReadClassRef(uint32_t index, std::string_view className) {
  // Index 0 is the null object, and stored objects have empty names, so an index that points at
  // one does not match a class name.
  if (index == 0 || index >= map_.size() || map_[index] != className) return Fail();
  map_.emplace_back();  // the object
  return true;
}

bool ArchiveReader::ReadObjectTag(std::string_view className, uint16_t schema) {
  uint16_t tag;
  if (!ReadU16(tag)) return false;
  if (tag == kNullTag) return Fail();
  // The big tag lacks the class bit, so it has to be recognised before the test below that takes
  // such tags for object references.
  if (tag == kBigObjectTag) {
    uint32_t bigTag;
    if (!ReadU32(bigTag)) return false;
    if (!(bigTag & kBigClassTag)) return Fail();  // an object read before
    return ReadClassRef(bigTag & ~kBigClassTag, className);
  }
  // 0xFFFF has the class bit set too; without this comparison first, it would be read as a
  // reference to index 0x7FFF.
  if (tag != kNewClassTag) {
    if (!(tag & kClassTag)) return Fail();  // an object read before
    return ReadClassRef(tag & ~kClassTag, className);
  }
  uint16_t fileSchema, nameLength;
  if (!ReadU16(fileSchema) || !ReadU16(nameLength)) return false;
  if (nameLength > Remaining()) return Fail();
  // The view points into the archive's own bytes; map_ stores a copy of the name.
  const std::string_view name(reinterpret_cast<const char*>(data_ + pos_), nameLength);
  pos_ += nameLength;
  if (name != className || fileSchema != schema) return Fail();
  // Class first, then object, as in the writer; another order would shift every later index.
  map_.emplace_back(name);
  map_.emplace_back();  // the object
  return true;
}
