/*
 * Cuts the tag out of raw reply bytes and builds its explanation text. Notes are found in a
 * constant table by position and letter together, since one letter can mean different things at
 * different places. Text and line count grow together, one matching row at a time.
 */
#include "quillon/intraday/TrendTag.h"

#include <cstring>
#include <iterator>

namespace {

struct TagNote {
  int position;
  char letter;
  // Must equal the number of \r\n breaks in text plus one; nothing computes it.
  int lines;
  const char* text;
};

constexpr TagNote kNotes[] = {
    {0, 'Y', 1, "整天停牌(不接受申报)"},
    {0, 'H', 1, "暂停交易(接受申报和可撤单)"},
    {0, '.', 1, "正常交易"},
    {1, 'C', 1, "仅可融资"},
    {1, 'S', 1, "仅可融券"},
    {1, 'A', 1, "既可融资也可融券"},
    {1, '.', 1, "其他"},
    {2, 'N', 2, "股票新股上市首日,可转债、\r\n    权证、基金、国债、企业债等单独的证券新上市首日"},
    {2, 'M', 1, "恢复上市首日"},
    {2, 'I', 1, "当前证券处于发行期间"},
    {2, 'J', 2, "公司再融资(包括增发、配股、可转债发行等)通过交易系统\r\n    公开发行申购期间(仅A、B股标记,以基础证券为准)"},
    {2, 'X', 3, "股票、债券、基金:除权除息\r\n    权证:行权价格、行权比例调整起始生效日\r\n    可转债:可转债派息除息日"},
    {2, 'W', 3, "权证:当日可行权\r\n    可转债、分离交易可转债分离出的公司债:当日可回售或赎回\r\n    股票:当日可申报预受要约"},
    {2, 'V', 1, "当日可网络投票(A、B股分别标识)"},
    {2, '.', 1, "通常状态"},
    {3, 'A', 1, "上市公司于交易日下午收市前通过指定网站发布公告提示"},
    {3, 'C', 1, "封闭式基金"},
    {3, 'O', 1, "开放式基金(仅揭示净值)"},
    {3, 'F', 1, "非交易型基金(仅揭示基金净值及开放申购赎回业务)"},
    {3, 'L', 1, "上市开放式基金(可交易)"},
    {3, 'E', 1, "ETF基金"},
    {3, '.', 1, "其他"},
};

}  // namespace

std::string TrendTagText(const std::uint8_t* bytes) {
  const char* text = reinterpret_cast<const char*>(bytes);
  // A full tag has no NUL, so strnlen keeps the read within the eight bytes.
  return std::string(text, strnlen(text, 8));
}

TrendTagTip TrendTagNotes(const std::string& tag) {
  TrendTagTip tip;
  for (int position = 0; position < 4 && position < static_cast<int>(tag.size()); ++position) {
    const char letter = tag[static_cast<size_t>(position)];
    for (const TagNote& note : kNotes) {
      if (note.position != position || note.letter != letter) continue;
      // Starting from std::string makes + join text; a bare literal plus a char would be pointer
      // arithmetic.
      tip.text += std::string("(") + letter + "):" + note.text + "\r\n";
      tip.lines += note.lines;
      break;
    }
  }
  return tip;
}
