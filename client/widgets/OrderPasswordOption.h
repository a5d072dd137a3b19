// The order-password option (check box 1024, "每次买卖委托校验密码") of
// every page that sends orders, the stock, third-board and fund order
// pages alike: ticked, each order asks the trading password. Clearing it
// asks the password first and leaves it ticked when the password is not
// confirmed; ticking it asks nothing. Its state is kept in client.ini of
// the program folder, so all pages share it; when that file cannot be
// written the user is told and the box goes back to the stored state.
#pragma once

#include <functional>
#include <string>

class QCheckBox;
class QWidget;

namespace widgets {

inline constexpr int kOrderPasswordOptionId = 1024;

// Asks the trading password with the prompt (UTF-8); true when confirmed.
using ConfirmPassword = std::function<bool(const char* prompt)>;

// The option on the page. `programFolder` is read at each click, so it
// must outlive the page (it is the frame's).
QCheckBox* MakeOrderPasswordOption(QWidget* page, const std::string& programFolder, ConfirmPassword confirm);
// Ticks the option as stored.
void LoadOrderPasswordOption(QCheckBox* option, const std::string& programFolder);

}  // namespace widgets
