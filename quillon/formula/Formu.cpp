/*
 * Copies formulas and moves them to and from the archive. The writing and the reading Serialize
 * must list the same fields in the same order, since the stream carries no field names. Texts are
 * converted between UTF-8 in memory and the ANSI code page in the file on the way.
 */
#include "quillon/formula/Formu.h"

#include "platform/CodePage.h"
#include "quillon/formula/Archive.h"

namespace Formuate {

namespace {

void WriteText(ArchiveWriter& ar, const std::string& text) { ar.WriteString(platform::Utf8ToAnsi(text)); }

bool ReadText(ArchiveReader& ar, std::string& text) {
  // The text is read into a local first, so a failed read leaves the caller's string as it was.
  std::string ansi;
  if (!ar.ReadString(ansi)) return false;
  text = platform::AnsiToUtf8(ansi);
  return true;
}

}  // namespace

// The parameters are held by unique_ptr, so each is cloned and the copy can be edited without
// touching the original. A new field must be added to this list by hand, or copies will silently
// lack it.
CFormu::CFormu(const CFormu& other)
    : display(other.display),
      name(other.name),
      description(other.description),
      help(other.help),
      type(other.type),
      group(other.group),
      flag(other.flag),
      reserved(other.reserved),
      source(other.source) {
  for (const auto& param : other.params) params.push_back(std::make_unique<CParam>(*param));
}

void CFormu::Serialize(ArchiveWriter& ar) const {
  WriteText(ar, name);
  WriteText(ar, description);
  ar.WriteI32(type);
  ar.WriteI32(group);
  ar.WriteI32(flag);
  WriteText(ar, reserved);
  WriteText(ar, source);
  WriteText(ar, help);
  if (type == 1) {
    ar.WriteI32(static_cast<int32_t>(display.outputs.size()));
    ar.WriteI32(display.axisCount);
    // All seven values are written whatever the count, which keeps the block a fixed size.
    for (int32_t value : display.axisValues) ar.WriteI32(value);
    ar.WriteI32(display.mainChart);
    for (const FormuOutput& output : display.outputs) ar.WriteBytes(&output, sizeof output);
  }
  ar.WriteCount(static_cast<uint32_t>(params.size()));
  for (const auto& param : params) {
    ar.WriteObjectTag(CParam::kClassName, 0);
    param->Serialize(ar);
  }
}

// On false the object may be half filled and should be discarded.
bool CFormu::Serialize(ArchiveReader& ar) {
  if (!ReadText(ar, name) || !ReadText(ar, description) || !ar.ReadI32(type) || !ar.ReadI32(group) ||
      !ar.ReadI32(flag) || !ReadText(ar, reserved) || !ReadText(ar, source) || !ReadText(ar, help))
    return false;
  if (type == 1) {
    int32_t outputCount;
    if (!ar.ReadI32(outputCount) || !ar.ReadI32(display.axisCount)) return false;
    for (int32_t& value : display.axisValues)
      if (!ar.ReadI32(value)) return false;
    if (!ar.ReadI32(display.mainChart)) return false;
    // The count is held against the bytes left before the resize, so a corrupt number cannot ask
    // for a huge allocation: 100 bytes left allow 100 / 36 = 2 outputs.
    if (outputCount < 0 || static_cast<size_t>(outputCount) > ar.Remaining() / sizeof(FormuOutput))
      return ar.Fail();
    display.outputs.resize(outputCount);
    for (FormuOutput& output : display.outputs) {
      if (!ar.ReadBytes(&output, sizeof output)) return false;
      // The stored name may fill all 32 bytes, so the last one is forced to NUL.
      output.name[sizeof output.name - 1] = '\0';
    }
  }
  uint32_t count;
  if (!ar.ReadCount(count)) return false;
  // Every parameter takes at least a tag and its four numbers.
  if (count > ar.Remaining() / 19) return ar.Fail();
  // Clearing first makes reading into a used object replace its parameters, not add to them.
  params.clear();
  for (uint32_t k = 0; k < count; ++k) {
    auto param = std::make_unique<CParam>();
    if (!ar.ReadObjectTag(CParam::kClassName, 0) || !param->Serialize(ar)) return false;
    params.push_back(std::move(param));
  }
  return true;
}

}  // namespace Formuate
