/*
 * Judges a host by its text alone, without looking it up. Text of nothing but digits and dots must
 * be a whole IPv4 address; anything else is split at the dots and checked label by label. Both
 * walks shorten a view from the front, so no text is copied.
 */
#include "quillon/market/settings/SiteAddress.h"

#include <algorithm>

namespace {

constexpr size_t kMaxHostLength = 253;
constexpr size_t kMaxLabelLength = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsValidLabel(std::string_view label) {
  if (label.empty() || label.size() > kMaxLabelLength) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; });
}

// Four decimal parts of 0 to 255 separated by dots.
bool IsIpv4(std::string_view host) {
  int parts = 0;
  while (true) {
    const size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    // Three digits at most keep value at or below 999, so the sum below cannot overflow.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit)) return false;
    int value = 0;
    for (char c : part) value = value * 10 + (c - '0');
    if (value > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4;
}

}  // namespace

bool IsValidSiteHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostLength) return false;
  // All digits and dots: only a whole IPv4 address will do.
  if (std::all_of(host.begin(), host.end(), [](char c) { return IsDigit(c) || c == '.'; })) return IsIpv4(host);
  while (true) {
    const size_t dot = host.find('.');
    if (!IsValidLabel(host.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    // After a trailing dot an empty rest remains, which fails as an empty label on the next round:
    // "example.com." is refused.
    host.remove_prefix(dot + 1);
  }
}
