// The framing of the quote-site protocol (TqProtocol.h): the 13-byte
// header FD FD FD FD, "%08lx" body length, NUL; in the body a 0x00 after
// every third consecutive 0xFD, so that four 0xFD in a row only ever mark
// the start of a frame.
//
// The decoder keeps what it received in a receive area of kAreaSize bytes
// and hands out one whole, unstuffed body at a time. Bytes that cannot
// belong to a frame are dropped; a frame cut short by the start of another
// one is abandoned for the new one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quotesite {

class CHqFrameCodec {
 public:
  static constexpr size_t kAreaSize = 0x80000;

  CHqFrameCodec() = default;
  virtual ~CHqFrameCodec() = default;
  CHqFrameCodec(const CHqFrameCodec&) = delete;
  CHqFrameCodec& operator=(const CHqFrameCodec&) = delete;

  // Encodes the body {0x0A, u16 length1, part1, u16 length2, part2}. The
  // encoded length, or -1 when a part is missing, -2 when a length is below
  // 1 or both together reach 1000.
  int BuildRequest(const uint8_t* part1, int length1, const uint8_t* part2, int length2);
  // Frames and stuffs the body into Output(); its byte count, 0 for an
  // empty body.
  int Encode(const uint8_t* body, size_t length);
  std::span<const uint8_t> Output() const { return output_; }

  // Appends as many of the bytes as the receive area takes and returns how
  // many that were; the caller offers the rest after taking the bodies.
  size_t Append(const uint8_t* bytes, size_t length);
  // The next whole body held, or none.
  std::optional<std::vector<uint8_t>> Decode();
  size_t Held() const { return area_.size(); }

  // Releases the output buffer.
  void ResetEncoder();
  // Releases the output and every byte received.
  void Reset();

 private:
  enum class Scan { kBody, kWait, kNext };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Where the next run of four 0xFD starts at or after `from`, or kNone.
  size_t FindMarker(size_t from) const;
  Scan Incomplete(size_t at, size_t& next) const;
  // Tries the frame whose marker starts at `at`; kNext sets `next` to where
  // the search goes on.
  Scan ReadFrame(size_t at, std::vector<uint8_t>& body, size_t& next);

  std::vector<uint8_t> output_;
  std::vector<uint8_t> area_;
};

}  // namespace quotesite
