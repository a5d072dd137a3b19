/*
 * Steps an index through a list of names with wrap-around and edits that list by name. Toggle
 * leaves the index alone, so Current checks it against the list on each call.
 */
#include "quillon/techanalysis/CommonIndicatorRing.h"

#include <algorithm>

std::string CCommonIndicatorRing::Current() const {
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return names[index];
}

void CCommonIndicatorRing::Next() {
  if (names.empty()) return;
  index = (index + 1) % static_cast<int>(names.size());
}

void CCommonIndicatorRing::Prev() {
  if (names.empty()) return;
  const int n = static_cast<int>(names.size());
  // Adding n - 1 avoids a negative remainder: from 0 of 3, 2 % 3 gives 2.
  index = (index + n - 1) % n;
}

bool CCommonIndicatorRing::Contains(const std::string& name) const {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void CCommonIndicatorRing::Toggle(const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end())
    names.erase(it);
  else
    names.push_back(name);
}
