#include "platform/qt/MessageBoxDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <vector>

namespace {

using namespace platform;

// Each button, clicked, answers its own answer; Enter answers the default
// button and Escape what Windows answers, or nothing for a box of several
// buttons without Cancel.
TEST(MessageBoxDialog, ButtonsEnterAndEscapeAnswerAsWindowsDoes) {
  struct Case {
    unsigned flags;
    std::vector<int> buttons;  // left to right
    int enter;
    int escape;  // 0: the box stays
  } cases[] = {
      {MB_OK, {IDOK}, IDOK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_YESNO, {IDYES, IDNO}, IDYES, 0},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, 0},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const MessageBoxRequest request{nullptr, "委托已提交", "结果", c.flags};
    int left = -1;
    for (int answer : c.buttons) {
      MessageBoxDialog box(nullptr, request);
      box.show();
      ASSERT_NE(box.Button(answer), nullptr);
      const int x = box.Button(answer)->mapTo(&box, QPoint(0, 0)).x();
      EXPECT_GT(x, left) << "buttons in Windows order";
      left = x;
      QTest::mouseClick(box.Button(answer), Qt::LeftButton);
      EXPECT_EQ(box.Answer(), answer);
      EXPECT_FALSE(box.isVisible());
    }

    MessageBoxDialog entered(nullptr, request);
    entered.show();
    QTest::keyClick(&entered, Qt::Key_Return);
    EXPECT_EQ(entered.Answer(), c.enter);
    EXPECT_FALSE(entered.isVisible());

    MessageBoxDialog escaped(nullptr, request);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_EQ(escaped.isVisible(), c.escape == 0);
    if (c.escape != 0) {
      EXPECT_EQ(escaped.Answer(), c.escape);
    }
  }
}

TEST(MessageBoxDialog, CaptionDefaultsToTheErrorTitleAndTheTextStaysPlain) {
  MessageBoxDialog box(nullptr, {nullptr, "<b>粗体</b> & <a href=\"file:///etc/passwd\">链接</a>", "", MB_OK});
  EXPECT_EQ(box.windowTitle(), QStringLiteral("错误"));
  EXPECT_EQ(box.Text()->textFormat(), Qt::PlainText);
  EXPECT_EQ(box.Text()->text(), QStringLiteral("<b>粗体</b> & <a href=\"file:///etc/passwd\">链接</a>"));
}

}  // namespace
