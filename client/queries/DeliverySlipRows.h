// The customer's delivery slips as the delivery-slip page reads them: the
// row of answer 0x0C, its list texts and the status line.
// The rows are trade::DeliverySlipRow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace queries {

using trade::DeliverySlipRow;

// The list's column titles, the empty filler last.
extern const char* const kDeliverySlipTitles[20];

std::optional<DeliverySlipRow> DeliverySlipAt(std::span<const uint8_t> rows, size_t index);
// The texts of a row: deal prices with two decimals and order prices with
// three, whatever the security; an unknown currency shows no name.
std::vector<std::string> DeliverySlipCells(const DeliverySlipRow& row);

std::string DeliverySlipResultText(size_t count);

}  // namespace queries
