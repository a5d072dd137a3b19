#include "client/orders/WarrantExercisePage.h"

#include <cstring>

#include "client/login/LoginResult.h"
#include "client/orders/OrderKinds.h"
#include "client/orders/PriceEdit.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"
#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"

namespace {

// One row of the exercise query: int32 quantity, 4 unused bytes, double
// price in thousandths.
constexpr size_t kWarrantRowSize = 16;

}  // namespace

CWarrantExercisePage::CWarrantExercisePage(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CEntrust_MC(owner, parent, waitTimeoutMs, kWarrantExercisePageKind,
                  std::make_unique<orders::CWarrantExerciseOrder>()) {
  HidePositionList();
}

void CWarrantExercisePage::OnPriceFocus() {
  CompleteCode();
  if (code_->HasMatch()) Query();
}

void CWarrantExercisePage::Query() {
  orders::OrderFields fields = AccountFields();
  if (!code_->GetStockCode(fields.code)) {
    code_->setFocus();
    return;
  }
  TradeRequest request = orders::BuildMaxQuantityRequest(fields);
  request.functionCode = orders::kTradeWarrantQuery;
  request.price = 0;
  owner_.SendTradeRequest(request, GetHandle());
}

void CWarrantExercisePage::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() != orders::kTradeWarrantQuery) {
    CEntrust_MC::OnQueryAnswer(answer);
    return;
  }
  // Only the last part counts, and only with a whole row inside it.
  if (answer.HasMoreParts() || answer.RowCount(kWarrantRowSize) < 1) return;
  const std::span<const uint8_t> row = answer.Row(0, kWarrantRowSize);
  int32_t quantity = 0;
  double price = 0;
  std::memcpy(&quantity, row.data(), sizeof quantity);
  std::memcpy(&price, row.data() + 8, sizeof price);
  maxQuantity_->setText(QString::number(quantity));
  price_->setText(QString::fromStdString(platform::Printf("%.3f", price * 0.001)));
}
