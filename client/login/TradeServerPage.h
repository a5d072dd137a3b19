// "交易服务器": the automatic choice of the trade sites or one site chosen
// by hand from the visible entries of the server list and the user's own
// sites, which can be added, changed and removed (the server list's own
// entries cannot). While a hardware token is present the choice is
// automatic and fixed.
#pragma once

#include <vector>

#include "client/login/EditListPage.h"
#include "common/ServerList.h"

class QRadioButton;

class CTradeServerPage : public CEditListPage {
 public:
  CTradeServerPage(std::vector<TradeEntryRecord> list, int selected, bool automatic, bool fixed,
                   QWidget* parent);
  const std::vector<TradeEntryRecord>& List() const { return sites_; }
  int Selected() const { return selected_; }
  bool Automatic() const { return automatic_; }

 private:
  void OnAdd() override;
  void OnModify() override;
  void OnRemove() override;
  void OnSelect(int row) override { selected_ = row; }
  void SetAutomatic(bool automatic);
  void Refill();
  // The selected row of the user's own, or -1 with the message shown for
  // an entry of the server list.
  int OwnSelectedRow(const char* builtInText);

  std::vector<TradeEntryRecord> sites_;
  int selected_;
  bool automatic_;
  QRadioButton* auto_;
  QRadioButton* manual_;
};
