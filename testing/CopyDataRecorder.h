// A message window that records the copy-data messages sent to it, for
// tests of either end of the trade bridge.
#pragma once

#include <cstdint>
#include <vector>

#include "common/BridgeRecords.h"
#include "platform/qt/CopyData.h"
#include "platform/qt/MessageWindow.h"

namespace hollis::test {

struct CopyDataRecorder {
  CopyDataRecorder()
      : port(window.GetHandle(), [this](const platform::CopyDataMessage& message) {
          received.emplace_back(message.data.begin(), message.data.end());
          return platform::LRESULT{0};
        }) {}
  platform::HWND Handle() const { return window.GetHandle(); }
  std::vector<int32_t> Types() const {
    std::vector<int32_t> types;
    for (const auto& data : received) types.push_back(bridge::BridgeMessageType(data).value_or(-1));
    return types;
  }
  template <typename Record>
  Record Last() const {
    return *bridge::ReadBridgeRecord<Record>(received.back());
  }

  platform::MessageWindow window;
  platform::CopyDataPort port;
  std::vector<std::vector<uint8_t>> received;
};

}  // namespace hollis::test
