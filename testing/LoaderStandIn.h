// The stand-in analysis program of the loader's tests, for the tests of the
// analysis program's own folders that run the loader.
#pragma once

#include "tools/load/testdata/StandIn.h"
