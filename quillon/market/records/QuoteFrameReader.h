// The reader of the quote framing (QuoteProtocol.h), shared by the
// analysis program's sessions, the quote peer in sim/ and the fuzz target.
// It holds no bytes and does no I/O: the caller keeps the bytes that came
// and shows them to Next, which says what the front of them is.
//
// A header (magic, 8 hexadecimal digits, NUL) is taken off first; its body
// follows. Bytes before a magic belong to no frame and are skipped, keeping
// the last 4 (a magic split across two reads). With resynchronisation on, a
// magic inside a body means the stream lost bytes: the body is dropped and
// reading restarts at the magic. A body at or above the limit is never held:
// with resynchronisation its bytes are skipped up to the next magic, without
// it everything that follows is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct QuoteFrameRules {
  uint32_t limit;  // bodies at or above this size are never delivered
  bool resync;
};

struct QuoteFrameStep {
  enum Kind {
    kNeedMore,   // drop `used` bytes, keep the rest and call again when more came
    kSkip,       // drop `used` bytes that belong to no body and read on
    kHeader,     // a header of `used` bytes; a body of `length` bytes follows
                 // (none when 0: an empty frame)
    kBody,       // the first `length` bytes are a whole body; `used` = length
    kBadLength,  // a header whose length is not readable: the stream is lost
  };
  Kind kind;
  size_t used;
  // kHeader and kBody: the body's length; kNeedMore: the length of the body
  // awaited, 0 while a header is awaited.
  uint32_t length;
};

class QuoteFrameReader {
 public:
  explicit QuoteFrameReader(QuoteFrameRules rules) : rules_(rules) {}

  // The rules may change between calls (the in-program upgrade turns
  // resynchronisation off and on).
  void SetRules(QuoteFrameRules rules) { rules_ = rules; }
  // Back to awaiting a header: a new link.
  void Reset();

  // How many of the `held` bytes Next need not see again: while a body is
  // still short, the bytes already searched for a magic (all of them
  // without resynchronisation). A caller that keeps a long partial body
  // elsewhere shows only the rest.
  size_t Seen(size_t held) const;

  // The step at the front of the held bytes, which begin where the bytes
  // used by the last step ended. `data` holds the held bytes from `offset`
  // on (`size` of them); offset is 0 or at most Seen(offset + size).
  QuoteFrameStep Next(const uint8_t* data, size_t size, size_t offset = 0);

 private:
  QuoteFrameStep NextHeader(const uint8_t* data, size_t size);
  QuoteFrameStep NextBody(const uint8_t* data, size_t size, size_t offset);
  QuoteFrameStep SkipOversize(const uint8_t* data, size_t size);

  QuoteFrameRules rules_;
  bool inBody_ = false;
  uint32_t expected_ = 0;  // length of the body being read
  size_t searched_ = 0;    // bytes of that body searched for a magic
};

// Reads steps out of bytes kept in one buffer, as a peer or a test keeps
// them: hands each step and the bytes it begins at to `onStep` and drops the
// bytes used. True when the reader needs more bytes; false when `onStep`
// returned false or the stream is lost (a bad length, which `onStep` sees
// too), with the bytes of that step left at the front.
bool ReadQuoteFrames(QuoteFrameReader& reader, std::vector<uint8_t>& held,
                     const std::function<bool(const QuoteFrameStep&, const uint8_t*)>& onStep);
