// The common indicators a K-line chart rotates through in its switching
// pane: the list the user keeps, the one shown now, stepping forward and
// back with wrap-around, and adding or dropping the selected indicator.
#pragma once

#include <string>
#include <vector>

class CCommonIndicatorRing {
 public:
  std::vector<std::string> names;
  int index = 0;

  bool Empty() const { return names.empty(); }
  // The indicator at the index, empty when the index is off the list.
  std::string Current() const;
  void Next();
  void Prev();
  bool Contains(const std::string& name) const;
  // Drops `name` when it is on the list, else appends it.
  void Toggle(const std::string& name);
};
