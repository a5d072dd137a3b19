// The update-archive writer of sim/ for the tests of the analysis program's
// own folders, which reach sim/ only through testing/.
#pragma once

#include "sim/archive/ArchiveWriter.h"
