// The skinned chrome: its geometry, caption buttons, menu bar and paint,
// alone and on a skinned main frame.
#include "client/frame/ClientUI.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using UI::CClientUI;

// Calls the set-up methods in the order they need: skin, buttons, menu entries, then the size that
// places the buttons. The second menu entry is empty on purpose.
class ClientUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    chrome.InitSkin();
    chrome.OnNcCreate();
    chrome.BuildMenuBar({"文件", "", "查看", "帮助"});
    chrome.OnSize(window, {});
  }
  const QSize window{755, 530};
  CClientUI chrome;
};

TEST_F(ClientUITest, HitTestsFollowTheLayout) {
  ASSERT_EQ(chrome.Items().size(), 3u);  // the entry without text gets no item
  // The last of four entries has index 2, because the empty one is not counted.
  EXPECT_EQ(chrome.Items()[2].index, 2);
  EXPECT_EQ(chrome.Items()[0].rect.left(), 6);
  EXPECT_EQ(chrome.Items()[0].rect.top(), 37);
  EXPECT_EQ(chrome.FindButton(UI::HTCLOSE)->rect, QRect(QPoint(755 - 24, 4), QSize(16, 16)));
  EXPECT_EQ(chrome.FindButton(UI::HTMAXBUTTON)->rect.left(), 755 - 41);
  EXPECT_EQ(chrome.FindButton(UI::HTMINBUTTON)->rect.left(), 755 - 58);
  struct Case {
    QPoint point;
    int code;
  };
  // The points sit on both sides of each border: row 1 is the last of the top edge and row 2 the
  // first of the caption; row 58 is the last of the 59 caption and menu rows, and row 59 belongs
  // to the frame.
  const Case cases[] = {
      {{300, 1}, UI::HTTOP},       {{300, 2}, UI::HTCAPTION},       {{300, 58}, UI::HTCAPTION},
      {{300, 59}, -1},             {{755 - 20, 10}, UI::HTCLOSE},   {{755 - 50, 10}, UI::HTMINBUTTON},
      {{10, 40}, UI::HTMENU},
  };
  for (const Case& c : cases) EXPECT_EQ(chrome.HitTest(c.point, window), c.code) << c.point.x() << "," << c.point.y();
  EXPECT_EQ(chrome.CalcNonClient(), QMargins(2, 59, 3, 30));
}

TEST_F(ClientUITest, ACaptionButtonActsOnlyWhenReleasedOverIt) {
  ASSERT_EQ(chrome.OnNcLButtonDown(UI::HTCLOSE), 0);
  EXPECT_TRUE(chrome.FindButton(UI::HTCLOSE)->pressed);
  // The release far from the button gives no command, yet it must also clear the pressed look and
  // the remembered code.
  EXPECT_EQ(chrome.OnLButtonUp({300, 300}, {}), UI::SystemCommand::None);
  EXPECT_FALSE(chrome.FindButton(UI::HTCLOSE)->pressed);
  EXPECT_EQ(chrome.PressedCode(), 0);

  chrome.OnNcLButtonDown(UI::HTMAXBUTTON);
  // x 722 lies in the maximise button, 714 to 729; the window is maximised, so the same button now
  // restores it.
  EXPECT_EQ(chrome.OnLButtonUp({755 - 33, 10}, {false, true}), UI::SystemCommand::Restore);
  chrome.OnNcLButtonDown(UI::HTMINBUTTON);
  EXPECT_EQ(chrome.OnLButtonUp({755 - 50, 10}, {}), UI::SystemCommand::Minimize);
  EXPECT_EQ(chrome.OnNcLButtonDown(UI::HTCAPTION), -1);
  // Rounded corners only for a normal window.
  EXPECT_TRUE(chrome.OnSize(window, {}));
  EXPECT_FALSE(chrome.OnSize(window, {false, true}));
}

TEST_F(ClientUITest, AClickOpensTheItemsMenuAndASecondClickOnlyRaisesIt) {
  const QPoint onView = chrome.Items()[1].rect.center();
  EXPECT_EQ(chrome.ClickMenuBar(onView), -1);  // no item is hot yet
  chrome.SetTracking(true);
  // The move makes the item current, which the click after it requires.
  chrome.OnMouseMove(onView);
  EXPECT_EQ(chrome.CurrentItem(), 1);
  EXPECT_EQ(chrome.Items()[1].state, 1);
  EXPECT_EQ(chrome.ClickMenuBar(onView), 1);
  EXPECT_EQ(chrome.Items()[1].state, 2);
  // The cursor is off the bar when the menu closes, so the item goes flat and is no longer
  // current.
  chrome.OnExitMenuLoop({400, 300});
  EXPECT_EQ(chrome.CurrentItem(), -1);
  EXPECT_EQ(chrome.Items()[1].state, 0);
}

TEST_F(ClientUITest, PaintsTheBandStripesAndButtons) {
  QImage image(window, QImage::Format_RGB32);
  // Magenta is used by no part of the chrome, so a pixel that was not painted would show.
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    chrome.PaintNonClient(painter, window, {}, "连接服务器：本地", "资金账号:*********001", "/no/such/picture");
  }
  // Band row 0 is white; the outline is drawn after it and must win here.
  EXPECT_EQ(image.pixelColor(300, 0), QColor(50, 50, 50));  // the outline
  EXPECT_EQ(image.pixelColor(300, 1), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(300, 11), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(300, 12), QColor(250, 250, 250));
  EXPECT_EQ(image.pixelColor(300, 35), QColor(227, 227, 227));
  EXPECT_EQ(image.pixelColor(300, 200), QColor(227, 227, 227));
  // At x 200 the blue stripe covers rows 520 to 527, and this is row 524; the orange pixel below
  // is in row 517, between 513 and 520.
  EXPECT_EQ(image.pixelColor(200, 530 - 6), QColor(0, 84, 166));
  EXPECT_EQ(image.pixelColor(700, 530 - 13), QColor(248, 152, 28));
  EXPECT_EQ(image.pixelColor(755 - 24, 4), QColor(Qt::black));  // the close button's frame
  EXPECT_EQ(chrome.BackColour(), QColor(227, 227, 227));
}

}  // namespace
