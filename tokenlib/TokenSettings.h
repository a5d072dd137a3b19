// The two settings of the token library.
//
// HOLLIS_TOKEN (environment): which token the library talks to.
// "soft:<path>" is the software token whose state lives in the file <path>
// (created blank on first use). Unset, empty or anything else means no
// token: hardware tokens are not supported.
//
// Registry value "DefaultPIN" (string) under HKCU\Software\Hollis\Token:
// the PIN a personalised token starts with, written at installation and
// kept protected for the user as every password; "90357246" when it is not
// set or empty.
#pragma once

#include <memory>
#include <string>

#include "tokenlib/commands/TokenConnection.h"

namespace tokenlib {

// A new connection to the token HOLLIS_TOKEN names; nullptr when it names
// none.
std::unique_ptr<TokenConnection> OpenTokenConnection();

std::string DefaultTokenPin();

}  // namespace tokenlib
