#include "platform/qt/FontFaces.h"

#include "platform/Ascii.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

// Candidate families in order of preference; the first installed one is
// taken. fonts-wqy-microhei is the CJK family the build installs.
const QStringList kCjkSans = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC",
                              "Droid Sans Fallback"};
const QStringList kCjkMono = {"WenQuanYi Micro Hei Mono", "Noto Sans Mono CJK SC",
                              "WenQuanYi Micro Hei"};
const QStringList kLatinSans = {"Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei"};
const QStringList kLatinSerif = {"Liberation Serif", "DejaVu Serif", "WenQuanYi Micro Hei"};
const QStringList kLatinMono = {"Liberation Mono", "DejaVu Sans Mono", "WenQuanYi Micro Hei Mono"};

struct FaceEntry {
  std::string_view face;
  const QStringList* candidates;
};

// Windows faces of the program. The Chinese system faces (宋体 serif, 黑体
// sans, 楷体 and 仿宋 script-like) all map to the CJK sans here: it is the
// only CJK family installed, and its metrics match the 12 to 16 pixel
// table text better than a serif would. "System" is the bitmap system
// font of Chinese Windows, which also draws Chinese.
const FaceEntry kFaces[] = {
    {"宋体", &kCjkSans},        {"新宋体", &kCjkMono},    {"黑体", &kCjkSans},
    {"黑体_GB2312", &kCjkSans}, {"楷体", &kCjkSans},      {"楷体_GB2312", &kCjkSans},
    {"仿宋", &kCjkSans},        {"仿宋_GB2312", &kCjkSans}, {"隶书", &kCjkSans},
    {"幼圆", &kCjkSans},        {"微软雅黑", &kCjkSans},  {"System", &kCjkSans},
    {"Fixedsys", &kCjkMono},    {"Terminal", &kCjkMono},  {"Arial", &kLatinSans},
    {"Tahoma", &kLatinSans},    {"Verdana", &kLatinSans}, {"MS Sans Serif", &kLatinSans},
    {"MS Shell Dlg", &kLatinSans}, {"MS Shell Dlg 2", &kLatinSans},
    {"Times New Roman", &kLatinSerif}, {"Courier New", &kLatinMono}, {"Courier", &kLatinMono},
};

QString FirstInstalled(const QStringList& candidates) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : candidates)
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return candidates.front();
}

}  // namespace

QString MapFaceName(const std::string& face) {
  for (const FaceEntry& entry : kFaces)
    if (EqualsIgnoringAsciiCase(entry.face, face)) return FirstInstalled(*entry.candidates);
  const QString asGiven = QString::fromStdString(face);
  if (!face.empty() && QFontDatabase::families().contains(asGiven, Qt::CaseInsensitive))
    return asGiven;
  return FirstInstalled(kCjkSans);
}

QFont MakeFont(const std::string& face, int height, int weight, bool italic, bool underline,
               bool strikeOut) {
  const QString family = MapFaceName(face);
  const QString cjk = FirstInstalled(kCjkSans);
  QFont font;
  font.setFamilies(family == cjk ? QStringList{family} : QStringList{family, cjk});
  font.setStyleStrategy(QFont::NoAntialias);
  font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::clamp(weight, 100, 900)));
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeOut);
  if (height < 0) {
    font.setPixelSize(-height);
  } else if (height > 0) {
    // A positive height is the whole cell (ascent plus descent): scale the
    // character height so that the cell comes out at that height.
    font.setPixelSize(height);
    const int cell = QFontMetrics(font).height();
    font.setPixelSize(std::max(1, cell > 0 ? height * height / cell : height));
  } else {
    font.setPixelSize(12);
  }
  return font;
}

}  // namespace platform
