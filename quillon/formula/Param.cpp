/*
 * Writes a formula parameter to an archive and reads it back, with the name in the ANSI code page
 * there and in UTF-8 in memory.
 */
#include "quillon/formula/Param.h"

#include "platform/CodePage.h"
#include "quillon/formula/Archive.h"

namespace Formuate {

void CParam::Serialize(ArchiveWriter& ar) const {
  ar.WriteString(platform::Utf8ToAnsi(name));
  ar.WriteFloat(minimum);
  ar.WriteFloat(maximum);
  ar.WriteFloat(step);
  ar.WriteFloat(defaultValue);
}

bool CParam::Serialize(ArchiveReader& ar) {
  std::string ansi;
  // The name goes to a local first, so a failed read leaves name and current unchanged.
  if (!ar.ReadString(ansi) || !ar.ReadFloat(minimum) || !ar.ReadFloat(maximum) || !ar.ReadFloat(step) ||
      !ar.ReadFloat(defaultValue))
    return false;
  name = platform::AnsiToUtf8(ansi);
  current = defaultValue;
  return true;
}

}  // namespace Formuate
