#include "testing/ZipReader.h"

#include "platform/ByteOrder.h"

#include <zlib.h>

#include <cstdint>

namespace hollis::test {

namespace {

// Local file header: signature (4), version (2), flags (2), method (2),
// time (2), date (2), crc (4), compressed size (4), size (4), name length
// (2), extra length (2), then the name, the extra field and the data.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kFlagDataDescriptor = 0x8;
constexpr std::uint16_t kMethodStored = 0, kMethodDeflated = 8;

// Inflates the raw deflate stream at data; `used` gets the bytes it took.
bool Inflate(const std::uint8_t* data, std::size_t size, std::string& out, std::size_t& used) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  char buffer[16384];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof(buffer);
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof(buffer) - stream.avail_out);
  }
  used = size - stream.avail_in;
  inflateEnd(&stream);
  return result == Z_STREAM_END;
}

}  // namespace

bool ReadZipMembers(const std::string& archive, std::map<std::string, std::string>& members) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(archive.data());
  std::size_t at = 0;
  while (at + kLocalHeaderSize <= archive.size() &&
         platform::LoadLE<std::uint32_t>(bytes + at) == kLocalHeaderSignature) {
    const auto flags = platform::LoadLE<std::uint16_t>(bytes + at + 6);
    const auto method = platform::LoadLE<std::uint16_t>(bytes + at + 8);
    const auto packed = platform::LoadLE<std::uint32_t>(bytes + at + 18);
    const auto nameLength = platform::LoadLE<std::uint16_t>(bytes + at + 26);
    const auto extraLength = platform::LoadLE<std::uint16_t>(bytes + at + 28);
    const std::size_t data = at + kLocalHeaderSize + nameLength + extraLength;
    if (data > archive.size()) return false;
    const std::string name = archive.substr(at + kLocalHeaderSize, nameLength);
    std::string content;
    std::size_t used = packed;
    if (method == kMethodDeflated) {
      if (!Inflate(bytes + data, archive.size() - data, content, used)) return false;
    } else if (method != kMethodStored || packed > archive.size() - data) {
      return false;
    } else {
      content = archive.substr(data, packed);
    }
    members[name] = std::move(content);
    at = data + used;
    // The sizes follow the data when the header could not hold them:
    // crc, compressed size and size, after an optional signature.
    if (flags & kFlagDataDescriptor) {
      if (at + 4 <= archive.size() && platform::LoadLE<std::uint32_t>(bytes + at) == 0x08074b50) at += 4;
      at += 12;
    }
  }
  return !members.empty();
}

}  // namespace hollis::test
