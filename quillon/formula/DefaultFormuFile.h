// The default formula file the program carries: the default formula
// library, built into the program from resources/formulas at build time.
#pragma once

#include <cstdint>
#include <span>

namespace Formuate {

// The bytes of the default formula file.
std::span<const uint8_t> DefaultFormuFile();

// Writes the default formula file as config/formu.dat under the program
// folder; with `keepExisting` an existing file is kept (and counts as
// success). False when the default file is missing or the file cannot be
// written whole (a missing config folder among the causes).
[[nodiscard]] bool ExtractDefaultFormuFile(bool keepExisting);

}  // namespace Formuate
