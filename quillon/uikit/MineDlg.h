// The information marks dialog ("信息地雷"): the information titles of one
// stock, or of one notice kind, with the text of the chosen title below
// them. Its owner (a chart, or the main frame for the tips of the day and
// urgent notices) fills the titles from an index reply and passes on the
// text replies; the dialog asks for the text of the chosen title itself,
// through the owner.
#pragma once

#include <QDialog>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/MarketRecords.h"

class CRichEditCtrlEx;
class CSplitterControl;
class QListWidget;
class QToolBar;

// The road of the information windows' requests: the main frame's request
// path and its quote session.
class InfoRequestPath {
 public:
  virtual bool IsInfoConnected() = 0;
  // Through the request path with the serial: with useCache the local
  // store answers first, then the server is asked.
  virtual void SendInfoRequest(std::vector<std::uint8_t>& packet, std::uint16_t serial, bool useCache) = 0;
  // Straight to the server as it stands (the tips of the day are never
  // answered from the store).
  virtual void SendInfoPacket(std::vector<std::uint8_t>& packet) = 0;

 protected:
  ~InfoRequestPath() = default;
};

class CMineDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 167;
  static constexpr int kTitleListId = 1001;
  static constexpr int kTextId = 1039;
  static constexpr int kSplitterId = 1078;
  static constexpr unsigned kCloseCommand = 32908;
  // The tips of the day: asked straight of the server.
  static constexpr std::uint8_t kTipsKind = 2;

  CMineDlg(InfoRequestPath& owner, QWidget* parent);
  ~CMineDlg() override;

  // The serial of the text requests; the main frame sets 0.
  void SetRequestSerial(std::uint16_t serial) { serial_ = serial; }
  void SetStockAndKind(std::uint8_t kind, const StockKey& key);
  void ClearContent();
  // Copies the entries and lists "date: title" for each; on a visible
  // dialog the first title is chosen and its text asked. Nothing for a
  // count below 1.
  void SetIndexEntries(const InfoIndexEntry* entries, int count);
  // Chooses the title published nearest the date (yyyymmdd) and asks its
  // text; false only when the dialog holds no entries.
  bool SelectByDate(std::int32_t date);
  // A text reply: shown when it answers the pending request; an empty one
  // says the server has nothing.
  void ShowInfoText(const std::uint8_t* reply, std::size_t length);
  void SetTitleText(const std::string& text);
  // The tool bar's commands: find, save, select all, copy, close.
  void OnCommand(unsigned id);

  QListWidget* GetTitleList() const { return titles_; }
  CRichEditCtrlEx* GetTextControl() const { return text_; }
  QToolBar* GetToolBar() const { return toolBar_; }
  const InfoPacket& GetPendingRequest() const { return pending_; }
  std::uint8_t GetKind() const { return kind_; }
  int GetEntryCount() const { return static_cast<int>(entries_.size()); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnSelChangeList();
  void OnSplitterMoved(int delta);
  void LayOut();

  InfoRequestPath& owner_;
  QListWidget* titles_ = nullptr;
  CRichEditCtrlEx* text_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  CSplitterControl* splitter_ = nullptr;
  std::uint16_t serial_ = 1;
  std::vector<InfoIndexEntry> entries_;
  InfoPacket pending_{};
  StockKey key_{};
  std::uint8_t kind_ = 0;
  int listHeight_ = 120;
  bool filling_ = false;
};
