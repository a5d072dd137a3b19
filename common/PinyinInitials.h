// The initial letters of the pinyin of a GB2312 text, by which a customer
// picks a fund (or a third-board security) by typing them: 稳健成长 gives
// WJCC. Level-1 characters (areas 16 to 55) are ordered by pinyin, so a
// table of the first code of each letter splits them; level-2 characters
// (areas 56 to 87) are looked up one by one. Bytes below 0xA1 (ASCII, or
// the second byte of a character outside GB2312) pass through, as do the
// symbols of areas 1 to 15 and whatever lies beyond area 87.
#pragma once

#include <string>
#include <string_view>

std::string GetPinyinInitials(std::string_view gb2312);
