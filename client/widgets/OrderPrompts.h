// The questions an order page asks before it sends: the order
// confirmation and the trading password. The page asks through this
// interface, so a test answers them without a modal dialog; the program
// uses the real dialogs.
#pragma once

#include <string>

#include "client/widgets/TradePasswordGuard.h"

class CPageServices;
class QWidget;

// The texts of one trading-password question.
struct TradePasswordTexts {
  std::string title;
  std::string prompt;
  std::string errorText;
};

class COrderPrompts {
 public:
  virtual ~COrderPrompts() = default;
  // Skin mode: the dialogs draw their buttons in the skinned look.
  void SetSkinned(bool skinned) { skinned_ = skinned; }
  bool Skinned() const { return skinned_; }
  // COrderConfirmDlg of the kind with the summary; true for OK.
  virtual bool ConfirmOrder(QWidget* parent, int kind, const std::string& text);
  // CTradePasswordDlg with the texts; true when the password matched.
  virtual bool ConfirmTradePassword(QWidget* parent, widgets::CTradePasswordGuard& guard,
                                    const TradePasswordTexts& texts);

 private:
  bool skinned_ = false;
};

namespace widgets {

// Asks the trading password with the prompt (UTF-8) over the page in the
// page services' prompts, counted against the run's guard; after too many
// wrong entries the session ends. True when it was confirmed.
bool ConfirmTradePassword(QWidget* page, CPageServices& owner, const char* prompt);

}  // namespace widgets
