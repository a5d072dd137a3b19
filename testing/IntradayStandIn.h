// Stands in for the intraday chart until the charts exist: a composite
// drawable object that, as the charts do, embeds a splitter (a price pane
// over a volume pane with a draggable bar), places its panes in CalcLayout,
// moves a cursor label with CNonius::SetLabel and takes the minute, history
// minute and tick replies of its stock.
#pragma once

#include "quillon/objects/BaseObject.h"
#include "quillon/objects/Nonius.h"
#include "quillon/objects/Splitter.h"

class CIntradayStandIn : public CBaseObject {
 public:
  static constexpr int kColourFrame = 25;  // scheme colour of the pane frames

  explicit CIntradayStandIn(CObjectHost* owner);

  CSplitter& GetSplitter() { return m_Layout; }
  CNonius& GetLabel() { return m_Label; }
  // Replies of the three kinds the chart reads, counted.
  int GetRepliesTaken() const { return m_nReplies; }
  // "21" quick buy and "23" quick sell go to the price panel's board.
  int OnQuickTrade(const std::string& code);

  void SetOwner(CObjectHost* owner) override;
  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;

 private:
  CSplitter m_Layout;
  CNonius m_Label;
  COLORREF m_crFrame = 0;
  COLORREF m_crText = 0;
  int m_nReplies = 0;
};
