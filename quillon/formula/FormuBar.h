// The bar record the formula engine is fed with: the market data's 28-byte
// K-line bar, so a bar array loaded from a K-line file goes to the engine as
// it is. The engine reads time as the date yyyymmdd for day, week and month
// bars and does not read the amount.
#pragma once

#include "quillon/market/records/DataFiles.h"

using FormuBar = KLineBar;
