/*
 * Stores server replies as files under the program folder and answers later requests from them.
 * Save and Load pick a handler by packet type, and what Load finds goes out through
 * PostStoredReply. Quotes, ticks and minutes lie in one file per market, in fixed-size slots
 * placed by the stock's position in the market directory. A market initialisation has to prepare
 * these files first, since the slot writers do not create them. Readers compare a slot's key with
 * the requested stock, so an empty or half-written slot counts as missing. Tick files are made by
 * a worker that holds incoming slots meanwhile.
 */
#include "quillon/market/store/Disk.h"

#include "platform/Trace.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/PositionedWrite.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"

#include "quillon/market/records/DataPaths.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/store/TraceFileWorker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

// Stocks written to minute.dat between two steps of the progress bar.
constexpr int kMinuteSlotsPerStep = 20;

// A file descriptor closed on destruction, with positioned reads and
// writes. Paths go through ResolvePath.
class SlotFile {
 public:
  SlotFile() = default;
  ~SlotFile() { Close(); }
  SlotFile(const SlotFile&) = delete;
  SlotFile& operator=(const SlotFile&) = delete;

  // The file held before is closed first, so after a failed open IsOpen is false and no old
  // descriptor is left in use. The resolved path is kept even then, for messages. The mode 0666
  // matters only with O_CREAT and is reduced by the umask.
  bool Open(const std::string& path, int flags) {
    Close();
    if (path.empty()) return false;
    m_strPath = platform::ResolvePath(path);
    m_nFd = ::open(m_strPath.c_str(), flags | O_CLOEXEC, 0666);
    return m_nFd >= 0;
  }
  void Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
  }
  bool IsOpen() const { return m_nFd >= 0; }
  const std::string& GetPath() const { return m_strPath; }
  // A failed fstat gives 0, which FindHistoryMinuteDay takes for a file too short to hold the day.
  uint64_t GetSize() const {
    struct stat info;
    return ::fstat(m_nFd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  }

  // Reads until size bytes or the end of the file; the count read.
  size_t ReadAt(uint64_t offset, void* data, size_t size) const {
    size_t done = 0;
    while (done < size) {
      const ssize_t got = ::pread(m_nFd, static_cast<char*>(data) + done, size - done,
                                  static_cast<off_t>(offset + done));
      // An interrupted pread is simply repeated. The end of the file and a real error both leave
      // the loop, so the caller sees either one as a short count, which ReadAllAt turns into
      // false.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }
  bool ReadAllAt(uint64_t offset, void* data, size_t size) const { return ReadAt(offset, data, size) == size; }

  [[nodiscard]] bool WriteAt(uint64_t offset, const void* data, size_t size) const {
    return platform::WriteAtOffset(m_nFd, m_strPath, offset, data, size);
  }

  // Writes a slot image whose StockKey at keyOffset says whom the slot
  // holds: the readers answer a slot only for its own key. The key is
  // cleared first and written last, so a write that stops anywhere (a full
  // disk) leaves a slot that holds no stock, never the old stock's slot
  // with part of the new bytes in it.
  [[nodiscard]] bool WriteSlot(uint64_t offset, const uint8_t* image, size_t size, size_t keyOffset) const {
    const StockKey none{};
    // keyOffset + sizeof(StockKey) must lie within size. The middle write needs this copy with a
    // blank key: with the original image the new key could reach the disk before the records
    // behind it, and a write cut there would pass for a whole slot.
    std::vector<uint8_t> keyless(image, image + size);
    std::memcpy(keyless.data() + keyOffset, &none, sizeof none);
    return WriteAt(offset + keyOffset, &none, sizeof none) && WriteAt(offset, keyless.data(), size) &&
           WriteAt(offset + keyOffset, image + keyOffset, sizeof(StockKey));
  }

 private:
  int m_nFd = -1;
  std::string m_strPath;
};

// Where a stock's slots are: its market and its position in market order.
struct StockPlace {
  // Borrowed from the directory, not owned.
  const MarketTable* market;
  // Counts from 0 and is multiplied by the slot size: slot 3 starts after three whole slots.
  int slot;
};

// An unknown market and a stock its market does not list both give nullopt. A slot number returned
// from here is therefore never negative, and callers may cast it to an unsigned offset.
std::optional<StockPlace> FindStockPlace(const MarketDirectory& directory, const StockKey& key) {
  const MarketTable* market = directory.GetMarket(key.market);
  if (!market) return std::nullopt;
  const int slot = directory.GetStockIndex(key);
  if (slot < 0) return std::nullopt;
  return StockPlace{market, slot};
}

uint16_t PacketType(const uint8_t* image) { return ReadAt<uint16_t>(image, kPacketTypeOffset); }

// The serial and type of a request, copied into the answer built for it.
void CopyPacketHead(std::vector<uint8_t>& answer, const uint8_t* request) {
  std::memcpy(answer.data(), request, kPacketHeadSize);
}

// Compares raw bytes, so the image may hold the key at any alignment.
bool SameKey(const uint8_t* image, size_t offset, const StockKey& key) {
  return std::memcmp(image + offset, &key, sizeof(StockKey)) == 0;
}

// The vendor numbers of IMVendor.dat, as many as its records hold.
std::vector<uint8_t> VendorNumbers(const uint8_t* image, size_t size) {
  std::vector<uint8_t> vendors;
  if (!image || size < kInfoListRecordOffset) return vendors;
  const int16_t count = ReadAt<int16_t>(image, kInfoListCountOffset);
  const size_t held = (size - kInfoListRecordOffset) / kInfoVendorRecordSize;
  // The smaller of the stated count and the records that fit is used: a count of 5 with room for 3
  // gives 3 vendors, and a negative count gives none. Of each record only the first byte, the
  // vendor number, is taken.
  const size_t n = count > 0 ? std::min(static_cast<size_t>(count), held) : 0;
  for (size_t i = 0; i < n; ++i) vendors.push_back(image[kInfoListRecordOffset + i * kInfoVendorRecordSize]);
  return vendors;
}

// Upper-cases the single-byte letters of an ANSI name.
std::string UpperAnsiName(std::string_view name) {
  std::string upper(name);
  for (size_t i = 0; i < upper.size();) {
    // The second byte of a double-byte character can have the value of a lower-case letter.
    // Stepping by whole characters keeps such a byte from being changed, which would turn the name
    // into another one.
    const size_t length = platform::AnsiCharLength(upper, i);
    if (length == 1) upper[i] = platform::UpperAscii(upper[i]);
    i += length;
  }
  return upper;
}

// Slots are a cache the server fills again: one that was not written
// holds no stock and is asked for again.
void TraceSlotsNotWritten(const SlotFile& file) {
  platform::Trace("data cache: %s not written whole", file.GetPath().c_str());
}

// Writes a minute or trade slot image (a SeriesReplyHead and its records)
// into its market's preallocated file, never created here. False when the
// file cannot be opened for writing (a market initialisation that could not
// prepare it) or the slot was not written whole: the reply was not kept.
[[nodiscard]] bool WriteStockSlot(const std::string& path, uint64_t offset, const std::vector<uint8_t>& image) {
  SlotFile file;
  if (!file.Open(path, O_WRONLY)) {
    platform::Trace("data cache: %s cannot be written", path.c_str());
    return false;
  }
  if (file.WriteSlot(offset, image.data(), image.size(), offsetof(SeriesReplyHead, key))) return true;
  TraceSlotsNotWritten(file);
  return false;
}

int16_t MarketInitClassCount(const uint8_t* reply, size_t length) {
  // A reply too short to state the count is treated as having no classes, and the now.dat and
  // minute.dat preparation then leaves the files as they are.
  if (length < kMarketInitClassCountOffset + sizeof(int16_t)) return 0;
  return ReadAt<int16_t>(reply, kMarketInitClassCountOffset);
}

}  // namespace

CDisk::CDisk(const StoreContext& context) : context_(context) {}
CDisk::~CDisk() = default;

// ---------------------------------------------------------------------------
// Paths and folders

std::string CDisk::GetConfigFilePath(std::string_view name) const {
  // An empty path from ServerFilePath is handed on, and callers that open or write the file test
  // for it. The folders up to the last slash are created on each call, also when the caller only
  // wants to read. A folder that cannot be made is not reported here; it shows when the file is
  // opened or written.
  const std::string path = ServerFilePath(context_.programFolder, name);
  if (path.empty()) return {};
  platform::CreateFolders(path.substr(0, path.rfind('/')));
  return path;
}

std::string CDisk::GetNetMenuPath() const { return GetConfigFilePath(kNetMenuFileName); }
std::string CDisk::GetHangyePath() const { return GetConfigFilePath(kHangyeFileName); }
std::string CDisk::GetBlocksPath() const { return GetConfigFilePath(kBlocksFileName); }
std::string CDisk::GetProfitFilePath() const { return GetConfigFilePath(kProfitFileName); }

std::string CDisk::GetKLineFilePath(const StockKey& stock, int period) const {
  return KLineFilePath(context_.programFolder, stock, period);
}
std::string CDisk::GetCQFilePath(const StockKey& stock) const { return CQFilePath(context_.programFolder, stock); }
std::string CDisk::GetCQExFilePath(const StockKey& stock) const {
  return CQExFilePath(context_.programFolder, stock);
}
std::string CDisk::GetHisMinFilePath(const StockKey& stock) const {
  return HisMinFilePath(context_.programFolder, stock);
}
std::string CDisk::GetTraceFilePath(int market) const {
  return MarketDataFilePath(context_.programFolder, market, kTraceFileName);
}
std::string CDisk::GetMinuteFilePath(int market) const {
  return MarketDataFilePath(context_.programFolder, market, kMinuteFileName);
}
std::string CDisk::GetNowFilePath(int market) const {
  return MarketDataFilePath(context_.programFolder, market, kNowFileName);
}
std::string CDisk::GetMarketFilePath(int market) const {
  return MarketDataFilePath(context_.programFolder, market, kMarketFileName);
}
std::string CDisk::GetLoginFilePath() const { return DataFilePath(context_.programFolder, kLoginFileName); }
std::string CDisk::GetFinanceFilePath(int market) const { return FinanceFilePath(context_.programFolder, market); }

bool CDisk::MakeDataFolders(int market) const {
  const std::string& program = context_.programFolder;
  bool ok = true;
  // CreateFolders stands before ok in the expression, so the remaining folders are still tried
  // after one has failed. The same order is used for the vendor folders.
  for (const std::string& folder : MarketFolderSet(program, market)) ok = platform::CreateFolders(folder) && ok;
  std::vector<uint8_t> vendors;
  // Vendor folders depend on the stored vendor list. While that file cannot be read they are left
  // out, and this does not count as a failure.
  if (platform::ReadWholeFile(DataFilePath(program, kInfoVendorFileName), vendors)) {
    for (const std::string& parent : VendorParentFolders(program, market)) {
      ok = MakeVendorFolders(parent, vendors.data(), vendors.size()) && ok;
    }
  }
  return ok;
}

bool CDisk::MakeMarketFolders(const uint8_t* reply, size_t length) const {
  // The market number is the single byte at this offset, so the reply must be longer than the
  // offset, not just as long.
  if (!reply || length <= kMarketInitHeadOffset) return false;
  return MakeDataFolders(reply[kMarketInitHeadOffset]);
}

bool CDisk::MakePaintFolder(int market) const {
  return platform::CreateFolders(MarketDataFilePath(context_.programFolder, market, kPaintFolderName));
}

bool CDisk::MakeVendorFolders(const std::string& parent, const uint8_t* vendorImage, size_t length) {
  bool ok = true;
  for (const uint8_t vendor : VendorNumbers(vendorImage, length)) {
    ok = platform::CreateFolders(parent + "/" + TwoDigitName(vendor)) && ok;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Whole files and stamps

bool CDisk::WriteWholeFile(const std::string& path, const void* data, size_t length) {
  // Empty data is refused, so an existing file is never replaced by an empty one through this
  // method.
  if (length == 0 || path.empty()) return false;
  return platform::WriteFileAtomically(path, data, length);
}

bool CDisk::IsSameMarketFile(const uint8_t* reply, size_t length) const {
  if (!reply || length < kMarketInitDateOffset + sizeof(int32_t)) return false;
  uint8_t head[kMarketFileHeadSize];
  if (!ReadMarketFileHead(context_.programFolder, reply[kMarketInitHeadOffset], head)) return false;
  return ReadAt<int32_t>(head, kMarketInitStampOffset) == ReadAt<int32_t>(reply, kMarketInitStampOffset) &&
         ReadAt<int32_t>(head, kMarketInitDateOffset) == ReadAt<int32_t>(reply, kMarketInitDateOffset);
}

namespace {

// Returns the first four bytes of the file as a number. A file that is missing or shorter than
// that gives 0, the same as a stored 0, so callers cannot tell the two apart.
int32_t ReadFileStamp(const std::string& path) {
  SlotFile file;
  int32_t stamp = 0;
  if (!file.Open(path, O_RDONLY) || !file.ReadAllAt(0, &stamp, sizeof(stamp))) return 0;
  return stamp;
}

int32_t ReadMarketFileField(const std::string& programFolder, int market, size_t offset) {
  uint8_t head[kMarketFileHeadSize];
  return ReadMarketFileHead(programFolder, market, head) ? ReadAt<int32_t>(head, offset) : 0;
}

}  // namespace

int32_t CDisk::ReadCQHeader(const StockKey& stock) const { return ReadFileStamp(GetCQFilePath(stock)); }

int32_t CDisk::ReadExRightsHeader(const StockKey& stock) const { return ReadFileStamp(GetCQExFilePath(stock)); }

// head must have room for kMarketFileHeadSize bytes. When the result is false it may be partly
// filled, so its contents count only after true.
bool ReadMarketFileHead(const std::string& programFolder, int market, uint8_t* head) {
  SlotFile file;
  return file.Open(MarketDataFilePath(programFolder, market, kMarketFileName), O_RDONLY) &&
         file.ReadAllAt(0, head, kMarketFileHeadSize);
}

int32_t GetStoredMarketStamp(const std::string& programFolder, int market) {
  return ReadMarketFileField(programFolder, market, kMarketInitStampOffset);
}

int32_t GetStoredMarketDate(const std::string& programFolder, int market) {
  return ReadMarketFileField(programFolder, market, kMarketInitDateOffset);
}

namespace {

uint32_t AddSignedBytes(uint32_t sum, const uint8_t* data, size_t size) {
  // Bytes count from -128 to 127: 0xFF adds -1, not 255. The sum is kept unsigned because it may
  // wrap around, which is defined for unsigned numbers and not for signed ones.
  for (size_t i = 0; i < size; ++i) sum += static_cast<uint32_t>(static_cast<int8_t>(data[i]));
  return sum;
}

// Words are little-endian; an odd last byte counts as itself.
uint32_t AddWords(uint32_t sum, const uint8_t* data, size_t size) {
  // Writing i + 1 < size instead of i < size - 1 keeps an empty block from wrapping around to a
  // huge limit. The bytes 01 02 03 give 0x0201 + 3 = 0x0204.
  for (size_t i = 0; i + 1 < size; i += 2) sum += platform::LoadLE<uint16_t>(data + i);
  if (size % 2) sum += data[size - 1];
  return sum;
}

}  // namespace

int32_t FileByteChecksum(const std::string& path) {
  SlotFile file;
  if (!file.Open(path, O_RDONLY)) return 0;
  uint32_t sum = 0;
  uint8_t block[8192];
  uint64_t offset = 0;
  // ReadAt fills the block unless the file ends or fails, so the loop stops at the read that
  // returns 0. A read error in the middle ends it in the same way, with the sum of what was read
  // so far.
  while (const size_t got = file.ReadAt(offset, block, sizeof(block))) {
    sum = AddSignedBytes(sum, block, got);
    offset += got;
  }
  // 0 is reserved for a file that cannot be opened. A sum of 0 becomes 1, so an empty file gives
  // 1, and so do the bytes FF 01, which add up to -1 + 1.
  return sum == 0 ? 1 : static_cast<int32_t>(sum);
}

int32_t ByteChecksum(const uint8_t* data, size_t size) {
  const uint32_t sum = AddSignedBytes(0, data, size);
  return sum == 0 ? 1 : static_cast<int32_t>(sum);
}

// Unlike FileByteChecksum, a sum of 0 is returned as it is: 0 can mean a file that cannot be
// opened, an empty one, or one whose words add up to 0.
uint32_t FileWordChecksum(const std::string& path) {
  SlotFile file;
  if (!file.Open(path, O_RDONLY)) return 0;
  uint32_t sum = 0;
  uint8_t block[8192];
  uint64_t offset = 0;
  while (const size_t got = file.ReadAt(offset, block, sizeof(block))) {
    // Blocks are read whole until the end, so only the last can be odd.
    sum = AddWords(sum, block, got);
    offset += got;
  }
  return sum;
}

uint32_t WordChecksum(const uint8_t* data, size_t size) { return AddWords(0, data, size); }

void ReplayStoredLogin(const StoreContext& context) {
  std::vector<uint8_t> answer;
  // SaveLoginReply writes exactly kLoginAnswerSize bytes, so a file of another length was not
  // written by it in this layout and is not replayed.
  if (platform::ReadWholeFile(DataFilePath(context.programFolder, kLoginFileName), answer) &&
      answer.size() == kLoginAnswerSize) {
    context.PostStoredReply(answer.data(), answer.size());
  }
}

// ---------------------------------------------------------------------------
// Storing

int CDisk::Save(const uint8_t* reply, size_t length) {
  if (!reply || length < kPacketHeadSize) return 1;
  // Becomes false only for ticks, minutes, information index and text, and ex-rights data that
  // could not be stored. Failures of the other kinds do not reach the result. A reply that is
  // malformed or names an unknown stock has nothing to keep and leaves this true as well.
  bool kept = true;
  switch (PacketType(reply)) {
    case HQ_LOGIN: SaveLoginReply(reply, length); break;
    case HQ_MARKET_INIT: SaveMarketInit(reply, length); break;
    case HQ_REALTIME: SaveNowReply(reply, length); break;
    case HQ_TRACE: kept = SaveTraceReply(reply, length); break;
    case HQ_MINUTE: kept = SaveMinuteReply(reply, length); break;
    case HQ_HISMINUTE: SaveHisMinReply(reply, length); break;
    case HQ_KLINE:
      // Bars the server sends again: a file not written keeps its old self.
      if (!SaveKLineReply(context_.programFolder, reply, length, true)) platform::Trace("data cache: K-lines not written");
      break;
    case HQ_INFO_VENDOR: SaveInfoVendorReply(context_.programFolder, reply, length); break;
    case HQ_INFO_USERDEF: SaveInfoCategoryReply(context_.programFolder, reply, length); break;
    case HQ_INFO_INDEX: kept = SaveInfoIndexReply(context_.programFolder, reply, length); break;
    case HQ_INFO_TEXT: kept = SaveInfoTextReply(context_.programFolder, reply, length); break;
    case HQ_EXRIGHTS:
    case HQ_EXRIGHTS_EX: {
      if (length < sizeof(ExRightsReplyHead)) break;
      // The key is needed before the save, since it names the file. The two types differ in record
      // size and in target file but share the same head.
      const StockKey key = ReadAt<StockKey>(reply, offsetof(ExRightsReplyHead, key));
      kept = PacketType(reply) == HQ_EXRIGHTS
                 ? SaveExRightsReply(reply, length, kExRightsShortRecordSize, GetCQFilePath(key))
                 : SaveExRightsReply(reply, length, kExRightsRecordSize, GetCQExFilePath(key));
      break;
    }
    case HQ_FILE: SaveConfigFileReply(reply, length); break;
    default: break;  // every other reply, HQ_TICKS among them, is not stored
  }
  return kept ? 1 : 0;
}

void CDisk::SaveLoginReply(const uint8_t* reply, size_t length) {
  // A longer reply is cut to kLoginAnswerSize when written, which is the exact length
  // ReplayStoredLogin asks for.
  if (length < kLoginAnswerSize) return;
  if (!platform::CreateFolders(DataFolderPath(context_.programFolder))) return;
  if (!WriteWholeFile(GetLoginFilePath(), reply, kLoginAnswerSize)) platform::Trace("data cache: login.dat not written");
}

void CDisk::SaveMarketInit(const uint8_t* reply, size_t length) {
  if (length <= kMarketInitHeadOffset) return;
  const int market = reply[kMarketInitHeadOffset];
  // Done before the comparison below, so folders that have gone missing come back even when the
  // stored files are still valid.
  MakeMarketFolders(reply, length);
  // The stored files stay valid while the market keeps its stamp and date.
  if (IsSameMarketFile(reply, length)) return;

  // A dialog left from an earlier initialisation is destroyed before a new one is made. Without a
  // factory the pointer stays null, and the minute file is then prepared without showing progress.
  m_pProgressDlg.reset();
  if (context_.progressFactory) {
    m_pProgressDlg = context_.progressFactory("正在初始化...", "正在初始化数据文件，请稍候...");
  }
  PreallocateNowFile(reply, length);
  PreallocateMinuteFile(reply, length);
  StartTracePreallocation(market);
  // market.dat is written from the market as it now stands; only exchange
  // markets have one.
  const MarketTable* table = context_.directory.GetMarket(market);
  // This comes after the preparation because market.dat holds the stamp and date that
  // IsSameMarketFile compares. If the program ends before this point, the old values remain and
  // the next initialisation prepares the files again.
  if (table && market < 0x80 && !table->WriteMarketFile(context_.programFolder)) {
    platform::Trace("data cache: market %d's market.dat not written", market);
  }
}

void CDisk::PreallocateNowFile(const uint8_t* reply, size_t length) {
  // The market byte is read without a length check; SaveMarketInit has already made sure that the
  // reply reaches it.
  const MarketTable* market = context_.directory.GetMarket(reply[kMarketInitHeadOffset]);
  if (MarketInitClassCount(reply, length) <= 0 || !market) return;
  // Slots are placed by position in the market, so a changed market needs a file laid out for its
  // new stock count. The zeros give each slot the blank key that WriteSlot uses for a slot without
  // a stock.
  platform::AtomicFile file(GetNowFilePath(market->GetMarketId()));
  // Cached quotes: the server sends them again, and a file not replaced
  // keeps its old whole self.
  if (!file.Open() || !file.WriteZeros(kQuoteSlotSize * static_cast<size_t>(market->GetStockCount())) ||
      !file.Commit()) {
    platform::Trace("data cache: %s was not prepared", file.GetPath().c_str());
  }
}

void CDisk::PreallocateMinuteFile(const uint8_t* reply, size_t length) {
  if (MarketInitClassCount(reply, length) <= 0) return;
  const int marketId = reply[kMarketInitHeadOffset];
  platform::AtomicFile file(GetMinuteFilePath(marketId));
  if (!file.Open()) return;
  const MarketTable* market = context_.directory.GetMarket(marketId);
  const int minutes = market ? market->GetTradingMinutes() : 0;
  if (market && minutes > 0) {
    const size_t slotSize = MinuteSlotSize(minutes);
    const int stocks = market->GetStockCount();
    // Null when there is no dialog or its window does not exist. The steps below then run without
    // it.
    DiskProgress* progress = m_pProgressDlg && m_pProgressDlg->IsWindow() ? m_pProgressDlg.get() : nullptr;
    const int perWrite = progress ? kMinuteSlotsPerStep : 1;
    if (progress) {
      // The market name is a 16-byte ANSI field in the reply and has to be converted before it is
      // joined with the UTF-8 text.
      const std::string name(FixedFieldText(reinterpret_cast<const char*>(reply + kMarketInitNameOffset), 16));
      progress->SetStatusText("正在初始化" + platform::AnsiToUtf8(name) + "分时文件...");
      progress->Show();
      progress->SetRange(1, stocks);
      progress->SetStep(kMinuteSlotsPerStep);
      progress->SetPos(0);
    }
    for (int done = 0; done < stocks;) {
      // The last write takes only what is left: 45 stocks with a dialog are written as 20, 20 and
      // 5 and move the bar three times. Without a dialog one slot is written at a time.
      const int now = std::min(perWrite, stocks - done);
      if (!file.WriteZeros(slotSize * static_cast<size_t>(now))) break;
      done += now;
      if (progress) progress->StepIt();
    }
    if (progress) progress->Hide();
  }
  // A write that failed fails the commit too: the old file stays whole.
  if (!file.Commit()) platform::Trace("data cache: %s was not prepared", file.GetPath().c_str());
}

void CDisk::StartTracePreallocation(int marketId) {
  // The worker gets the counts now: the market may change while it runs.
  const MarketTable* market = context_.directory.GetMarket(marketId);
  // The head supplies the class count, so a market that has not received one yet starts no job.
  if (!market || !market->HasHead()) return;
  TraceFileJob job;
  job.path = GetTraceFilePath(marketId);
  job.classCount = market->GetHead().classCount;
  job.stockCount = market->GetStockCount();
  job.pause = context_.tracePause;
  // The worker receives WriteStockSlot as its writer, so slots it held back are written by the
  // same blank-key-first steps as those stored directly.
  context_.traceWorker.Start(std::move(job), WriteStockSlot);
}

void CDisk::SaveNowReply(const uint8_t* reply, size_t length) {
  if (length < kRealtimeEntryOffset) return;
  const int16_t count = ReadAt<int16_t>(reply, kRealtimeCountOffset);
  // A count the reply cannot hold discards the whole reply, so no entry is read past its end.
  // Dividing the remaining length avoids multiplying by an unchecked count.
  if (count <= 0 || static_cast<size_t>(count) > (length - kRealtimeEntryOffset) / kQuoteSlotSize) return;
  SlotFile file;
  int openMarket = -1;  // the market whose now.dat is open
  for (int i = 0; i < count; ++i) {
    const uint8_t* entry = reply + kRealtimeEntryOffset + static_cast<size_t>(i) * kQuoteSlotSize;
    const StockKey key = ReadAt<StockKey>(entry, offsetof(QuotePushEntry, key));
    const std::optional<StockPlace> place = FindStockPlace(context_.directory, key);
    // A stock without a place, or an entry with a negative minute index, is passed over, and the
    // entries after it are still stored.
    if (!place || ReadAt<int16_t>(entry, offsetof(QuotePushEntry, minuteIndex)) < 0) continue;
    // The file stays open while entries of one market follow each other: markets 0, 0, 1 need two
    // opens. If an open failed, it is tried again at the next entry.
    if (openMarket != key.market || !file.IsOpen()) {
      openMarket = key.market;
      file.Open(GetNowFilePath(key.market), O_WRONLY);  // never created here
    }
    if (file.IsOpen() && !file.WriteSlot(static_cast<uint64_t>(place->slot) * kQuoteSlotSize, entry, kQuoteSlotSize,
                                         offsetof(QuotePushEntry, key))) {
      TraceSlotsNotWritten(file);
    }
  }
}

bool CDisk::SaveTraceReply(const uint8_t* reply, size_t length) {
  if (length < sizeof(SeriesReplyHead)) return true;
  SeriesReplyHead head;
  std::memcpy(&head, reply, sizeof(head));
  // A count of 0 is accepted, unlike in SaveMinuteReply, and stores a slot that has a head and no
  // ticks. A count that is negative or too large for the reply means nothing to keep, hence true.
  if (head.count < 0 || static_cast<size_t>(head.count) > (length - sizeof(head)) / sizeof(TickRecord26)) return true;
  const std::optional<StockPlace> place = FindStockPlace(context_.directory, head.key);
  if (!place) return true;
  // A slot holds 1500 ticks; of a longer reply the latest 1500 are kept.
  const int kept = std::min<int>(head.count, kMaxTraceTicks);
  // Skips the oldest ticks: with 2000 in the reply the copy starts 500 records in. The head gets
  // the reduced count, since ReadTraceHead rejects a slot that claims more than kMaxTraceTicks.
  const uint8_t* ticks = reply + sizeof(head) + static_cast<size_t>(head.count - kept) * sizeof(TickRecord26);
  head.count = static_cast<int16_t>(kept);
  // The image may be shorter than the slot. Older ticks can remain behind it, but the count in the
  // head keeps LoadTraceSlot and LoadTraceReply from reading them.
  std::vector<uint8_t> image(sizeof(head) + static_cast<size_t>(kept) * sizeof(TickRecord26));
  std::memcpy(image.data(), &head, sizeof(head));
  std::memcpy(image.data() + sizeof(head), ticks, image.size() - sizeof(head));
  const std::string path = GetTraceFilePath(head.key.market);
  const uint64_t offset = static_cast<uint64_t>(place->slot) * kTraceSlotSize;
  // While the worker makes the market's file anew, the slot goes into that
  // file once it is in place, not into the old one it replaces.
  if (context_.traceWorker.HoldSlot(path, offset, image)) return true;
  return WriteStockSlot(path, offset, image);
}

CDisk::HeldTrades CDisk::HeldTradesOf(const StockKey& stock) const {
  const std::optional<StockPlace> place = FindStockPlace(context_.directory, stock);
  if (!place) return HeldTrades::kNone;
  const std::string path = GetTraceFilePath(stock.market);
  // Asked before IsUnwritten, so a stock with a place in this market reports kWaiting while the
  // file is being made, whether or not a slot is held for it.
  if (context_.traceWorker.IsMaking(path)) return HeldTrades::kWaiting;
  const uint64_t offset = static_cast<uint64_t>(place->slot) * kTraceSlotSize;
  return context_.traceWorker.IsUnwritten(path, offset) ? HeldTrades::kNotWritten : HeldTrades::kNone;
}

bool CDisk::SaveMinuteReply(const uint8_t* reply, size_t length) {
  if (length < sizeof(SeriesReplyHead)) return true;
  SeriesReplyHead head;
  std::memcpy(&head, reply, sizeof(head));
  // Here an empty reply is dropped, so it does not overwrite minutes already stored for the stock.
  if (head.count <= 0 || static_cast<size_t>(head.count) > (length - sizeof(head)) / sizeof(MinuteRecord28)) {
    return true;
  }
  const std::optional<StockPlace> place = FindStockPlace(context_.directory, head.key);
  if (!place) return true;
  const int minutes = place->market->GetTradingMinutes();
  // A slot holds the market's trading minutes; more are not kept.
  const int kept = std::min<int>(head.count, minutes);
  if (kept <= 0) return true;
  // The count field is 16 bits wide and must agree with the records kept. When there are too many,
  // the first ones are kept, whereas SaveTraceReply keeps the last.
  head.count = static_cast<int16_t>(kept);
  std::vector<uint8_t> image(MinuteSlotSize(kept));
  std::memcpy(image.data(), reply, image.size());
  // The reply's own head came along with the copy above and may still state the larger count, so
  // the corrected head goes over it.
  std::memcpy(image.data(), &head, sizeof(head));
  // The distance between slots depends on the market's full trading minutes, not on the minutes
  // kept. With 240 trading minutes and 100 received, slot 3 starts at 3 * MinuteSlotSize(240);
  // using 100 there would write into another stock's slot.
  const uint64_t offset = static_cast<uint64_t>(place->slot) * MinuteSlotSize(minutes);
  return WriteStockSlot(GetMinuteFilePath(head.key.market), offset, image);
}

void CDisk::SaveHisMinReply(const uint8_t* reply, size_t length) {
  if (length < sizeof(HisMinuteHead)) return;
  HisMinuteHead head;
  std::memcpy(&head, reply, sizeof(head));
  // Days are numbered from 1, so 0 and negative values have no block in the file.
  const int k = head.daysBack;
  if (k <= 0 || head.count <= 0) return;
  if (static_cast<size_t>(head.count) > (length - sizeof(head)) / sizeof(MinuteRecord28)) return;
  const MarketTable* market = context_.directory.GetMarket(head.key.market);
  const int minutes = market ? market->GetTradingMinutes() : 0;
  if (!market || minutes <= 0) return;
  const std::string path = GetHisMinFilePath(head.key);
  if (path.empty()) return;

  // The block: the reply image padded with zeros, at most M minutes.
  const size_t blockSize = HisMinBlockSize(minutes);
  const int kept = std::min<int>(head.count, minutes);
  head.count = static_cast<int16_t>(kept);
  // Padding a short day to the full block size keeps the blocks equally long, so that the place of
  // day k can be calculated.
  std::vector<uint8_t> block(blockSize, 0);
  std::memcpy(block.data(), reply, HisMinBlockSize(kept));
  std::memcpy(block.data(), &head, sizeof(head));

  const int32_t today = market->GetHead().tradeDate;
  const std::vector<uint8_t> zeros(blockSize, 0);
  // Day 1 follows directly after the file head and day k starts k - 1 blocks later. LoadHisMinFile
  // and FindHistoryMinuteDay calculate the same offsets, so the three must change together.
  const auto blockOffset = [&](int day) { return kHisMinFileHeadSize + static_cast<uint64_t>(day - 1) * blockSize; };
  SlotFile file;
  int stored = 0;  // days the file holds
  // An existing file is opened without truncation, as it may hold other days. Only when that fails
  // is a new one created, and O_EXCL makes the creation fail if the file does exist but could not
  // be opened, leaving it alone.
  if (file.Open(path, O_RDWR)) {
    uint16_t days = 0;
    // A file just created by an interrupted save may be empty. The read then leaves days at 0 and
    // the file is filled from day 1.
    file.ReadAt(0, &days, sizeof(days));
    stored = days;
  } else if (!file.Open(path, O_RDWR | O_CREAT | O_EXCL)) {
    return;
  }
  // The days go first and the head that counts them last: a write that a
  // full disk cuts leaves day k holding no stock, ending the file early or
  // not yet counted, and so read as missing and asked for again.
  bool whole = true;
  // Days between the stored ones and day k were never received.
  for (int day = stored + 1; whole && day < k; ++day) whole = file.WriteAt(blockOffset(day), zeros.data(), blockSize);
  // If the file holds 1 day and day 3 arrives, the loop above fills day 2 with zeros and this
  // writes day 3. Zeroed blocks carry no stock's key, so the readers do not hand them out.
  whole = whole && file.WriteSlot(blockOffset(k), block.data(), blockSize, offsetof(HisMinuteHead, key));
  // Storing a day inside the file must not shorten it: with 5 days held and day 2 received, the
  // count stays 5.
  const uint16_t days = static_cast<uint16_t>(std::max(stored, k));
  whole = whole && file.WriteAt(0, &days, sizeof(days)) && file.WriteAt(2, &today, sizeof(today));
  if (!whole) TraceSlotsNotWritten(file);
}

bool CDisk::SaveExRightsReply(const uint8_t* reply, size_t length, size_t recordSize, const std::string& path) {
  // Save has checked that the reply covers an ExRightsReplyHead. Without that the subtraction
  // below would wrap around and let a wrong count through.
  const int16_t count = ReadAt<int16_t>(reply, offsetof(ExRightsReplyHead, count));
  // A code not safe in a path, or a count the reply does not hold, has
  // nothing to keep.
  if (path.empty() || count < 0 || static_cast<size_t>(count) > (length - sizeof(ExRightsReplyHead)) / recordSize) {
    return true;
  }
  // The reply is kept as it came, head included, so that LoadWholeFile can post the file without
  // building anything. Bytes after the last counted record are dropped.
  if (WriteWholeFile(path, reply, sizeof(ExRightsReplyHead) + static_cast<size_t>(count) * recordSize)) return true;
  platform::Trace("data cache: %s not written", path.c_str());
  return false;
}

void CDisk::SaveConfigFileReply(const uint8_t* reply, size_t length) {
  if (length <= kFileReplyNameOffset || reply[kFileReplyFlagOffset] != 0) return;  // flag: local copy current
  std::string_view name;
  std::span<const uint8_t> content;
  // name and content are views and own no bytes. They are used below while the reply is still
  // there.
  if (!ReadFileReply(reply, length, name, content)) return;
  const std::string path = GetConfigFilePath(UpperAnsiName(name));
  if (path.empty()) return;
  // The server sends the file again when the local copy is not current.
  if (!platform::WriteFileAtomically(path, content.data(), content.size())) {
    platform::Trace("data cache: %s was not written", path.c_str());
  }
}

// ---------------------------------------------------------------------------
// Answering

int CDisk::Load(const uint8_t* request, size_t length) {
  // The return value is 1 only when LoadInfoText reports success. The other types return 0 even
  // when an answer was posted, so 0 does not mean that nothing was found.
  if (!request || length < kPacketHeadSize) return 0;
  switch (PacketType(request)) {
    case HQ_REALTIME: LoadNowFile(request, length); break;
    case HQ_TICKS: LoadTraceSlot(request, length); break;
    case HQ_TRACE: LoadTraceReply(request, length); break;
    case HQ_MINUTE: LoadMinuteSlot(request, length); break;
    case HQ_HISMINUTE: LoadHisMinFile(request, length); break;
    case HQ_KLINE: LoadKLineFile(context_, request, length); break;
    case HQ_EXRIGHTS:
    case HQ_EXRIGHTS_EX: {
      if (length < kPacketHeadSize + sizeof(StockKey)) break;
      const StockKey key = ReadAt<StockKey>(request, kPacketHeadSize);
      LoadWholeFile(PacketType(request) == HQ_EXRIGHTS ? GetCQFilePath(key) : GetCQExFilePath(key));
      break;
    }
    case HQ_FILE: LoadConfigFile(request, length); break;
    case HQ_INFO_INDEX:
      // A context without an isConnected function counts as not connected.
      LoadInfoIndex(context_, request, length, context_.isConnected && context_.isConnected());
      break;
    case HQ_INFO_TEXT: return LoadInfoText(context_, request, length) ? 1 : 0;
    default: break;
  }
  return 0;
}

void CDisk::LoadNowFile(const uint8_t* request, size_t length) {
  if (length < kRealtimeEntryOffset) return;
  const int16_t count = ReadAt<int16_t>(request, kRealtimeCountOffset);
  if (count <= 0 || static_cast<size_t>(count) > (length - kRealtimeEntryOffset) / sizeof(StockKey)) return;
  // Sized for each stock asked for and filled with zeros, because it is posted at this size
  // however many are found.
  std::vector<uint8_t> answer(kRealtimeEntryOffset + static_cast<size_t>(count) * kQuoteSlotSize, 0);
  CopyPacketHead(answer, request);
  int16_t found = 0;
  SlotFile file;
  int openMarket = -1;
  for (int i = 0; i < count; ++i) {
    const StockKey key = ReadAt<StockKey>(request, kRealtimeEntryOffset + static_cast<size_t>(i) * sizeof(StockKey));
    const std::optional<StockPlace> place = FindStockPlace(context_.directory, key);
    if (!place) continue;
    if (openMarket != key.market || !file.IsOpen()) {
      openMarket = key.market;
      file.Open(GetNowFilePath(key.market), O_RDONLY);
    }
    // Found quotes are packed to the front. If three stocks are asked for and the second has no
    // quote, the first and third fill places 0 and 1, place 2 stays zero and the count becomes 2.
    uint8_t* slot = answer.data() + kRealtimeEntryOffset + static_cast<size_t>(found) * kQuoteSlotSize;
    if (file.IsOpen() && file.ReadAllAt(static_cast<uint64_t>(place->slot) * kQuoteSlotSize, slot, kQuoteSlotSize) &&
        SameKey(slot, offsetof(QuotePushEntry, key), key)) {
      ++found;
    } else {
      // A failed attempt may have left part of a slot or another stock's quote here. If no later
      // stock takes the place, those bytes would go out with the answer.
      std::memset(slot, 0, kQuoteSlotSize);
    }
  }
  // Written last, when the number found is known. An answer with 0 quotes is posted too, so the
  // requester hears back in that case.
  WriteAt(answer.data(), kRealtimeCountOffset, found);
  context_.PostStoredReply(answer.data(), answer.size());
}

namespace {

// The head of a stock's tick slot when it is filled for that stock.
std::optional<SeriesReplyHead> ReadTraceHead(const SlotFile& file, const StockPlace& place, const StockKey& key) {
  SeriesReplyHead head;
  if (!file.ReadAllAt(static_cast<uint64_t>(place.slot) * kTraceSlotSize, &head, sizeof(head))) return std::nullopt;
  // The upper limit keeps a caller from reading past this slot into the next one. The key check
  // rejects slots that are blank or hold another stock.
  if (head.count < 0 || head.count > kMaxTraceTicks || !StockKey::IsEqual(head.key, key)) return std::nullopt;
  return head;
}

}  // namespace

void CDisk::LoadTraceSlot(const uint8_t* request, size_t length) {
  constexpr size_t kWantedOffset = 12;
  constexpr size_t kTicksOffset = 14;
  if (length < kWantedOffset + sizeof(int16_t)) return;
  const StockKey key = ReadAt<StockKey>(request, kPacketHeadSize);
  const int16_t wanted = ReadAt<int16_t>(request, kWantedOffset);
  const std::optional<StockPlace> place = FindStockPlace(context_.directory, key);
  SlotFile file;
  // The file is opened only if the earlier conditions hold, so the market in the key has been
  // found in the directory before it is used in a path.
  if (wanted < 0 || !place || !file.Open(GetTraceFilePath(key.market), O_RDONLY)) return;
  const std::optional<SeriesReplyHead> head = ReadTraceHead(file, *place, key);
  if (!head) return;
  // The last d ticks; the answer carries one zero tick's room behind them.
  const int16_t held = head->count;  // a copy: the packed field may stand at any address
  const int16_t d = std::min(wanted, held);
  // 14 bytes stand before the ticks and one tick has 26, so 40 covers the front and the spare
  // tick. For d = 2 the answer has 92 bytes: ticks from 14 to 65 and zeros from 66 to 91.
  std::vector<uint8_t> answer(40 + static_cast<size_t>(d) * sizeof(TickRecord26), 0);
  CopyPacketHead(answer, request);
  WriteAt(answer.data(), kPacketHeadSize, head->key);
  WriteAt(answer.data(), kWantedOffset, d);
  // With 1500 ticks held and 100 wanted, reading starts 1400 records into the slot. For d = 0
  // nothing is read, and an answer without ticks is still posted.
  const uint64_t first = static_cast<uint64_t>(place->slot) * kTraceSlotSize + sizeof(SeriesReplyHead) +
                         static_cast<uint64_t>(head->count - d) * sizeof(TickRecord26);
  if (!file.ReadAllAt(first, answer.data() + kTicksOffset, static_cast<size_t>(d) * sizeof(TickRecord26))) return;
  context_.PostStoredReply(answer.data(), answer.size());
}

void CDisk::LoadTraceReply(const uint8_t* request, size_t length) {
  if (length < kPacketHeadSize + sizeof(StockKey)) return;
  const StockKey key = ReadAt<StockKey>(request, kPacketHeadSize);
  const std::optional<StockPlace> place = FindStockPlace(context_.directory, key);
  SlotFile file;
  if (!place || !file.Open(GetTraceFilePath(key.market), O_RDONLY)) return;
  const std::optional<SeriesReplyHead> head = ReadTraceHead(file, *place, key);
  if (!head) return;
  // The stored slot begins with the saved reply's head, so head and ticks are read in one piece
  // and posted as they are. The serial is the saved one, not that of the request.
  std::vector<uint8_t> answer(sizeof(SeriesReplyHead) + static_cast<size_t>(head->count) * sizeof(TickRecord26));
  if (!file.ReadAllAt(static_cast<uint64_t>(place->slot) * kTraceSlotSize, answer.data(), answer.size())) return;
  context_.PostStoredReply(answer.data(), answer.size());
}

void CDisk::LoadMinuteSlot(const uint8_t* request, size_t length) {
  if (length < kPacketHeadSize + sizeof(StockKey)) return;
  const StockKey key = ReadAt<StockKey>(request, kPacketHeadSize);
  const std::optional<StockPlace> place = FindStockPlace(context_.directory, key);
  if (!place) return;
  const int minutes = place->market->GetTradingMinutes();
  SlotFile file;
  if (minutes <= 0 || !file.Open(GetMinuteFilePath(key.market), O_RDONLY)) return;
  std::vector<uint8_t> answer(MinuteSlotSize(minutes));
  // The answer is exactly one slot long, so its size also serves as the distance between slots and
  // must match the layout from PreallocateMinuteFile. The whole slot is posted; the count in its
  // head says how many minutes are filled.
  if (!file.ReadAllAt(static_cast<uint64_t>(place->slot) * answer.size(), answer.data(), answer.size())) return;
  if (!SameKey(answer.data(), offsetof(SeriesReplyHead, key), key)) return;
  context_.PostStoredReply(answer.data(), answer.size());
}

void CDisk::LoadHisMinFile(const uint8_t* request, size_t length) {
  constexpr size_t kDateOffset = 12;
  constexpr size_t kDaysBackOffset = 16;
  constexpr size_t kVersionOffset = 18;
  if (length < kVersionOffset + sizeof(int32_t)) return;
  const StockKey key = ReadAt<StockKey>(request, kPacketHeadSize);
  const int32_t wantedDate = ReadAt<int32_t>(request, kDateOffset);
  const int k = ReadAt<uint16_t>(request, kDaysBackOffset);
  // Version 0: the requester holds no local day, so nothing is answered.
  if (ReadAt<int32_t>(request, kVersionOffset) == 0) return;
  const MarketTable* market = context_.directory.GetMarket(key.market);
  const int minutes = market ? market->GetTradingMinutes() : 0;
  SlotFile file;
  if (!market || minutes <= 0 || !file.Open(GetHisMinFilePath(key), O_RDONLY)) return;
  uint8_t fileHead[kHisMinFileHeadSize];
  if (!file.ReadAllAt(0, fileHead, sizeof(fileHead))) return;
  const int days = ReadAt<uint16_t>(fileHead, 0);
  const int32_t storedDate = ReadAt<int32_t>(fileHead, 2);
  const size_t blockSize = HisMinBlockSize(minutes);
  const auto blockOffset = [&](int day) { return kHisMinFileHeadSize + static_cast<uint64_t>(day - 1) * blockSize; };

  int day = 0;
  // A request names its day either by date or, with a date of 0, by days back. Both ways lead to a
  // block number that starts at 1.
  if (wantedDate == 0) {
    // By days back: only while the file's days count from today.
    if (storedDate != market->GetHead().tradeDate || k < 1 || days < k) return;
    day = k;
  } else {
    constexpr size_t kProbeSize = 60;
    uint8_t probe[kProbeSize];
    uint32_t date = 0;
    for (day = 1;; ++day) {
      // Only the start of each block is read for its date. A probe beyond the last block comes
      // back short, which is what ends a search that finds nothing.
      if (!file.ReadAllAt(blockOffset(day), probe, kProbeSize)) return;
      date = ReadAt<uint32_t>(probe, offsetof(HisMinuteHead, date));
      if (date >= static_cast<uint32_t>(wantedDate)) break;
    }
    if (date != static_cast<uint32_t>(wantedDate)) return;
  }
  std::vector<uint8_t> block(blockSize);
  if (!file.ReadAllAt(blockOffset(day), block.data(), block.size())) return;
  // A zero-filled gap day or one whose write was cut has a blank key and stops here, so it is not
  // answered as a day without trades.
  if (!SameKey(block.data(), offsetof(HisMinuteHead, key), key)) return;
  context_.PostStoredReply(block.data(), block.size());
}

void CDisk::LoadWholeFile(const std::string& path) {
  std::vector<uint8_t> image;
  // The stored image already has the form of a reply, so it is posted unchanged. A missing or
  // empty file gives no answer.
  if (!path.empty() && platform::ReadWholeFile(path, image) && !image.empty()) {
    context_.PostStoredReply(image.data(), image.size());
  }
}

void CDisk::LoadConfigFile(const uint8_t* request, size_t length) {
  if (length <= kFileRequestNameOffset) return;
  const char* name = reinterpret_cast<const char*>(request + kFileRequestNameOffset);
  // The name must end within the request. Searching only the bytes received keeps a name without a
  // terminator from being read past the packet.
  const void* nul = std::memchr(name, 0, length - kFileRequestNameOffset);
  if (!nul) return;
  const size_t nameLength = static_cast<size_t>(static_cast<const char*>(nul) - name);
  const std::string path = GetConfigFilePath({name, nameLength});
  std::vector<uint8_t> content;
  if (path.empty() || !platform::ReadWholeFile(path, content) || content.empty()) return;
  // The reply states the content length as a signed 32-bit number, so a larger file cannot be
  // described in it.
  if (content.size() > static_cast<size_t>(INT32_MAX)) return;
  // The answer is the fixed front, the name, one zero byte and the content. With a name of 8 bytes
  // and 100 bytes of content that is 109 bytes after the front. Bytes not set below stay 0, among
  // them the name's terminator and the flag that SaveConfigFileReply expects to be 0 when content
  // is present.
  std::vector<uint8_t> answer(kFileReplyNameOffset + nameLength + 1 + content.size(), 0);
  WriteAt(answer.data(), kPacketSerialOffset, uint16_t{0});
  WriteAt(answer.data(), kPacketTypeOffset, HQ_FILE);
  WriteAt(answer.data(), kFileReplyLengthOffset, static_cast<int32_t>(content.size()));
  std::memcpy(answer.data() + kFileReplyNameOffset, name, nameLength);
  std::memcpy(answer.data() + kFileReplyNameOffset + nameLength + 1, content.data(), content.size());
  context_.PostStoredReply(answer.data(), answer.size());
}

// ---------------------------------------------------------------------------
// History-minute look-up for requesters

int32_t FindHistoryMinuteDay(const StoreContext& context, const StockKey& stock, int32_t date, int daysBack) {
  // The result is the stored version of the day, or 0 when it is missing or incomplete.
  // LoadHisMinFile answers nothing for a request whose version is 0.
  const MarketTable* market = context.directory.GetMarket(stock.market);
  const int minutes = market ? market->GetTradingMinutes() : 0;
  SlotFile file;
  if (!market || minutes <= 0 || !file.Open(HisMinFilePath(context.programFolder, stock), O_RDONLY)) return 0;
  const size_t blockSize = HisMinBlockSize(minutes);
  HisMinuteHead head;
  const auto blockOffset = [&](int day) { return kHisMinFileHeadSize + static_cast<uint64_t>(day - 1) * blockSize; };
  // Fills the head shared by these helpers, so wholeVersion has to be called right after reading
  // the same day.
  const auto readHead = [&](int day) { return file.ReadAllAt(blockOffset(day), &head, sizeof(head)); };
  // The version of the day read last, when its block is whole and holds
  // the stock; a day whose write was cut is missing, so that the request
  // asks for all of it again.
  const auto wholeVersion = [&](int day) {
    // The size check catches a last block that was cut short, and the key check one that was left
    // blank.
    const bool whole = file.GetSize() >= blockOffset(day) + blockSize && StockKey::IsEqual(head.key, stock);
    return whole ? head.version : 0;
  };
  // A positive daysBack decides alone and date is ignored. The file must count at least that many
  // days, which leaves out a block that was written but not yet counted.
  if (daysBack > 0) {
    uint16_t days = 0;
    if (!file.ReadAllAt(0, &days, sizeof(days)) || days < daysBack || !readHead(daysBack)) return 0;
    return wholeVersion(daysBack);
  }
  constexpr int kMaxProbedDays = 10;
  // The search also ends at the first head that cannot be read, so a file with three days costs at
  // most four reads.
  for (int day = 1; day <= kMaxProbedDays && readHead(day); ++day) {
    if (head.date >= date) return head.date == date ? wholeVersion(day) : 0;
  }
  return 0;
}
