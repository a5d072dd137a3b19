/*
 * Converts between a zip archive held in memory and a list of named contents, with zlib packing
 * and unpacking the data. Reading moves one offset from member to member and stops at the first
 * place without a local header, normally the central directory, which it does not consult. Writing
 * fills the member data and the directory side by side in two strings, then joins them and adds
 * the end record.
 */
#include "common/ZipArchive.h"

#include "platform/ByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralEntrySignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kFlagDataDescriptor = 0x8;
constexpr std::uint16_t kMethodStored = 0, kMethodDeflated = 8;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate
// The fields are years since 1980, month and day, giving 0 + 32 + 1 = 33. Month and day count from
// 1, so a plain 0 would not be a date. With a fixed date the output does not depend on the clock.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

// Inflates the raw deflate stream at data; `used` gets the bytes it took.
bool Inflate(const std::uint8_t* data, std::size_t size, std::string& out, std::size_t& used) {
  z_stream stream{};
  // Negative window bits tell zlib to expect a raw stream, without its own header and checksum,
  // which is how zip stores deflated data.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
  char buffer[16384];
  int result = Z_OK;
  // The input may run on into later members, as inflate finds the end of its stream by itself. A
  // full buffer gives Z_OK and another round; cut input ends in Z_BUF_ERROR and damaged input in
  // Z_DATA_ERROR, and both return false.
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

// The raw deflate stream of the bytes.
bool Deflate(const std::string& content, std::string& out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound gives the largest size the packed data can take, so a single call with Z_FINISH
  // can complete the stream. The string is cut to the bytes really written afterwards.
  out.assign(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

// The fields a local header and a central entry share, from the version
// needed to the extra length.
void AppendSharedFields(std::string& out, std::uint32_t crc, const std::string& packed, const ZipMember& member) {
  // These fields take 26 bytes; with the signature in front they make the 30 of kLocalHeaderSize.
  // Using one function for both places keeps header and directory in agreement.
  platform::AppendLE<std::uint16_t>(out, kVersion);
  // No data descriptor is announced, because the crc and both sizes are known before the header is
  // written.
  platform::AppendLE<std::uint16_t>(out, 0);  // flags
  platform::AppendLE<std::uint16_t>(out, kMethodDeflated);
  platform::AppendLE<std::uint16_t>(out, 0);  // time
  platform::AppendLE<std::uint16_t>(out, kDosDate);
  platform::AppendLE<std::uint32_t>(out, crc);
  platform::AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(packed.size()));
  platform::AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(member.content.size()));
  platform::AppendLE<std::uint16_t>(out, static_cast<std::uint16_t>(member.name.size()));
  platform::AppendLE<std::uint16_t>(out, 0);  // extra length
}

}  // namespace

bool ReadZipMembers(std::string_view archive, std::vector<ZipMember>& members) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(archive.data());
  std::size_t at = 0;
  while (at + kLocalHeaderSize <= archive.size() &&
         platform::LoadLE<std::uint32_t>(bytes + at) == kLocalHeaderSignature) {
    const auto flags = platform::LoadLE<std::uint16_t>(bytes + at + 6);
    const auto method = platform::LoadLE<std::uint16_t>(bytes + at + 8);
    // Offsets count from the signature: 4 bytes of it, five two-byte fields and the crc put the
    // packed size at 18.
    const auto packed = platform::LoadLE<std::uint32_t>(bytes + at + 18);
    const auto nameLength = platform::LoadLE<std::uint16_t>(bytes + at + 26);
    const auto extraLength = platform::LoadLE<std::uint16_t>(bytes + at + 28);
    const std::size_t data = at + kLocalHeaderSize + nameLength + extraLength;
    // Must come before the data is touched: it also keeps archive.size() - data below from
    // wrapping around.
    if (data > archive.size()) return false;
    ZipMember member{std::string(archive.substr(at + kLocalHeaderSize, nameLength)), {}};
    // A stored member relies on the header's size. For a deflated one Inflate replaces it with the
    // bytes it consumed, since a header with a data descriptor may hold 0 here.
    std::size_t used = packed;
    if (method == kMethodDeflated) {
      if (!Inflate(bytes + data, archive.size() - data, member.content, used)) return false;
    } else if (method != kMethodStored || packed > archive.size() - data) {
      return false;
    } else {
      member.content = std::string(archive.substr(data, packed));
    }
    members.push_back(std::move(member));
    at = data + used;
    // The sizes follow the data when the header could not hold them:
    // crc, packed size and size, after an optional signature.
    if (flags & kFlagDataDescriptor) {
      // The descriptor takes 16 bytes with its signature and 12 without. The offset may land past
      // the end, which the loop condition catches before the next read.
      if (at + 4 <= archive.size() && platform::LoadLE<std::uint32_t>(bytes + at) == kDataDescriptorSignature) at += 4;
      at += 12;
    }
  }
  // Pass in an empty vector: members are appended to it and this result looks at everything it
  // holds. Data that does not start with a local header then gives false.
  return !members.empty();
}

bool WriteZipArchive(const std::vector<ZipMember>& members, std::string& out) {
  out.clear();
  std::string directory, packed;
  for (const ZipMember& member : members) {
    // The crc is taken over the content before packing, as the zip format requires.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(member.content.data()), static_cast<uInt>(member.content.size())));
    if (!Deflate(member.content, packed)) return false;
    // Taken before the header is appended, as the directory entry must point at the signature; the
    // first member gets 0.
    const auto offset = static_cast<std::uint32_t>(out.size());
    platform::AppendLE<std::uint32_t>(out, kLocalHeaderSignature);
    AppendSharedFields(out, crc, packed, member);
    out += member.name;
    out += packed;

    platform::AppendLE<std::uint32_t>(directory, kCentralEntrySignature);
    platform::AppendLE<std::uint16_t>(directory, kVersion);  // made by
    AppendSharedFields(directory, crc, packed, member);
    platform::AppendLE<std::uint16_t>(directory, 0);  // comment length
    platform::AppendLE<std::uint16_t>(directory, 0);  // disk
    platform::AppendLE<std::uint16_t>(directory, 0);  // internal attributes
    platform::AppendLE<std::uint32_t>(directory, 0);  // external attributes
    platform::AppendLE<std::uint32_t>(directory, offset);
    directory += member.name;
  }
  // Must be read before the directory is appended. One member named "a" with 10 packed bytes takes
  // 30 + 1 + 10 = 41, so the directory starts at 41, is 46 + 1 = 47 long, and the 22-byte end
  // record brings the archive to 110.
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  platform::AppendLE<std::uint32_t>(out, kEndSignature);
  platform::AppendLE<std::uint16_t>(out, 0);
  platform::AppendLE<std::uint16_t>(out, 0);
  // The count is written twice, for this disk and for the whole archive, which are the same in a
  // single file.
  platform::AppendLE<std::uint16_t>(out, static_cast<std::uint16_t>(members.size()));
  platform::AppendLE<std::uint16_t>(out, static_cast<std::uint16_t>(members.size()));
  platform::AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(directory.size()));
  platform::AppendLE<std::uint32_t>(out, directoryOffset);
  platform::AppendLE<std::uint16_t>(out, 0);
  return true;
}
