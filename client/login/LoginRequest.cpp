/*
 * Lays login fields into packed records and returns their raw bytes. CommonFields fills what both
 * requests share; each builder then adds its own part, and the 16 bytes at offset 48 hold the
 * local address in one and a version length in the other.
 */
#include "client/login/LoginRequest.h"

#include <cstring>

#include "common/trade/FieldText.h"

namespace {

// The fields both layouts share.
LoginRequestRecord CommonFields(const LoginRequestFields& fields) {
  // Zeroing clears the spare bytes and the account field not chosen below, so they go out as
  // zeros.
  LoginRequestRecord out{};
  out.functionCode = 'L';
  out.accountType = fields.accountType;
  if (fields.accountType == '0') {
    trade::PutFieldText(out.fundAccount, fields.account);
  } else {
    trade::PutFieldText(out.shareholderCode, fields.account);
  }
  trade::PutFieldText(out.password, fields.password);
  trade::PutFieldText(out.fixedCode, kLoginFixedCode);
  trade::PutFieldText(out.version, kLoginProgramVersion);
  trade::PutFieldText(out.diskSerial, fields.diskSerial);
  trade::PutFieldText(out.adapterAddress, fields.adapterAddress);
  return out;
}

template <typename Record>
std::vector<uint8_t> Bytes(const Record& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  return {bytes, bytes + sizeof record};
}

}  // namespace

std::vector<uint8_t> BuildLoginRequest(const LoginRequestFields& fields) {
  LoginRequestRecord out = CommonFields(fields);
  trade::PutFieldText(out.at48, sizeof out.at48, fields.localAddress);
  return Bytes(out);
}

std::vector<uint8_t> BuildTokenLoginRequest(const LoginRequestFields& fields,
                                            std::string_view signatureHex,
                                            std::string_view tokenSerial) {
  TokenLoginRequestRecord out{};
  out.head = CommonFields(fields);
  out.head.tokenFlag = '0';
  // For "4.93(100423)" this is 12, without the terminator.
  const int32_t versionLength = static_cast<int32_t>(std::strlen(kLoginProgramVersion));
  std::memcpy(out.head.at48, &versionLength, sizeof versionLength);
  // kFull lets the text use the whole field with no terminating zero, so 256 digits fit.
  trade::PutFieldText(out.signature, signatureHex, trade::FieldEnd::kFull);
  trade::PutFieldText(out.tokenSerial, tokenSerial, trade::FieldEnd::kFull);
  return Bytes(out);
}
