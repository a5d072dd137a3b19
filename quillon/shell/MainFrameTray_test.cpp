// The frame in the tray: hidden behind the mini window, which follows its
// stock, and brought back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSystemTrayIcon>

#include "quillon/market/records/QuoteRequests.h"
#include "testing/DetailReplies.h"
#include "testing/MainFrameFixture.h"

using namespace frametest;

// Ctrl+Z in the quote list sends the frame to the tray: the mini window
// shows the selected stock topmost, asks for its quotes and takes the
// server's pushes; a double click on it brings the frame back.
TEST_F(QuillonTest, CtrlZHidesTheFrameBehindTheMiniWindowUntilADoubleClick) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(frame->isVisible());
  StockEntry31 selected;
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(selected));

  QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QCoreApplication::sendEvent(Home(), &ctrlZ);
  shell::CMiniWindow& mini = frame->GetMiniWindow();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(mini.isVisible());
  EXPECT_TRUE(mini.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(mini.windowTitle().toStdString(), "岚曜行情") << "it stands for the hidden program";
  EXPECT_TRUE(frame->GetTrayIcon()->isVisible());
  EXPECT_TRUE(StockKey::IsEqual(mini.GetQuotes().GetStock().key, selected.key));
  EXPECT_TRUE(platform::WaitUntil(
      [&] {
        for (const auto& body : sim.Bodies(0))
          if (body.size() == shell::CMiniQuotes::kRequestSize && ReadAt<uint16_t>(body.data(), 2) == HQ_REALTIME &&
              std::memcmp(body.data() + sizeof(RealtimeRequestHead6), &selected.key, sizeof(StockKey)) == 0)
            return true;
        return false;
      },
      kWaitMs))
      << "the mini window asked for its three quotes";

  // A push of the stock reaches the mini window through the dispatcher.
  ASSERT_TRUE(sim.SendBody(0, detail_test::Push(selected.key, detail_test::Quote(12.34f, 100, 1234), 0)));
  EXPECT_TRUE(platform::WaitUntil([&] { return mini.GetQuotes().GetQuote().last == 12.34f; }, kWaitMs));

  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(mini.mapToGlobal(QPoint(2, 2))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&mini, &doubleClick);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(mini.isVisible());
  EXPECT_FALSE(frame->GetTrayIcon()->isVisible());

  // Auto-hide hides the mini window while the cursor is off the tray icon;
  // a double click on the icon brings the frame back.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QCoreApplication::sendEvent(Home(), &again);
  ASSERT_TRUE(mini.isVisible());
  EXPECT_TRUE(frame->OnCommand(ID_MINI_AUTO_HIDE));
  EXPECT_TRUE(platform::WaitUntil([&] { return !mini.isVisible(); }, kWaitMs));
  emit frame->GetTrayIcon()->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->GetTrayIcon()->isVisible());
}
