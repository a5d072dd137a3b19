// The price distribution over the bars of a K-line period: each bar's
// volume counted at its close. The bar detail view hands it the K-line
// request of its bars; the table loads them (HQ_KLINE) and leaves quote
// pushes alone, as a push's day total says nothing about a bar's close.
#pragma once

#include "quillon/quotes/KLineRequest.h"
#include "quillon/quotes/PriceDetailTable.h"

class CKLinePriceDetailTable : public CPriceDetailTable {
 public:
  CKLinePriceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  // Keeps the 29-byte HQ_KLINE request of the bars and asks for them.
  void SetBar(const std::uint8_t* request, std::size_t length);
  // Sends the kept request.
  void RequestData(bool useCache) override;
  void GetTitle(std::string& out) const override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;

  const std::vector<std::uint8_t>& GetBarRequest() const { return request_.GetBytes(); }

 protected:
  const char* GetCellSection() const override { return kKLinePriceDetailSection; }

 private:
  KLineRequest request_;
};
