#include "platform/qt/MessageBoxDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <string>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "testing/ImageProbe.h"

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
  EXPECT_EQ(box.Text()->toPlainText(), QStringLiteral("<b>粗体</b> & <a href=\"file:///etc/passwd\">链接</a>"))
      << "the markup is characters";
  EXPECT_FALSE(box.Text()->textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

// A button's letter answers alone, in either case, wherever the focus is
// (the default button, or the text after a click on it), and with Alt as
// before; a letter of no button, or with Ctrl, leaves the box open.
TEST(MessageBoxDialog, AButtonsLetterAnswersWithOrWithoutAlt) {
  struct Case {
    unsigned flags;
    char key;
    Qt::KeyboardModifiers modifiers;
    bool clickTextFirst;
    int answer;  // 0: the box stays
  } cases[] = {
      {MB_YESNO, 'y', Qt::NoModifier, false, IDYES},
      {MB_YESNO, 'n', Qt::NoModifier, false, IDNO},
      {MB_YESNO, 'Y', Qt::ShiftModifier, false, IDYES},
      {MB_YESNO, 'N', Qt::NoModifier, true, IDNO},
      {MB_YESNO, 'n', Qt::AltModifier, false, IDNO},
      {MB_YESNO, 'x', Qt::NoModifier, false, 0},
      {MB_YESNO, 'n', Qt::ControlModifier, false, 0},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, 'n', Qt::NoModifier, false, IDNO},
      {MB_YESNOCANCEL, 'c', Qt::NoModifier, false, 0},
      {MB_ABORTRETRYIGNORE, 'a', Qt::NoModifier, false, IDABORT},
      {MB_ABORTRETRYIGNORE, 'r', Qt::NoModifier, true, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, 'i', Qt::NoModifier, false, IDIGNORE},
      {MB_RETRYCANCEL, 'r', Qt::NoModifier, false, IDRETRY},
      {MB_OK, 'y', Qt::NoModifier, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " key " << c.key << " modifiers " << c.modifiers.toInt());
    MessageBoxDialog box(nullptr, {nullptr, "是否撤销该委托？", "提示", c.flags | MB_ICONQUESTION});
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    const int unanswered = box.Answer();
    if (c.clickTextFirst) {
      QTest::mouseClick(box.Text()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
      ASSERT_EQ(QApplication::focusWidget(), box.Text());
    }
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    if (c.answer == 0) {
      EXPECT_TRUE(box.isVisible());
      for (int answer : MessageBoxButtons(c.flags)) EXPECT_FALSE(box.Button(answer)->isDown()) << "no click under way";
      EXPECT_EQ(box.Answer(), unanswered);
    } else {
      // Alt and a letter click the button as a shortcut does, visibly, so
      // the answer comes a moment later.
      EXPECT_TRUE(platform::WaitUntil([&] { return !box.isVisible(); }, 5000));
      EXPECT_EQ(box.Answer(), c.answer);
    }
  }
}

// Texts with a run longer than a line (an address, a code, a page of
// characters without a blank) wrap inside the box: no sideways scroll bar,
// the text area as tall as the text or several lines, the last character
// in view once the text is scrolled to its end, and the box and its button
// inside the work area.
TEST(MessageBoxDialog, ALongRunWrapsSoEveryCharacterShows) {
  std::string address = "https://trade.example.com/notice?ticket=";
  while (address.size() < 300) address += "Q7x2Kp9Zr4Mv8Lw3";
  address.resize(300);
  std::string code;
  while (code.size() < 120) code += "0123456789ABCDEF";
  code.resize(120);
  std::string run;
  while (run.size() < 19000) run += "abcdefghijklmnopqrstuvwxyz0123456789";
  run.resize(19000);
  const struct {
    const char* name;
    const char* picture;
    std::string text;
  } cases[] = {
      {"address", "address", "请访问以下地址更新：\r\n" + address},
      {"code", "code", "校验码：" + code},
      {"19,000 characters", "run", run},
      {"plain", "plain", "委托已提交。\r\n请在委托查询中查看成交情况。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxDialog box(nullptr, {nullptr, c.text, "提示", MB_OK | MB_ICONINFORMATION});
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (const QScrollBar* bar : box.findChildren<QScrollBar*>())
      EXPECT_FALSE(bar->orientation() == Qt::Horizontal && bar->isVisible()) << "no sideways scroll bar";

    auto* text = box.findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    const int lineHeight = text->fontMetrics().lineSpacing();
    const QWidget* view = text->viewport();
    if (c.text.size() > 100) {
      EXPECT_GE(view->width(), 40 * text->fontMetrics().averageCharWidth()) << "a readable width";
    }
    if (text->verticalScrollBar()->maximum() == 0) {
      EXPECT_GE(view->height(), text->document()->size().height()) << "the whole text in view";
    } else {
      EXPECT_GE(view->height(), 3 * lineHeight) << "a tall text scrolls in several lines";
    }
    // Scrolled to its end with the End key, as a user does, the text shows
    // its last character inside the view.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(text, Qt::Key_End);
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    QTextCursor last = end;
    last.movePosition(QTextCursor::PreviousCharacter);
    EXPECT_TRUE(view->rect().contains(text->cursorRect(last).center())) << "the last character's left edge";
    EXPECT_LE(text->cursorRect(end).left(), view->width()) << "its right edge";
    EXPECT_GE(text->cursorRect(end).top(), 0);
    EXPECT_LE(text->cursorRect(end).bottom(), view->height());

    const QRect work = box.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(box.frameGeometry())) << box.frameGeometry().height() << " in " << work.height();
    const QAbstractButton* ok = box.Button(IDOK);
    EXPECT_TRUE(work.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    const QString picture = QStringLiteral("message_box_%1_%2.png").arg(c.picture, QGuiApplication::platformName());
    EXPECT_TRUE(hollis::test::SaveScreenshot(box.grab().toImage(), picture.toUtf8().constData()));
  }
}

}  // namespace
