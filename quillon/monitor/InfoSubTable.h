// The title list of the information browser: the items of the chosen
// category with their number, date and time. Choosing a title asks for its
// text; the text reply fills the browser's text pane, or its web control
// when the item is a web page.
#pragma once

#include "quillon/monitor/InfoPaneOwner.h"
#include "quillon/objects/FrameInfoRequests.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/objects/Table.h"

#include <vector>

class CObjectHost;
class CInfoMainTable;
class MainFrameServices;

class CInfoSubTable : public CTable {
 public:
  CInfoSubTable(CObjectHost* host, InfoPaneOwner* view, MainFrameServices& frame, CInfoMainTable& categories, StockEntry31 stock);

  void SetIndexEntries(const InfoIndexEntry* entries, int count);
  virtual void RequestText(int index);
  virtual void OnIndexReply(const std::uint8_t* reply, std::size_t length);
  void OnTextReply(const std::uint8_t* reply, std::size_t length);

  void ReloadColors() override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  int SetCurSel(int row) override;
  void MoveSelection(int delta) override;

  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  const InfoPacket& GetPendingRequest() const { return pending_; }

 private:
  InfoPaneOwner* view_;  // not owned
  CFrameInfoRequests requests_;
  CInfoMainTable& categories_;
  std::vector<InfoIndexEntry> entries_;
  InfoPacket pending_{};
};
