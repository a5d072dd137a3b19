// The exchange's trend tag of a stock: up to eight status letters, of which
// the first four have explanations (trading state, margin trading, listing
// events, fund kind and announcements). Free of drawing, so that the chart
// and its tests share one text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The web page the chart opens for a tag that marks an announcement: the
// exchange's designated disclosure site, a fixed address.
inline constexpr const char* kDisclosurePage = "https://www.cninfo.com.cn/";

// The tag text of eight reply bytes: up to the first NUL, at most eight.
std::string TrendTagText(const std::uint8_t* bytes);

struct TrendTagTip {
  std::string text;  // "(%c):note\r\n" for every explained letter
  int lines = 0;     // text lines the notes span
};

// The explanations of the first four letters of a tag; letters without a
// note add nothing.
TrendTagTip TrendTagNotes(const std::string& tag);

// Whether the tag marks an announcement published on the disclosure site.
inline bool TrendTagHasAnnouncement(const std::string& tag) { return tag.size() > 3 && tag[3] == 'A'; }
