// The list of selection conditions as both selection dialogs keep it: each
// condition beside its line, which begins with the connector chosen when
// the condition was added (" and " or " or  "), except the first, which
// shows none and joins nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace selection {

inline constexpr std::string_view kAndConnector = " and ";
inline constexpr std::string_view kOrConnector = " or  ";

// The connector a join shows: 0 and, 1 or.
inline std::string_view ConnectorOf(int join) { return join == 0 ? kAndConnector : kOrConnector; }

// Condition: a record with an int `join` (0 and, 1 or), the connector shown
// before its line.
template <typename Condition>
class CConditionLines {
 public:
  void Add(const Condition& condition, std::string_view text) {
    conditions_.push_back(condition);
    lines_.push_back(std::string(ConnectorOf(condition.join)) + std::string(text));
    StripFirstJoin();
  }
  // False for a position that is not in the list.
  bool Remove(int index) {
    if (index < 0 || index >= static_cast<int>(lines_.size())) return false;
    conditions_.erase(conditions_.begin() + index);
    lines_.erase(lines_.begin() + index);
    StripFirstJoin();
    return true;
  }
  void Clear() {
    conditions_.clear();
    lines_.clear();
  }

  const std::vector<Condition>& GetConditions() const { return conditions_; }
  const std::vector<std::string>& GetLines() const { return lines_; }
  int GetCount() const { return static_cast<int>(lines_.size()); }

 private:
  // The first line loses its connector but one leading blank (" and X" and
  // " or  X" both show " X"), and its condition joins nothing.
  void StripFirstJoin() {
    if (lines_.empty()) return;
    std::string& first = lines_.front();
    if (first.starts_with(kAndConnector) || first.starts_with(kOrConnector)) first.erase(0, 4);
    conditions_.front().join = 0;
  }

  std::vector<Condition> conditions_;
  std::vector<std::string> lines_;
};

}  // namespace selection
