// The records the analysis program sends the trading client's main frame
// over the copy-data bridge, and what the frame hands its bridge window.
// The first 32-bit value of a record is its type; a record shorter than
// its type, of an unknown type or not of its type's size is refused.
//
//   type     name          bytes  action
//   0x1001   JY_TEST       >= 4   the bridge answers the heartbeat
//   0x1002   JY_ACCOUNTS   >= 4   funds asked for the bridge window
//   0x1003   JY_BUY        56     buy order of the analysis program
//   0x1005   JY_POSITION   20     kept by the bridge, positions asked for it
//   0x1006   JY_SELL       56     sell order
//   0x1008   JY_PRICE      56     largest quantity and price
//   0x1009   JY_SHOW       >= 4   show the trading window
//   0x1011   JY_PEER       8      the analysis program's window
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/TradeRequestQueue.h"

namespace frame {

inline constexpr uint32_t JY_TEST = 0x1001;
inline constexpr uint32_t JY_ACCOUNTS = 0x1002;
inline constexpr uint32_t JY_BUY = 0x1003;
inline constexpr uint32_t JY_POSITION = 0x1005;
inline constexpr uint32_t JY_SELL = 0x1006;
inline constexpr uint32_t JY_PRICE = 0x1008;
inline constexpr uint32_t JY_SHOW = 0x1009;
inline constexpr uint32_t JY_PEER = 0x1011;

inline constexpr size_t kBridgeOrderRecordSize = 56;
inline constexpr size_t kBridgePositionRecordSize = 20;
inline constexpr size_t kBridgePeerRecordSize = 8;

// The record's type, or 0 when it is refused.
uint32_t BridgeRecordType(std::span<const uint8_t> record);

// The hidden bridge window that talks to the analysis program.
class CBridgeWindow {
 public:
  virtual ~CBridgeWindow() = default;
  virtual TradeWindow Handle() = 0;
  virtual void AnswerHeartbeat() = 0;
  virtual void OnBuyOrder(std::span<const uint8_t> record) = 0;
  virtual void OnSellOrder(std::span<const uint8_t> record) = 0;
  virtual void OnMaxQuantityQuery(std::span<const uint8_t> record) = 0;
  virtual void KeepPositionQuery(std::span<const uint8_t> record) = 0;
  virtual void ShowTradeWindow() = 0;
  virtual void OnSetPeerWindow(std::span<const uint8_t> record) = 0;
};

}  // namespace frame
