// The trading client's key container and token login steps: opening the
// client key container of the installation, and proving possession of a
// hardware token by signing its serial with the gateway's challenge.
//
// The container is a file of the installation and its password a setting
// written by the installation; neither is part of the program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "client/session/TokenLibrary.h"
#include "common/ClientKeyContainer.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryKeys.h"

// The container file, in the program folder's config folder.
inline constexpr const char* kKeyContainerFile = "ClientKey.dat";
// The login's settings: the key-container password and the token PIN.
inline constexpr const char* kLoginSettingsKey = platform::kTradeLoginKey;
inline constexpr const char* kKeyPasswordValue = "KeyPassword";
inline constexpr const char* kTokenPinValue = "TokenPIN";
inline constexpr size_t kTokenPinMaxLength = 10;

// Texts of the token steps (UTF-8).
inline constexpr const char* kTokenLabelText = "移动数字证书版";
inline constexpr const char* kInsertTokenText = "请插入澄钥U-key";
inline constexpr const char* kTokenCheckFailedText = "澄钥U-key检验有误，请重新登录。";
inline constexpr const char* kTokenPromptTitle = "提示";

// The settings as the token and the container cipher take them: in the
// ANSI code page; empty when the installation wrote none. The PIN is cut
// to its first 10 bytes.
std::string ReadKeyContainerPassword();
std::string ReadTokenPin();

// Opens the container file of the program folder with the password (ANSI
// bytes, as ReadKeyContainerPassword gives it) into
// the image: kKeyContainerOk, or 9, 10 or 11 (KeyContainerErrorText gives
// the message to show). A missing or unreadable file counts as damaged (9).
int LoadKeyContainer(std::string_view password, ClientKeyImage& image,
                     const std::string& programFolder = platform::ProgramFolder());

// True when the library is usable and finds a token now.
bool IsTokenPresent(CTokenLibrary& library);

// The token serial as upper-case hexadecimal text (16 characters); false
// when the library is not usable or no token answers.
bool GetTokenId(CTokenLibrary& library, std::string& serial);

// Has the token sign the serial followed by the challenge text, with the
// PIN (at most 10 characters are passed); the token checks the PIN itself,
// so a wrong PIN fails here. True and the 128-byte signature as 256
// hexadecimal characters.
bool SignChallenge(CTokenLibrary& library, std::string_view pin, std::string_view serial,
                   std::string_view challenge, std::string& signature);

// Shows the token label (kTokenLabelText) while a token is present, hides
// it otherwise.
void UpdateTokenLabel(CTokenLibrary& library, const std::function<void(bool visible)>& showLabel);
