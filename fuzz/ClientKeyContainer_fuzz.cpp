// A client key container whose deciphered content is any bytes: the
// lengths and keys it holds must be checked before they are used, and only
// result 0 may fill the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/ClientKeyContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyContainerRecord record{};
  std::memcpy(&record, data, std::min(size, sizeof record));
  // Right lengths, so every input reaches the checks of the keys and
  // signatures it holds.
  record.certLength = sizeof(CertBlock);
  record.privateKeyLength = sizeof(RsaPrivateKeyBlob);
  record.authorityKeyLength = sizeof(RsaPublicKeyBlob);
  ClientKeyImage image;
  std::memset(&image, 0x5A, sizeof image);
  const int result = LoadKeyContainer("470315", SealKeyContainer("470315", record), image);
  if (result != kKeyContainerOk && image.certName[0] != 0x5A) std::abort();
  // The container cut short or lengthened is damaged.
  if (size > 0 && LoadKeyContainer("470315", {data, size}, image) != kKeyContainerWrongPassword &&
      size != kKeyContainerSize) {
    std::abort();
  }
  return 0;
}
