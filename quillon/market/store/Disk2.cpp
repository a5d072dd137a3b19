/*
 * Adds one status file per market on top of the base store. Save and Load look at the packet type,
 * do the status work for the types concerned and pass the call on to CDisk, whose result they
 * return. The file keeps the reply's own layout, so loading can post its bytes back as they are.
 */
#include "quillon/market/store/Disk2.h"

#include "platform/Trace.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"

#include "quillon/market/records/DataPaths.h"

#include <vector>

CDisk2::~CDisk2() = default;

// CDisk::Save is not virtual, so a call through a CDisk reference bypasses the status file. A null
// or headless reply returns 1, as nothing was there to keep, and a failed status write is only
// traced.
int CDisk2::Save(const uint8_t* reply, size_t length) {
  if (!reply || length < kPacketHeadSize) return 1;
  const uint16_t type = ReadAt<uint16_t>(reply, kPacketTypeOffset);
  // Compared before the base store rewrites market.dat.
  const bool changedMarket = type == HQ_MARKET_INIT && !IsSameMarketFile(reply, length);
  const int kept = CDisk::Save(reply, length);
  if (changedMarket) ResetMarketStatusFile(reply, length);
  if (type == HQ_MARKET_STATUS) SaveMarketStatus(reply, length);
  return kept;
}

int CDisk2::Load(const uint8_t* request, size_t length) {
  if (request && length >= kPacketHeadSize && ReadAt<uint16_t>(request, kPacketTypeOffset) == HQ_MARKET_STATUS) {
    LoadMarketStatus(request, length);
  }
  return CDisk::Load(request, length);
}

std::string CDisk2::GetMarketStatusFilePath(int market) const {
  return MarketDataFilePath(context_.programFolder, market, kMarketStatusFileName);
}

void CDisk2::SaveMarketStatus(const uint8_t* reply, size_t length) {
  if (length < kMarketStatusHeadSize) return;
  const int16_t count = ReadAt<int16_t>(reply, kMarketStatusCountOffset);
  // Whole entries that fit after the head: 54 bytes give (54 - 21) / 11 = 3. The length check
  // above keeps the subtraction from wrapping.
  if (count < 0 || static_cast<size_t>(count) > (length - kMarketStatusHeadSize) / kMarketStatusEntrySize) return;
  // A status the server sends again: a failed write keeps the old file.
  const std::string path = GetMarketStatusFilePath(reply[kMarketStatusMarketOffset]);
  if (!platform::WriteFileAtomically(path, reply, kMarketStatusHeadSize + static_cast<size_t>(count) * kMarketStatusEntrySize)) {
    platform::Trace("data cache: %s was not written", path.c_str());
  }
}

void CDisk2::ResetMarketStatusFile(const uint8_t* reply, size_t length) {
  if (length <= kMarketInitHeadOffset) return;
  const int16_t classes =
      length >= kMarketInitClassCountOffset + sizeof(int16_t) ? ReadAt<int16_t>(reply, kMarketInitClassCountOffset) : 0;
  // Three classes give 21 + 3 x 11 = 54 zero bytes. Their entry count reads 0, so LoadMarketStatus
  // then posts just the 21-byte head; an empty file gets no answer.
  const size_t size = classes > 0 ? kMarketStatusHeadSize + static_cast<size_t>(classes) * kMarketStatusEntrySize : 0;
  platform::AtomicFile file(GetMarketStatusFilePath(reply[kMarketInitHeadOffset]));
  if (!file.Open() || !file.WriteZeros(size) || !file.Commit()) {
    platform::Trace("data cache: %s was not reset", file.GetPath().c_str());
  }
}

void CDisk2::LoadMarketStatus(const uint8_t* request, size_t length) {
  if (length <= kMarketStatusMarketOffset) return;
  std::vector<uint8_t> image;
  if (!platform::ReadWholeFile(GetMarketStatusFilePath(request[kMarketStatusMarketOffset]), image)) return;
  if (image.size() < kMarketStatusHeadSize) return;
  const int16_t count = ReadAt<int16_t>(image.data(), kMarketStatusCountOffset);
  if (count < 0) return;
  // Sized by the count, so bytes after the last entry are not posted.
  const size_t size = kMarketStatusHeadSize + static_cast<size_t>(count) * kMarketStatusEntrySize;
  if (size > image.size()) return;  // the file must hold every entry it counts
  context_.PostStoredReply(image.data(), size);
}
