#include "platform/CodePage.h"

#include "platform/Trace.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace platform {
namespace {

constexpr const char* kAnsiCharset = "GB18030";
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kAnsiReplacement = "?";

bool IsAscii(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; left > 0; ++p, --left) {
    if (static_cast<unsigned char>(*p) & 0x80) return false;
  }
  return true;
}

// One iconv descriptor a direction and thread: a descriptor carries state
// and must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (!ok()) Trace("iconv_open(%s, %s) failed: %s", to, from, std::strerror(errno));
  }
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts the whole input; each byte that cannot be converted becomes
  // the replacement and conversion resumes at the next byte.
  std::string Convert(std::string_view in, std::string_view replacement) const {
    std::string out;
    if (!ok()) return ReplaceNonAscii(in, replacement);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Three output bytes an input byte cover both directions (a GB2312
    // pair becomes at most three UTF-8 bytes, a bad byte one U+FFFD).
    out.resize(in.size() * 3 + 4);
    size_t used = 0;
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      const size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      used = out.size() - outLeft;
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (a character cut off at the end): skip one byte.
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2);
      std::memcpy(out.data() + used, replacement.data(), replacement.size());
      used += replacement.size();
      ++inPtr;
      --inLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  static std::string ReplaceNonAscii(std::string_view in, std::string_view replacement) {
    std::string out;
    for (char c : in) {
      if (static_cast<unsigned char>(c) & 0x80) {
        out.append(replacement);
      } else {
        out.push_back(c);
      }
    }
    return out;
  }

  iconv_t cd_;
};

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  if (IsAscii(ansi)) return std::string(ansi);
  thread_local const Converter converter("UTF-8", kAnsiCharset);
  return converter.Convert(ansi, kUtf8Replacement);
}

std::string Utf8ToAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local const Converter converter(kAnsiCharset, "UTF-8");
  return converter.Convert(utf8, kAnsiReplacement);
}

size_t AnsiCharLength(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
  const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
  if (!isLead(byte(pos)) || pos + 1 >= text.size()) return 1;
  const unsigned char second = byte(pos + 1);
  if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) return 2;
  // Four-byte form: lead, digit, lead, digit.
  if (isDigit(second) && pos + 3 < text.size() && isLead(byte(pos + 2)) && isDigit(byte(pos + 3))) {
    return 4;
  }
  return 1;
}

size_t FindAnsiChar(std::string_view text, char c, size_t from) {
  for (size_t pos = from; pos < text.size(); pos += AnsiCharLength(text, pos)) {
    if (text[pos] == c) return pos;
  }
  return std::string_view::npos;
}

std::string_view AnsiPrefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t pos = 0;
  while (pos < maxBytes) {
    const size_t length = AnsiCharLength(text, pos);
    if (pos + length > maxBytes) break;
    pos += length;
  }
  return text.substr(0, pos);
}

}  // namespace platform
