// Reads the members of a zip archive (an .xlsx workbook, say) so that a
// test can look at what a writer put into it. It walks the local file
// headers from the start; stored and deflated members are understood.
#pragma once

#include <map>
#include <string>

namespace hollis::test {

// Member name -> content; false when the archive is cut or a member uses
// another method or does not inflate.
bool ReadZipMembers(const std::string& archive, std::map<std::string, std::string>& members);

}  // namespace hollis::test
