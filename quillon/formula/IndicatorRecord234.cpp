/*
 * Turns an indicator formula's summary into the packed record and splits a record's name field
 * back into single names. BuildIndicatorRecord fills a zeroed local record and assigns it to the
 * caller's only at the end, so a failed lookup changes nothing there. It writes a ":" after each
 * output name, and SplitOutputNames cuts at that same mark.
 */
#include "quillon/formula/IndicatorRecord234.h"

#include "quillon/formula/FormuEngine.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies text into a fixed field, cut so that its terminator fits.
void CopyField(char* field, size_t size, std::string_view text) {
  // Clearing the whole field first supplies the terminator and leaves no stray bytes after the
  // text. The size must be at least 1.
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

uint16_t LineKindOfStyle(int32_t style) {
  switch (style) {
    case 1:
      return kLineKindVolumeStick;
    case 2:
      return kLineKindColorStick;
    default:
      return kLineKindCurve;
  }
}

}  // namespace

IndicatorRecord234 EmptyIndicatorRecord() {
  IndicatorRecord234 record;
  std::memset(&record, 0, sizeof(record));
  return record;
}

bool BuildIndicatorRecord(CFormuEngine& engine, std::string_view name, IndicatorRecord234& record) {
  const FormuSummary* summary = engine.FindFormuInfo(kFormuIndicator, name);
  if (summary == nullptr || summary->display == nullptr) return false;
  const FormuDisplay& display = *summary->display;
  IndicatorRecord234 built = EmptyIndicatorRecord();

  const int lines = std::min<int>(static_cast<int>(display.outputs.size()), IndicatorRecord234::kMaxLines);
  built.lineCount = static_cast<uint16_t>(lines);
  std::string names;
  for (int i = 0; i < lines; ++i) {
    const FormuOutput& output = display.outputs[i];
    built.lineKinds[i] = LineKindOfStyle(output.lineStyle);
    // The bounded length also covers a name that fills its array without a terminator.
    names.append(output.name, strnlen(output.name, sizeof(output.name)));
    names += ':';
  }
  // Names that do not fit the field are left out whole rather than cut.
  while (names.size() >= sizeof(built.outputNames)) {
    // Starting at size - 2 skips the closing ":", so "MA1:MA2:" finds the colon at 3 and shrinks
    // to "MA1:". A single overlong name has no earlier colon and leaves the field empty.
    const size_t cut = names.rfind(':', names.size() - 2);
    names.resize(cut == std::string::npos ? 0 : cut + 1);
  }
  CopyField(built.outputNames, sizeof(built.outputNames), names);

  built.paramCount = std::clamp(summary->paramCount, 0, IndicatorRecord234::kMaxParams);
  for (int i = 0; i < built.paramCount; ++i) {
    const FormuParamEntry& param = summary->params[i];
    // Without a live value the default stands in. The cast drops the fraction, so 2.7 is recorded
    // as 2.
    built.params[i] = static_cast<int32_t>(param.current ? *param.current : param.defaultValue);
  }
  built.scaleCount = display.axisCount;
  std::copy(std::begin(display.axisValues), std::end(display.axisValues), built.scaleValues);
  built.mainChart = display.mainChart;
  CopyField(built.name, sizeof(built.name), summary->name ? std::string_view(summary->name) : name);
  record = built;
  return true;
}

std::vector<std::string> SplitOutputNames(const IndicatorRecord234& record) {
  const std::string_view text(record.outputNames, strnlen(record.outputNames, sizeof(record.outputNames)));
  std::vector<std::string> names;
  size_t start = 0;
  while (start < text.size()) {
    const size_t colon = text.find(':', start);
    // The end lies one past the colon, so "A:B" yields "A:" and then "B".
    const size_t end = colon == std::string_view::npos ? text.size() : colon + 1;
    names.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return names;
}
