// The information marks dialog's road to the server through the main frame:
// text requests through the frame's request path with the dialog's serial,
// the tips of the day straight to the quote session.
#pragma once

#include "quillon/objects/MainFrameServices.h"
#include "quillon/uikit/MineDlg.h"

class CFrameInfoRequests : public CMineDlgOwner {
 public:
  explicit CFrameInfoRequests(MainFrameServices& frame) : frame_(frame) {}
  virtual ~CFrameInfoRequests() = default;

  bool IsInfoConnected() override { return frame_.IsConnected(); }
  void SendInfoRequest(std::vector<std::uint8_t>& packet, std::uint16_t serial) override {
    frame_.SendRequestAs(packet, serial, true);
  }
  void SendInfoPacket(std::vector<std::uint8_t>& packet) override { frame_.SendPacket(packet); }

 private:
  MainFrameServices& frame_;
};
