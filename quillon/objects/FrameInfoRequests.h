// The information requests of a view or chart, on the road the main frame
// serves (InfoRequestPath). A frame without that road, such as a test's,
// gets the requests through its plain request path and counts as offline.
#pragma once

#include "quillon/objects/MainFrameServices.h"
#include "quillon/uikit/MineDlg.h"

class CFrameInfoRequests : public InfoRequestPath {
 public:
  explicit CFrameInfoRequests(MainFrameServices& frame)
      : frame_(frame), path_(dynamic_cast<InfoRequestPath*>(&frame)) {}
  virtual ~CFrameInfoRequests() = default;

  bool IsInfoConnected() override { return path_ && path_->IsInfoConnected(); }
  void SendInfoRequest(std::vector<std::uint8_t>& packet, std::uint16_t serial, bool useCache) override {
    if (path_) {
      path_->SendInfoRequest(packet, serial, useCache);
    } else {
      frame_.SendRequest(packet, useCache);
    }
  }
  void SendInfoPacket(std::vector<std::uint8_t>& packet) override {
    if (path_) path_->SendInfoPacket(packet);
  }

 private:
  MainFrameServices& frame_;
  InfoRequestPath* path_;  // the frame itself, or null
};
