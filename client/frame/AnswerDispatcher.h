// The main frame's handling of the answers to its own requests: the rows
// of each query answer are filed into the document's table of its code
// (parts accumulate until the last), and the pages that show them are told;
// some complete answers ask for the next result (funds, then positions,
// then fund shares). An answer that matches no request is dropped, except
// a server notice for the start page.
//
//   Deal summary record (96 bytes), one per account, code and direction
//     0   1   market character          29  39  direction name
//     1   11  securities account        68  4   int32 dealt quantity
//     12  7   security code             72  4   int32 cancelled quantity
//     19  9   security name             76  8   double average price
//     28  1   direction flag            84  4   int32 number of deal rows
//                                       88  8   double amount
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/frame/FrameMessages.h"
#include "client/frame/FrameRequests.h"
#include "client/shell/ClientDoc.h"

namespace frame {

#pragma pack(push, 1)
struct DealSummaryRecord {
  char market;
  char account[11];
  char code[7];
  char name[9];
  char direction;
  char directionName[39];
  int32_t dealt;
  int32_t cancelled;
  double averagePrice;
  int32_t count;
  double amount;
};
#pragma pack(pop)
static_assert(sizeof(DealSummaryRecord) == 96);
static_assert(offsetof(DealSummaryRecord, directionName) == 29);
static_assert(offsetof(DealSummaryRecord, dealt) == 68);
static_assert(offsetof(DealSummaryRecord, averagePrice) == 76);
static_assert(offsetof(DealSummaryRecord, amount) == 88);

// The start-page notice keeps at most this many bytes of the server's text.
inline constexpr size_t kStartPageNoticeBytes = 100;
// A bank-list entry of the 'G' answer.
inline constexpr size_t kBankEntrySize = 56;

// What the dispatcher needs of the frame.
class CAnswerHost {
 public:
  virtual ~CAnswerHost() = default;
  // The page of the type was created (only created pages are told).
  virtual bool PageExists(int pageType) = 0;
  virtual void ShowOnPage(int pageType, PageShow what) = 0;
  virtual void PostToPage(int pageType, uint32_t message) = 0;
  virtual void PostToFrame(uint32_t message) = 0;
  // Ends the frame's own wait dialog; true when it was open and had not
  // timed out.
  virtual bool EndFrameWait() = 0;
  // A message box over the frame; text and caption UTF-8.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

class CAnswerDispatcher {
 public:
  CAnswerDispatcher(CClientDoc& document, CFrameRequests& requests, CAnswerHost& host);

  // An answer (at least 144 bytes) to a request of the frame itself.
  void OnOwnAnswer(std::span<const uint8_t> answer);
  // An answer that matched no pending request.
  void OnUnmatchedAnswer(std::span<const uint8_t> answer);

  // The last server notice for the start page, raw GB2312.
  const std::string& StartPageNotice() const { return startPageNotice_; }
  // The banks of the transfer page, 56-byte entries, never emptied.
  const CResultTable& BankList() const { return bankList_; }

 private:
  void OnError(uint8_t code, const std::string& message);
  void OnNoResult(uint8_t code);
  void OnRows(uint8_t code, std::span<const uint8_t> answer);
  void OnLastPart(uint8_t code);
  void ShowIfExists(int pageType, PageShow what);
  void PostIfExists(std::initializer_list<int> pageTypes, uint32_t message);
  void AfterPositions();

  CClientDoc& document_;
  CFrameRequests& requests_;
  CAnswerHost& host_;
  std::string startPageNotice_;
  CResultTable bankList_{kBankEntrySize};
};

// Adds one 216-byte deal row to the summary: rows of the same account,
// code and direction name add up, their average price weighted by the
// dealt quantities.
void AddDealToSummary(CResultTable& summary, std::span<const uint8_t> dealRow);
// Copies the two texts at 268 and 285 of the matching supplement row into
// every fund-information row.
void MergeFundInfo(CClientDoc& document);

// Customer tests on the first rows of the document's tables.
bool HasCustomerInfo(const CClientDoc& document);
bool IsIndividual(const CClientDoc& document);
bool IsInstitution(const CClientDoc& document);
bool HasRiskAssessment(const CClientDoc& document);

}  // namespace frame
