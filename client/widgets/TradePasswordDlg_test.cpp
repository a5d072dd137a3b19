// The trading-password dialog over the run's guard, and the order
// confirmation's look by kind.
#include "client/widgets/TradePasswordDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "client/widgets/OrderConfirmDlg.h"
#include "client/shell/PasswordDigest.h"
#include "client/widgets/PasswordEdit.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"

namespace {

using widgets::CTradePasswordGuard;

// Enters a password as a user would: fills the box and clicks the button with control id 1, OK.
// click() runs OnOK before it returns, so the outcome can be checked on the next line.
void Type(CTradePasswordDlg& dialog, const char* password) {
  dialog.PasswordBox().SetPassword(password);
  platform::FindControlAs<QPushButton>(&dialog, 1)->click();
}

// Three wrong entries in the first dialog and two in the second add up to the limit of five,
// because both dialogs share one guard.
TEST(TradePasswordDlg, WrongEntriesCountForTheWholeRun) {
  CTradePasswordGuard guard(shell::HashPassword("888888"));
  platform::ScriptedMessageBoxes boxes;
  {
    CTradePasswordDlg dialog(guard);
    // This text is not shown by the first dialog: its count stops at three, and the text belongs
    // to the fifth wrong entry.
    dialog.SetErrorText("密码输入有误，必须重新确认。");
    dialog.show();
    Type(dialog, "");
    EXPECT_TRUE(boxes.Shown().empty()) << "an empty password is not counted";
    for (int i = 0; i < 3; ++i) Type(dialog, "111111");
    EXPECT_TRUE(dialog.isVisible());
    // Sent to the dialog itself, so that its keyPressEvent gets the key.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Esc does nothing";
  }
  // A new dialog goes on counting: its second wrong entry is the fifth.
  CTradePasswordDlg dialog(guard);
  dialog.SetErrorText("密码输入有误，必须重新确认。");
  dialog.show();
  Type(dialog, "222222");
  Type(dialog, "333333");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  // One box for each wrong entry; the empty password added none.
  ASSERT_EQ(boxes.Shown().size(), 5u);
  // The first four carry the fixed wording, across both dialogs; only the fifth uses the text from
  // SetErrorText.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(boxes.Shown()[i].text, "密码不正确，请重新输入。");
  EXPECT_EQ(boxes.Shown()[4].text, "密码输入有误，必须重新确认。");
  EXPECT_TRUE(guard.Exhausted());
  // Exhaustion is tested before the digest, so the correct password no longer helps.
  EXPECT_EQ(guard.Check("888888"), CTradePasswordGuard::Outcome::kExhausted) << "even the right one";
}

// The replaced runner answers at once with the right password, which takes the path from key pad
// to edit box to guard without opening a real pad.
TEST(TradePasswordDlg, TheRightPasswordOrTheKeyPadsConfirm) {
  CTradePasswordGuard guard(shell::HashPassword("888888"));
  platform::ScriptedMessageBoxes boxes;
  CTradePasswordDlg dialog(guard);
  dialog.SetKeyPadRunner([](QWidget*, std::string& text) {
    text = "888888";
    return true;
  });
  dialog.SetTitle("密码确认");
  // show() does not apply the title, so the step that exec() would do is called by hand.
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.windowTitle(), "密码确认");
  dialog.show();
  // 1096 is the key pad's button. It only fills the box; the click on OK after it does the check.
  platform::FindControlAs<QPushButton>(&dialog, 1096)->click();
  platform::FindControlAs<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(guard.WrongEntries(), 0);
}

// One dialog takes all five entries, since the first four leave it open. With no error text set,
// the message is built from the guard's count, hence the 5 in it.
TEST(TradePasswordDlg, WithoutAnErrorTextTheFifthAsksForANewLogin) {
  CTradePasswordGuard guard(shell::HashPassword("888888"));
  platform::ScriptedMessageBoxes boxes;
  CTradePasswordDlg dialog(guard);
  dialog.show();
  for (int i = 0; i < 5; ++i) Type(dialog, "1");
  ASSERT_EQ(boxes.Shown().size(), 5u);
  EXPECT_EQ(boxes.Shown()[4].text, "输入错误次数5, 必需重新登录。");
}

// The kind has to be set before OnInitDialog here, and the picture, title and text are read after
// it.
TEST(OrderConfirmDlg, PictureAndTitleByKind) {
  COrderConfirmDlg dialog;
  dialog.SetKind(COrderConfirmDlg::kSell);
  dialog.SetText("summary");
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.PictureId(), 254);
  EXPECT_EQ(dialog.windowTitle(), "卖出确认");
  EXPECT_EQ(platform::FindControlAs<QLabel>(&dialog, 1208)->text(), "summary");
}

// The confirmation opens with the focus on 是, which shows "是(Y)": Y or N
// alone answers, in either case, as Alt and the letter do; with Ctrl, or
// another letter, the dialog stays open.
TEST(OrderConfirmDlg, YOrNAloneAnswers) {
  // Each row is one key press on the focused button and the result the dialog should close with.
  const struct {
    char key;
    Qt::KeyboardModifiers modifiers;
    int result;  // -1: the dialog stays
  } cases[] = {
      {'y', Qt::NoModifier, QDialog::Accepted}, {'Y', Qt::ShiftModifier, QDialog::Accepted},
      {'n', Qt::NoModifier, QDialog::Rejected}, {'N', Qt::NoModifier, QDialog::Rejected},
      {'y', Qt::AltModifier, QDialog::Accepted}, {'n', Qt::AltModifier, QDialog::Rejected},
      {'y', Qt::ControlModifier, -1},           {'x', Qt::NoModifier, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " modifiers " << c.modifiers.toInt());
    // A new dialog for each row, because an answer closes it.
    COrderConfirmDlg dialog;
    dialog.SetKind(COrderConfirmDlg::kCancel);
    dialog.OnInitDialog();
    dialog.show();
    dialog.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check below has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* yes = platform::FindControlAs<QPushButton>(&dialog, 1);
    // The ampersand marks Y as the button's shortcut letter and is not displayed as such.
    EXPECT_EQ(yes->text(), QStringLiteral("是(&Y)"));
    ASSERT_EQ(QApplication::focusWidget(), yes);
    QTest::keyClick(yes, c.key, c.modifiers);
    // For a key that must not answer, still being visible is the whole check; there is no result
    // to compare.
    if (c.result < 0) {
      EXPECT_TRUE(dialog.isVisible());
      continue;
    }
    // Alt and the letter click as a shortcut does, visibly, a moment later.
    EXPECT_TRUE(platform::WaitUntil([&] { return !dialog.isVisible(); }, 5000));
    EXPECT_EQ(dialog.result(), c.result);
  }
}

// The pairs differ in the last byte and in length. A guard with an empty digest matches nothing:
// an empty entry is still reported as empty, and any other counts as wrong.
TEST(TradePasswordGuard, DigestsCompareWholly) {
  EXPECT_TRUE(widgets::ConstantTimeEquals("ABCD", "ABCD"));
  EXPECT_FALSE(widgets::ConstantTimeEquals("ABCD", "ABCE"));
  EXPECT_FALSE(widgets::ConstantTimeEquals("ABCD", "ABC"));
  CTradePasswordGuard noDigest("");
  EXPECT_EQ(noDigest.Check(""), CTradePasswordGuard::Outcome::kEmpty);
  EXPECT_EQ(noDigest.Check("x"), CTradePasswordGuard::Outcome::kWrong);
}

}  // namespace
