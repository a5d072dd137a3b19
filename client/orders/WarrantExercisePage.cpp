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

constexpr size_t kWarrantRowSize = sizeof(trade::WarrantRow);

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
  request.functionCode = kTradeWarrantQuery;
  request.price = 0;
  owner_.SendTradeRequest(request, GetHandle());
}

void CWarrantExercisePage::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() != kTradeWarrantQuery) {
    CEntrust_MC::OnQueryAnswer(answer);
    return;
  }
  // Only the last part counts, and only with a whole row inside it.
  if (answer.HasMoreParts() || answer.RowCount(kWarrantRowSize) < 1) return;
  const auto row = trade::RowAt<trade::WarrantRow>(answer.Row(0, kWarrantRowSize), 0);
  maxQuantity_->setText(QString::number(row->quantity));
  price_->setText(QString::fromStdString(platform::Printf("%.3f", row->price * 0.001)));
}
