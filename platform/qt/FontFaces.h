// Windows face names as the program's schemes and dialogs name them
// ("宋体", "楷体_GB2312", "黑体", "Arial", "System" ...), mapped to fonts
// installed here. One table holds every mapping.
#pragma once

#include <QFont>
#include <QString>

#include <string>

namespace platform {

// The installed family to draw a Windows face with. A face without an
// entry is used as it stands when installed, else the CJK sans serif.
QString MapFaceName(const std::string& face);

// A font as a LOGFONT describes it: face (UTF-8), height (negative: the
// character height in pixels; positive: the cell height; 0: 12 pixels),
// weight 100-900 (400 normal, 700 bold). Chinese text falls back to the
// installed CJK family whatever the face.
QFont MakeFont(const std::string& face, int height, int weight = 400, bool italic = false,
               bool underline = false, bool strikeOut = false);

}  // namespace platform
