#include "client/login/LoginRequest.h"

#include <algorithm>
#include <cstring>

#include "common/trade/FieldText.h"
#include "platform/ByteOrder.h"

namespace {

void PutText(std::vector<uint8_t>& out, size_t offset, size_t size, std::string_view text) {
  trade::PutFieldText(out.data() + offset, size, text);
}

// The fields both layouts share.
std::vector<uint8_t> CommonFields(const LoginRequestFields& fields, size_t size) {
  std::vector<uint8_t> out(size, 0);
  out[0] = 'L';
  out[1] = static_cast<uint8_t>(fields.accountType);
  PutText(out, fields.accountType == '0' ? 3 : 27, 13, fields.account);
  PutText(out, 16, 11, fields.password);
  PutText(out, 41, 7, kLoginFixedCode);
  PutText(out, 64, 17, kLoginProgramVersion);
  PutText(out, 81, 21, fields.diskSerial);
  PutText(out, 111, 21, fields.adapterAddress);
  return out;
}

}  // namespace

std::vector<uint8_t> BuildLoginRequest(const LoginRequestFields& fields) {
  std::vector<uint8_t> out = CommonFields(fields, kLoginRequestSize);
  PutText(out, 48, 16, fields.localAddress);
  return out;
}

std::vector<uint8_t> BuildTokenLoginRequest(const LoginRequestFields& fields,
                                            std::string_view signatureHex,
                                            std::string_view tokenSerial) {
  std::vector<uint8_t> out = CommonFields(fields, kTokenLoginRequestSize);
  out[40] = '0';
  platform::StoreLE<int32_t>(out.data() + 48, static_cast<int32_t>(std::strlen(kLoginProgramVersion)));
  PutText(out, 136, 257, signatureHex);
  trade::PutFieldText(out.data() + 392, 16, tokenSerial, trade::FieldEnd::kFull);
  return out;
}
