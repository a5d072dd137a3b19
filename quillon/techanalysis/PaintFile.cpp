/*
 * Converts the drawings of one stock between a list in memory and the byte image of their file,
 * and builds the file's path from folder, market and stock code. Reading loads the whole file and
 * hands it to DecodePaintFile; writing encodes everything first and then replaces the file with
 * the finished bytes. Stored types pass through both ways unchanged, so MapStoredPaintType is a
 * separate step for the caller.
 */
#include "quillon/techanalysis/PaintFile.h"

#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/WholeFile.h"
#include "quillon/market/records/DataPaths.h"

#include <cstring>

int MapStoredPaintType(int32_t stored) {
  if (stored >= 1 && stored <= 19) return stored;
  if (stored == 20) return 21;
  if (stored == 21) return 22;
  return 0;
}

bool IsPaintToolType(int type) { return type >= 1 && type <= 19 && type != 5; }

std::vector<uint8_t> EncodePaintFile(const std::vector<PaintEntry>& entries) {
  std::vector<uint8_t> bytes;
  bytes.reserve(4 + entries.size() * (sizeof(PaintRecord39) + kPaintTextField));
  platform::AppendLE<int32_t>(bytes, static_cast<int32_t>(entries.size()));
  for (const PaintEntry& entry : entries) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&entry.record);
    bytes.insert(bytes.end(), raw, raw + sizeof(PaintRecord39));
    // Only a text record carries the extra field: one line and one text make 4 + 39 + (39 + 51) =
    // 133 bytes.
    if (entry.record.type != kPaintTextType) continue;
    char field[kPaintTextField] = {};
    std::memcpy(field, entry.text.data(), std::min(entry.text.size(), kPaintTextMax));
    bytes.insert(bytes.end(), field, field + kPaintTextField);
  }
  return bytes;
}

bool DecodePaintFile(const uint8_t* data, size_t length, std::vector<PaintEntry>& out) {
  out.clear();
  if (length < 4) return false;
  const int32_t count = platform::LoadLE<int32_t>(data);
  if (count < 0) return false;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    // The unsigned difference cannot wrap, because at only moves past bytes already checked
    // against length.
    if (length - at < sizeof(PaintRecord39)) return false;
    PaintEntry entry;
    std::memcpy(&entry.record, data + at, sizeof(PaintRecord39));
    at += sizeof(PaintRecord39);
    if (entry.record.type == kPaintTextType) {
      if (length - at < kPaintTextField) return false;
      const char* field = reinterpret_cast<const char*>(data + at);
      // The bound of 50 ends the text even when the field's last byte is not NUL.
      entry.text.assign(field, strnlen(field, kPaintTextMax));
      at += kPaintTextField;
    }
    out.push_back(std::move(entry));
  }
  return true;
}

std::string PaintFilePath(const std::string& programFolder, const StockKey& stock) {
  if (!IsSafeStockCode(stock.code)) return {};
  return MarketFolderPath(programFolder, stock.market) + "/" + std::string(kPaintFolderName) + "/" +
         std::string(stock.code, 6) + ".pnt";
}

bool ReadPaintFile(const std::string& path, std::vector<PaintEntry>& out) {
  out.clear();
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  return DecodePaintFile(bytes.data(), bytes.size(), out);
}

bool WritePaintFile(const std::string& path, const std::vector<PaintEntry>& entries) {
  const std::vector<uint8_t> bytes = EncodePaintFile(entries);
  return platform::WriteFileAtomically(path, bytes.data(), bytes.size());
}
