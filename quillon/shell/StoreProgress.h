// The progress window of a changed market initialisation: the store's
// progress interface on the program's modeless progress dialog, without a
// parent, created hidden and destroyed with the store object.
#pragma once

#include <memory>
#include <string>

#include "quillon/market/store/StoreContext.h"

namespace shell {

std::unique_ptr<DiskProgress> MakeStoreProgress(const std::string& caption, const std::string& text);

}  // namespace shell
