/*
 * Keeps a colour and font scheme in memory, stores it as a little-endian .fc file and remembers
 * the current scheme's name in a settings file. LoadCurrentScheme goes from that name to a path,
 * LoadFromFile and Load, and falls back to the built-in tables when a step fails. SaveScheme goes
 * the other way and writes the name last. Colours and fonts are known by index alone, so their
 * order is part of the file format. GetColor can itself extend an older scheme and save it, so
 * reading a colour may write to disk.
 */
#include "quillon/uikit/FontColor.h"

#include "platform/AtomicFile.h"
#include "platform/Trace.h"

#include "platform/Ascii.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// COLORREF values with blue in the high byte: 0x0000C0 is a dark red, 0xC00000 a dark blue. The
// position is the index used in saved files and by callers, so an entry put in the middle would
// shift the meaning of those after it.
constexpr COLORREF kBuiltinColors[kSchemeColorCount] = {
    0x000000, 0x0000C0, 0xDCDC00, 0x000000, 0xDCDC00, 0xFFFFFF, 0x0000C0, 0x004080,  // 0-7
    0xFFFFFF, 0x00E1E1, 0xC00000, 0xC0C0C0, 0xFFFFFF, 0x00FFFF, 0xFF80FF, 0x50FF50,  // 8-15
    0x0000FF, 0xDCDC00, 0x00DCA0, 0xFF8000, 0xDCDCA0, 0xFADCDC, 0x0000FF, 0xFFFF00,  // 16-23
    0xC0C0C0, 0x0000A0, 0x0000A0, 0xFFFFFF, 0x00C0FF, 0x00FFFF, 0x0080FF, 0xFFFFFF,  // 24-31
    0x000080, 0xC0C0C0, 0x000080, 0x000080, 0x800000, 0x000080, 0xFFFFFF, 0xFFFF00,  // 32-39
    0xC0C0C0, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x80FFFF,  // 40-47
    0x804000, 0x00FFFF, 0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x0000C0, 0x00FFFF, 0xFF8080,  // 48-55
    0xFFFFFF, 0x004080, 0x0080FF, 0xC0C0C0, 0x000080, 0x7F7F7F, 0x0000FF, 0x00FFFF,  // 56-63
    0x00FF00, 0x0000FF, 0x50DC00, 0xB4DC00, 0xFADCC0, 0x00A050, 0xA0A050, 0xDCA050,  // 64-71
};

struct BuiltinFont {
  const char* face;
  int height;
};
// Heights are given as positive numbers and faces in UTF-8; CreateSchemeFont turns them into the
// negative height and ANSI face of a LOGFONT.
constexpr BuiltinFont kBuiltinFonts[kSchemeFontCount] = {
    {"Arial", 12},  {"System", 14}, {"Arial", 12},  {"System", 14},
    {"宋体", 12},   {"System", 12}, {"System", 14}, {"System", 14},
    {"System", 12}, {"宋体", 16},   {"System", 12},
};

// Characters that a scheme name may not hold (Windows refuses them in file
// names; the slashes would also lead out of the scheme folder).
constexpr char kForbiddenNameChars[] = "\\/:*?\"<>|";
constexpr char kBadNameMessage[] = "错误方案名！不能包括以下字符：\n\\/:*?\"<>|";

// The schemes' folder in the config folder, and its settings file.
constexpr char kSchemeFolderName[] = "fontcolor";
constexpr char kConfigFile[] = "fcconfig.ini";
constexpr char kConfigSection[] = "当前方案";
constexpr char kConfigKey[] = "方案名称";

// The schemes' folder relative to the program folder.
std::string SchemeFolderInProgram() {
  std::string folder = platform::kConfigFolderName;
  return folder.append("/").append(kSchemeFolderName);
}

std::string ToAnsi(const std::string& utf8) { return platform::Utf8ToAnsi(utf8); }
std::string FromAnsi(const std::string& ansi) { return platform::AnsiToUtf8(ansi); }

std::string ReadCurrentName() {
  return CIniFile(GetSchemeFolder() + kConfigFile).ReadString(kConfigKey, kConfigSection, "");
}

[[nodiscard]] bool WriteCurrentName(const std::string& name) {
  return CIniFile(GetSchemeFolder() + kConfigFile).WriteString(name, kConfigKey, kConfigSection);
}

// Little-endian reading and writing of the .fc image.
using platform::AppendLE;

// Reads forward through a string it does not own, which must outlive it. A read that lacks bytes
// returns false and changes neither the value nor the position, so pos_ never passes the end and
// Left cannot wrap.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool U32(std::uint32_t& value) {
    if (Left() < 4) return false;
    value = platform::LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(bytes_.data() + pos_));
    pos_ += 4;
    return true;
  }
  bool U8(std::uint8_t& value) {
    if (Left() < 1) return false;
    value = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  std::size_t Left() const { return bytes_.size() - pos_; }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
};

// Writes five 32-bit fields, eight single bytes and the face, four bytes for each character. With
// a face array of 32 that is 20 + 8 + 128 = 156 bytes. ReadFontRecord must keep the same order.
void PutFontRecord(std::string& out, const LOGFONT& font) {
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(font.lfHeight));
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(font.lfWidth));
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(font.lfEscapement));
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(font.lfOrientation));
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(font.lfWeight));
  for (std::uint8_t b : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet,
                         font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,
                         font.lfPitchAndFamily})
    out.push_back(static_cast<char>(b));
  // Each face byte as a sign-extended 32-bit value: 0xCB becomes 0xFFFFFFCB.
  for (char c : font.lfFaceName)
    AppendLE<std::int32_t>(out, static_cast<signed char>(c));
}

bool ReadFontRecord(Reader& in, LOGFONT& font) {
  std::uint32_t v[5];
  for (std::uint32_t& field : v)
    if (!in.U32(field)) return false;
  // Heights are normally negative and are stored as two's complement: 0xFFFFFFF4 reads back as
  // -12.
  font.lfHeight = static_cast<std::int32_t>(v[0]);
  font.lfWidth = static_cast<std::int32_t>(v[1]);
  font.lfEscapement = static_cast<std::int32_t>(v[2]);
  font.lfOrientation = static_cast<std::int32_t>(v[3]);
  font.lfWeight = static_cast<std::int32_t>(v[4]);
  for (std::uint8_t* b : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                          &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality,
                          &font.lfPitchAndFamily})
    if (!in.U8(*b)) return false;
  for (char& c : font.lfFaceName) {
    std::uint32_t entry;
    if (!in.U32(entry)) return false;
    c = static_cast<char>(entry & 0xFF);  // only the low byte counts
  }
  // A record may fill the whole face array, so the last byte is made the terminator whatever was
  // read.
  font.lfFaceName[sizeof(font.lfFaceName) - 1] = '\0';
  return true;
}

}  // namespace

// An index outside the table gives 0xFFFFFFFF, which no RGB value equals because its high byte is
// 0.
COLORREF GetBuiltinSchemeColor(int index) {
  return index >= 0 && index < kSchemeColorCount ? kBuiltinColors[index] : 0xFFFFFFFF;
}

LOGFONT GetBuiltinSchemeFont(int index) {
  // Unlike a colour, a font has no "none" value here, so a bad index gives font 0.
  if (index < 0 || index >= kSchemeFontCount) index = 0;
  return *CreateSchemeFont(kBuiltinFonts[index].face, kBuiltinFonts[index].height, 0);
}

COLORREF CFontColor::GetColor(int index) {
  if (index >= 0 && index < GetColorCount()) return colors_[index];
  if (index < kSchemeColorsRequired || index >= kSchemeColorCount) return 0xFFFFFFFF;
  // A scheme saved by an older program: fill in the colours it lacks from
  // the built-in scheme. Colours 57-65 come one by one, 66-71 as a group.
  const int last = index <= 65 ? index : kSchemeColorCount - 1;
  while (GetColorCount() <= last) colors_.push_back(kBuiltinColors[colors_.size()]);
  // Colours 18 to 21 go back to the built-in values together with this later group, replacing what
  // the scheme held there.
  if (index >= 63)
    for (int i = 18; i <= 21; ++i) colors_[i] = kBuiltinColors[i];
  // The filled-in colours are used now either way; a scheme that cannot be
  // saved is filled in again at the next start.
  if (!SaveCurrentScheme()) platform::Trace("colour scheme: the filled-in colours could not be saved");
  return colors_[index];
}

int CFontColor::SetColor(int index, COLORREF colour) {
  if (index < 0 || index >= GetColorCount()) return 0;
  colors_[index] = colour;
  return 1;
}

// The pointer stays the scheme's own and is good only until that font is replaced or the fonts are
// cleared.
const LOGFONT* CFontColor::GetFont(int index) const {
  return index >= 0 && index < GetFontCount() ? fonts_[index].get() : nullptr;
}

// Takes the font over only on success; after a 0 the caller still owns it. Refusing null here
// keeps every entry of fonts_ set, which Store relies on when it dereferences them.
int CFontColor::SetFont(int index, std::unique_ptr<LOGFONT>& font) {
  if (index < 0 || index >= GetFontCount() || !font) return 0;
  fonts_[index] = std::move(font);
  return 1;
}

int CFontColor::LoadCurrentScheme() {
  const std::string name = GetCurrentSchemeName();
  // The name comes from a settings file that can be edited by hand, so it is checked before it
  // becomes part of a path. A failed load may leave the scheme empty or half read, hence the full
  // reset to defaults.
  if (!IsValidSchemeName(name) || !LoadFromFile(GetSchemeFilePath(name))) {
    SetDefaults();
    return 0;
  }
  CopySignColors();
  return 1;
}

// Returns 0 for a refusal, which leaves the colours and fonts alone, and also for a failed load,
// after which the defaults are in place.
int CFontColor::SelectScheme(const std::string& name) {
  if (name.empty() || name == GetCurrentSchemeName() || !IsValidSchemeName(name)) return 0;
  // The name has to be written before loading, because LoadCurrentScheme reads it back from the
  // settings file.
  if (!MakeFolderPath(SchemeFolderInProgram()) || !WriteCurrentName(name)) return 0;
  return LoadCurrentScheme();
}

int CFontColor::SaveScheme(const std::string& name) {
  // Names are kept to 99 bytes in the ANSI code page, whole characters.
  const std::string schemeName =
      name.empty() ? std::string(kBuiltinSchemeName) : FromAnsi(std::string(platform::AnsiPrefix(ToAnsi(name), 99)));
  if (!IsValidSchemeName(schemeName)) {
    platform::MessageBox(kBadNameMessage, {}, platform::MB_ICONERROR);
    return 0;
  }
  if (!MakeFolderPath(SchemeFolderInProgram())) return 0;
  // The built-in scheme gets no file, only its name in the settings. Since the name is written
  // after the file, a failed save leaves the previous scheme current.
  if (schemeName != kBuiltinSchemeName && !SaveToFile(GetSchemeFilePath(schemeName))) return 0;
  return WriteCurrentName(schemeName) ? 1 : 0;
}

int CFontColor::SaveCurrentScheme() { return SaveScheme(GetCurrentSchemeName()); }

int CFontColor::LoadFromFile(const std::string& path) {
  std::ifstream in(platform::ResolvePath(path), std::ios::binary);
  if (!in) return 0;
  // The mark may stand anywhere in the file name, so "a.fc.bak" is accepted too. Up to this point
  // a failure leaves the scheme as it was; Load clears it first.
  if (fs::path(path).filename().string().find(".fc") == std::string::npos) return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Load(bytes) ? 1 : 0;
}

int CFontColor::SaveToFile(const std::string& path) const {
  // Replaced whole or not at all: a cut scheme file would not load again.
  return platform::WriteFileAtomically(path, Store()) ? 1 : 0;
}

// Layout: colour count, colours, font count, font records. The 8 bytes reserved are the two
// counts; 72 colours add 288.
std::string CFontColor::Store() const {
  std::string out;
  out.reserve(8 + 4 * colors_.size() + kFontRecordSize * fonts_.size());
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(colors_.size()));
  for (COLORREF colour : colors_) AppendLE<std::uint32_t>(out, colour);
  AppendLE<std::uint32_t>(out, static_cast<std::uint32_t>(fonts_.size()));
  for (const auto& font : fonts_) PutFontRecord(out, *font);
  return out;
}

// Replaces the whole scheme. On false it is left empty or partly filled, so the caller must set it
// anew. The sign colour copies are not refreshed here; LoadCurrentScheme does that.
bool CFontColor::Load(const std::string& bytes) {
  Clear();
  Reader in(bytes);
  std::uint32_t count;
  if (!in.U32(count)) return false;
  const auto colourCount = static_cast<std::int32_t>(count);
  // A count is checked against the bytes left before anything is reserved.
  if (colourCount > 0 && static_cast<std::size_t>(colourCount) > in.Left() / 4) return false;
  for (std::int32_t i = 0; i < colourCount; ++i) {
    std::uint32_t colour = 0;
    in.U32(colour);
    colors_.push_back(colour);
  }
  if (!in.U32(count)) return false;
  const auto fontCount = static_cast<std::int32_t>(count);
  if (fontCount > 0 && static_cast<std::size_t>(fontCount) > in.Left() / kFontRecordSize) return false;
  for (std::int32_t i = 0; i < fontCount; ++i) {
    auto font = std::make_unique<LOGFONT>();
    ReadFontRecord(in, *font);
    fonts_.push_back(std::move(font));
  }
  // Callers read colours below 57 and all 11 fonts without a check: a
  // shorter scheme is completed from the built-in one. Colours 57 to 71
  // are filled in on first use (GetColor).
  while (GetColorCount() < kSchemeColorsRequired) colors_.push_back(kBuiltinColors[colors_.size()]);
  // GetFontCount() is also the index of the next missing font, so a scheme with 9 fonts receives
  // the built-in fonts 9 and 10.
  while (GetFontCount() < kSchemeFontCount)
    fonts_.push_back(std::make_unique<LOGFONT>(GetBuiltinSchemeFont(GetFontCount())));
  return true;
}

void CFontColor::SetDefaultFonts() {
  DeleteFonts();
  for (const BuiltinFont& font : kBuiltinFonts) fonts_.push_back(CreateSchemeFont(font.face, font.height, 0));
}

void CFontColor::SetDefaultColors() {
  // Assigns the full table, so GetColor has nothing to fill in or save after this.
  colors_.assign(std::begin(kBuiltinColors), std::end(kBuiltinColors));
  CopySignColors();
}

void CFontColor::SetDefaults() {
  SetDefaultFonts();
  SetDefaultColors();
}

void CFontColor::Clear() {
  DeleteFonts();
  ClearColors();
}

void CFontColor::DeleteFonts() { fonts_.clear(); }

void CFontColor::ClearColors() { colors_.clear(); }

// Ends in a slash, because callers append a file name directly.
std::string GetSchemeFolder() { return GetProgramFolder() + "/" + SchemeFolderInProgram() + "/"; }

// Does not check the name: SaveScheme and LoadCurrentScheme call IsValidSchemeName first, and a
// new caller has to do the same.
std::string GetSchemeFilePath(const std::string& name) { return GetSchemeFolder() + name + ".fc"; }

std::string GetCurrentSchemeName() {
  std::string name = ReadCurrentName();
  return name.empty() ? std::string(kTemporarySchemeName) : name;
}

void ListSchemes(std::vector<std::string>& names) {
  std::error_code error;
  std::vector<std::string> found;
  // With the error code given, a folder that cannot be opened yields an empty range rather than an
  // exception, and nothing is added.
  for (const fs::directory_entry& entry : fs::directory_iterator(platform::ResolvePath(GetSchemeFolder()), error)) {
    const std::string file = entry.path().filename().string();
    if (file.size() < 3 || !entry.is_regular_file(error)) continue;
    if (!platform::EqualsIgnoringAsciiCase(std::string_view(file).substr(file.size() - 3), ".fc")) continue;
    // The first ".fc" is cut out: "a.fc" gives "a" and "a.fc.fc" gives "a.fc", while a file called
    // just ".fc" has no name and is skipped.
    const std::size_t mark = file.find(".fc");
    if (mark == std::string::npos || mark == 0) continue;
    found.push_back(file.substr(0, mark) + file.substr(mark + 3));
  }
  std::sort(found.begin(), found.end());
  // Only the names found here are sorted, by byte value; what the caller already had in the list
  // stays in front.
  names.insert(names.end(), found.begin(), found.end());
}

bool IsValidSchemeName(const std::string& name) {
  if (name.empty()) return false;
  // Read as unsigned so that UTF-8 bytes from 0x80 up do not count as negative and fail the test.
  // The control test also has to come first, since strchr would find a zero byte at the end of its
  // list.
  for (unsigned char c : name)
    if (c < 0x20 || std::strchr(kForbiddenNameChars, c)) return false;
  return true;
}

std::unique_ptr<LOGFONT> CreateSchemeFont(const char* face, int height, int style) {
  // Without a face the given height and style are dropped as well, so the result is the fallback
  // font as a whole.
  if (!face || !*face) {
    face = "宋体";
    height = 16;
    style = 0;
  }
  auto font = std::make_unique<LOGFONT>();
  // A negative lfHeight asks for the character height rather than the cell height; 12 and -12 both
  // give -12.
  font->lfHeight = -std::abs(height);
  // The style is a set of bits: 1 bold, 2 italic, 4 underlined, so 5 is bold and underlined.
  font->lfWeight = (style & 1) ? 700 : 400;
  font->lfItalic = (style & 2) ? 1 : 0;
  font->lfUnderline = (style & 4) ? 1 : 0;
  font->lfCharSet = 1;       // DEFAULT_CHARSET
  font->lfOutPrecision = 2;  // OUT_CHARACTER_PRECIS
  const std::string ansi = ToAnsi(face);
  // At most the array size less one is copied, and make_unique has zeroed the record, so the face
  // stays terminated.
  std::memcpy(font->lfFaceName, ansi.data(), std::min(ansi.size(), sizeof(font->lfFaceName) - 1));
  return font;
}

std::unique_ptr<LOGFONT> CreateSystemFont(int height) { return CreateSchemeFont("System", height, 0); }

std::string GetFaceName(const LOGFONT& font) {
  // strnlen stops at the end of the array, so a face that fills it without a terminator is still
  // read within bounds.
  return FromAnsi(std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName))));
}


// Called after the colours are replaced, by LoadCurrentScheme and SetDefaultColors. With fewer
// than 25 colours the earlier copies are kept.
void CFontColor::CopySignColors() {
  if (GetColorCount() <= 24) return;
  rise_ = colors_[22];
  fall_ = colors_[23];
  flat_ = colors_[24];
}

void CFontColor::CacheChartColors() {
  ChartDrawCache& cache = chartCache_;
  for (int i = 0; i < 5; ++i) cache.candle[i] = GetColor(1 + i);
  cache.frame[0] = GetColor(53);
  for (int i = 1; i < 6; ++i) cache.frame[i] = GetColor(6 + i);
  for (int i = 0; i < 9; ++i) cache.lines[i] = GetColor(12 + i);
  cache.moreLines[0] = GetColor(21);
  for (int i = 1; i < 6; ++i) cache.moreLines[i] = GetColor(65 + i);
  cache.lastLine = GetColor(71);
  for (int i = 0; i < 3; ++i) {
    const LOGFONT* font = GetFont(i);
    // GetFont gives null for a font the scheme lacks; the built-in font of the same index stands
    // in.
    cache.fonts[i] = font ? *font : GetBuiltinSchemeFont(i);
  }
}
