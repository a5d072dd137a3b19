// The drawable object of the F10 and announcement view: the list of
// information titles of its stock (CF10ListTable) and a text pane with
// the text of the chosen title. It asks for the list and the texts and
// reads their replies.
//
// View kinds: 1 the stock's company information (list and text together),
// 2 and 3 the exchanges' announcements, 4 the broker's information (the
// list, or after Enter the text; Escape goes back to the list).
#pragma once

#include "quillon/objects/FrameInfoRequests.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/objects/BaseObject.h"
#include "quillon/objects/Splitter.h"

#include <memory>
#include <string>
#include <vector>

class CBaseView;
class CF10ListTable;
class CText;
class MainFrameServices;

class CInfoBrowser : public CBaseObject {
 public:
  enum : int { kKindF10 = 1, kKindShanghai = 2, kKindShenzhen = 3, kKindBroker = 4 };

  CInfoBrowser(CBaseView* view, MainFrameServices& frame, int viewKind, StockEntry31 stock);
  ~CInfoBrowser() override;

  // Makes the list and the text pane for the view's kind and adds them and
  // the browser to the view; the splitter becomes the view's root.
  void Build();
  // Places list and text pane in the view's client area.
  void Layout();
  void RequestIndex();
  // The title list chose an entry: kind 1 asks its text at once.
  void SelectEntry(int index);
  // An entry opened: kinds 2 to 4 leave the list for the text.
  void OpenEntry(int index);
  void RequestText(int index);
  void OnIndexReply(const std::uint8_t* reply, std::size_t length);
  void OnTextReply(const std::uint8_t* reply, std::size_t length);

  void ReloadColors() override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  void RequestData(bool useCache) override;
  void SetStock(StockEntry31 stock) override;

  // The view's title for its kind; empty for a kind without a browser.
  static std::string TitleOf(int viewKind);
  // The information kind byte of the requests of a view kind; -1 for none.
  static int InfoKindOf(int viewKind);

  CF10ListTable* GetList() const { return list_.get(); }
  CText* GetTextPane() const { return text_.get(); }
  CSplitter& GetSplitter() { return splitter_; }
  int GetEntryCount() const { return static_cast<int>(entries_.size()); }
  int GetSelectedEntry() const { return selected_; }
  bool IsListMode() const { return listMode_; }
  const InfoPacket& GetPendingRequest() const { return pending_; }

 private:
  void ShowList(bool list);
  void ShowText(const std::string& text);

  CBaseView* view_;  // not owned: the view that holds the browser
  MainFrameServices& frame_;
  CFrameInfoRequests requests_;
  int viewKind_;
  std::unique_ptr<CF10ListTable> list_;
  std::unique_ptr<CText> text_;
  CSplitter splitter_;
  std::vector<InfoIndexEntry> entries_;
  InfoPacket pending_{};
  bool awaiting_ = false;  // pending_ is out and not yet answered
  int kind_ = -1;
  int selected_ = 0;
  bool listMode_ = true;
};
