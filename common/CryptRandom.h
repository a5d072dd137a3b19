// The random source of the package cryptography, and the start and stop
// calls the trading logins make around it. Random bytes come straight from
// the operating system's generator, so there is no pool to start or stop;
// the two calls keep their places in the login flows.
#pragma once

#include <cstdint>
#include <span>

// Called when a trading login dialog opens: draws 8 bytes to make sure the
// source works. 0, or the failure of RandomBytes.
int CryptInit();

// Called by the trading client when its login dialog is cancelled.
void CryptShutdown();

// Fills the buffer with cryptographically strong random bytes. 0; 1 when
// the buffer is missing; -1 when the operating system gives no bytes.
int RandomBytes(std::span<uint8_t> buffer);
