// The font and colour scheme: 72 colours and 11 fonts addressed by fixed
// indices, the built-in scheme "系统默认", and named schemes stored as .fc
// files in config/fontcolor with the current name in fcconfig.ini.
//
// .fc file, little-endian, no header (a file of the built-in size is 2012
// bytes):
//   i32 colour count N, N x u32 COLORREF, i32 font count M,
//   M x 156-byte font record: the LOGFONT fields in order, each 32-bit
//   field as 4 bytes and each byte field as 1 byte (28 bytes), then the 32
//   face-name bytes each sign-extended to 32 bits (128 bytes).
//
// Fonts are kept as LOGFONTs; the windows turn them into QFonts at their
// edge (quillon/uikit/SchemeFonts.h).
#pragma once

#include "platform/GdiTypes.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr int kSchemeColorCount = 72;
inline constexpr int kSchemeFontCount = 11;
// Colours below this index are read by callers without a check; a stored
// scheme always holds them once loaded.
inline constexpr int kSchemeColorsRequired = 57;
inline constexpr int kFontRecordSize = 156;

inline constexpr char kBuiltinSchemeName[] = "系统默认";
inline constexpr char kTemporarySchemeName[] = "临时方案";

// The chart code's copy of the scheme's chart colours and fonts.
struct ChartDrawCache {
  COLORREF candle[5] = {};       // colours 1-5
  COLORREF frame[6] = {};        // colours 53, 7-11
  COLORREF lines[9] = {};        // colours 12-20
  COLORREF moreLines[6] = {};    // colours 21, 66-70
  COLORREF lastLine = 0;         // colour 71
  LOGFONT fonts[3] = {};         // fonts 0, 1, 2
  int metrics[4] = {15, 85, 2, 8};
};

class CFontColor {
 public:
  CFontColor() = default;
  virtual ~CFontColor() = default;
  CFontColor(const CFontColor&) = delete;
  CFontColor& operator=(const CFontColor&) = delete;

  // The stored colour; beyond the table, indices 57 to 71 are filled in
  // from the built-in scheme (and the scheme saved), anything else gives
  // 0xFFFFFFFF.
  COLORREF GetColor(int index);
  int SetColor(int index, COLORREF colour);
  // Borrowed; null outside the table.
  const LOGFONT* GetFont(int index) const;
  // Takes the font when the index is inside the table (1); otherwise 0 and
  // the caller keeps it.
  int SetFont(int index, std::unique_ptr<LOGFONT>& font);

  int LoadCurrentScheme();
  int SelectScheme(const std::string& name);
  // 1 when the tables are stored under the name and it is recorded as the
  // current one; 0 when a file could not be written (a scheme file that
  // was there is then left as it was).
  [[nodiscard]] int SaveScheme(const std::string& name);
  [[nodiscard]] int SaveCurrentScheme();
  int LoadFromFile(const std::string& path);
  [[nodiscard]] int SaveToFile(const std::string& path) const;

  // The .fc image of the tables, and reading one (false for a short or
  // damaged image: the tables then hold what was read so far).
  std::string Store() const;
  bool Load(const std::string& bytes);

  void SetDefaultFonts();
  void SetDefaultColors();
  void SetDefaults();
  void Clear();
  void DeleteFonts();
  void ClearColors();

  int GetColorCount() const { return static_cast<int>(colors_.size()); }
  int GetFontCount() const { return static_cast<int>(fonts_.size()); }

  // Copies of colours 22 (rise), 23 (fall) and 24 (unchanged) for code that
  // colours a value by its sign: taken with the built-in colours, with every
  // loaded scheme and by CopySignColors when an option page applies.
  COLORREF RiseColor() const { return rise_; }
  COLORREF FallColor() const { return fall_; }
  COLORREF FlatColor() const { return flat_; }
  void CopySignColors();

  // Copies the scheme into the chart cache: at start-up, after a scheme
  // change before the next paint, and when an option page applies.
  void CacheChartColors();
  const ChartDrawCache& ChartCache() const { return chartCache_; }

 private:
  std::vector<std::unique_ptr<LOGFONT>> fonts_;
  std::vector<COLORREF> colors_;
  COLORREF rise_ = 0x0000FF;
  COLORREF fall_ = 0xFFFF00;
  COLORREF flat_ = 0xC0C0C0;
  ChartDrawCache chartCache_;
};


COLORREF GetBuiltinSchemeColor(int index);  // 0xFFFFFFFF outside 0..71
LOGFONT GetBuiltinSchemeFont(int index);    // font 0 outside 0..10

// <program folder>/config/fontcolor/ with the trailing separator.
std::string GetSchemeFolder();
std::string GetSchemeFilePath(const std::string& name);
// The current scheme's name from fcconfig.ini; "临时方案" when none.
std::string GetCurrentSchemeName();
// Appends the names of the stored schemes, in name order.
void ListSchemes(std::vector<std::string>& names);
// False for names that could leave the scheme folder or that Windows
// refuses: empty, or holding \ / : * ? " < > | or a control character.
bool IsValidSchemeName(const std::string& name);

// style bit 1 bold, 2 italic, 4 underline. A null or empty face gives
// "宋体" 16 with style 0.
std::unique_ptr<LOGFONT> CreateSchemeFont(const char* face, int height, int style);
std::unique_ptr<LOGFONT> CreateSystemFont(int height);
// The UTF-8 face name of a LOGFONT.
std::string GetFaceName(const LOGFONT& font);
