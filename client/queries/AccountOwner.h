// What the funds and positions page needs of the main frame besides what
// every query page needs: the order pages it opens on a position, and
// what its cost dialog needs. The frame implements it.
#pragma once

#include <string>

#include "client/queries/ModifyCostDlg.h"

class CAccountOwner : public CModifyCostOwner {
 public:
  // Selects the sell page (the third-board order page for a third-board
  // position) and chooses the position at that index of the document's
  // table there; -1 chooses none.
  virtual void SellPosition(bool thirdBoard, int documentIndex) = 0;
  // Selects the buy page, refreshes it and types the code into its code
  // box, which looks the code up.
  virtual void BuyCode(const std::string& code) = 0;

 protected:
  ~CAccountOwner() = default;
};
