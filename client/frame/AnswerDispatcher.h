// The main frame's handling of the answers to its own requests: the rows
// of each query answer are filed into the document's table of its code
// (parts accumulate until the last), and the pages whose rows of the page
// table take the answer are shown it or told; some complete answers ask
// for the next result (funds, then positions, then fund shares). An answer
// that matches no request is dropped, except a server notice for the start
// page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/shell/FrameMessages.h"
#include "client/frame/FrameRequests.h"
#include "client/shell/ClientDoc.h"
#include "common/trade/AnswerRows.h"

namespace frame {

// The start-page notice keeps at most this many bytes of the server's text.
inline constexpr size_t kStartPageNoticeBytes = 100;

// What the dispatcher needs of the frame.
class CAnswerHost {
 public:
  virtual ~CAnswerHost() = default;
  // The page of the type was created (only created pages are told).
  virtual bool PageExists(int pageType) = 0;
  virtual void ShowOnPage(int pageType, shell::PageShow what) = 0;
  virtual void PostToPage(int pageType, uint32_t message) = 0;
  virtual void PostToFrame(uint32_t message) = 0;
  // Ends the frame's own wait dialog; true when it was open and had not
  // timed out.
  virtual bool EndFrameWait() = 0;
  // A message box over the frame; text and caption UTF-8.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // The server refused a request of the function (its text UTF-8): the
  // page in view, which may be waiting for it, is told.
  virtual void TellRefusal(uint8_t functionCode, const std::string& text) = 0;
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
  // Shows the answer on the made pages whose rows take it at the event, or
  // posts them their message; true when a page took it.
  bool Deliver(uint8_t code, uint8_t event);
  void AfterPositions(uint8_t event);

  CClientDoc& document_;
  CFrameRequests& requests_;
  CAnswerHost& host_;
  std::string startPageNotice_;
  CResultTable bankList_{trade::kBankEntrySize};
};

// Adds one deal row to the summary: rows of the same account,
// code and direction name add up, their average price weighted by the
// dealt quantities.
void AddDealToSummary(CResultTable& summary, const trade::DealRow& deal);
// Copies the two texts at 268 and 285 of the matching supplement row into
// every fund-information row.
void MergeFundInfo(CClientDoc& document);

}  // namespace frame
