// The mini window as the user drives it: its place on the screen, the drag
// that moves it or changes its transparency, the wheel and the double
// click, with the settings it keeps in config.ini.
#include "quillon/shell/MiniWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <filesystem>

#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/uikit/FontColor.h"
#include "testing/BuiltinScheme.h"
#include "testing/DemoDirectory.h"
#include "testing/DetailReplies.h"
#include "testing/ImageProbe.h"
#include "testing/TestSupport.h"

namespace {

using shell::CMiniWindow;

// Plays the frame's part: it keeps a copy of each request packet and counts the calls to restore
// it.
struct RecordingOwner : shell::CMiniWindowOwner {
  virtual ~RecordingOwner() = default;
  std::vector<std::vector<uint8_t>> packets;
  int restored = 0;
  void SendMiniRequest(std::vector<uint8_t>& packet) override { packets.push_back(packet); }
  void RestoreFromMini() override { ++restored; }
};

// Sends the event straight to the window, without a real pointer. The global position is worked
// out from where the window is now, since the drag uses global and the opacity change local
// coordinates. On release no button is held any more.
void Mouse(QWidget& window, QEvent::Type type, QPoint local, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(local), QPointF(window.mapToGlobal(local)), Qt::LeftButton, held, modifiers);
  QApplication::sendEvent(&window, &event);
}

// Qt counts 120 for one notch of a usual wheel, and a negative y means towards the user.
void Wheel(QWidget& window, int steps) {
  QWheelEvent event(QPointF(2, 2), QPointF(window.mapToGlobal(QPoint(2, 2))), QPoint(), QPoint(0, steps * 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&window, &event);
}

struct MiniWindowTest : ::testing::Test {
  MarketDirectory directory;
  std::string folder = hollis::test::MakeTempDir("program");
  StockEntry31 share;
  RecordingOwner owner;
  // The scheme the window is handed, with a background of its own.
  hollis::test::BuiltinScheme scheme;
  // Declared last so that it is destroyed first, as it refers to the owner, scheme and directory
  // above.
  std::unique_ptr<CMiniWindow> window;

  void SetUp() override {
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(directory, folder, DemoMarket(), share));
    std::filesystem::create_directories(folder + "/config");
    // A dark blue background can be told from the black outline in the painting test.
    scheme.SetColor(0, RGB(0, 0, 64));
    window = std::make_unique<CMiniWindow>(owner, scheme, directory, folder);
  }
  // The file is opened anew for each read, so the value comes from what was stored; -1 means the
  // key is absent.
  int Setting(const char* key) const {
    return CIniFile(GetConfigIniPath(folder)).ReadInt(key, CMiniWindow::kSection, -1);
  }
  // The first three A shares of the demo market, the first current.
  StockList Shares() const {
    StockList list;
    const DemoMarket demo;
    for (const StockEntry31& stock : demo.GetStocks().GetStocks())
      if (stock.key.market == 0 && stock.key.classCode == 1 && list.GetCount() < 3) list.AddStock(stock);
    return list;
  }
};

TEST_F(MiniWindowTest, StartsCentredAndKeepsThePlaceItIsDraggedTo) {
  window->Create();
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // A rectangle of even size has no exact middle pixel, so one pixel of difference is allowed.
  EXPECT_LE((window->geometry().center() - centre).manhattanLength(), 1);
  EXPECT_EQ(Setting("XPOS"), -1) << "nothing stored before the first move";

  window->ShowFor(Shares(), share);
  ASSERT_EQ(owner.packets.size(), 1u);
  EXPECT_EQ(owner.packets[0].size(), shell::CMiniQuotes::kRequestSize);
  EXPECT_GT(window->width(), 1) << "sized to its line";
  const QPoint start = window->pos();
  Mouse(*window, QEvent::MouseButtonPress, QPoint(3, 3));
  // From 3, 3 to 33, 23 is a move of 30, 20, which the window must make as a whole.
  Mouse(*window, QEvent::MouseMove, QPoint(33, 23));
  Mouse(*window, QEvent::MouseButtonRelease, QPoint(33, 23));
  EXPECT_EQ(window->pos(), start + QPoint(30, 20));
  EXPECT_EQ(Setting("XPOS"), window->x());
  EXPECT_EQ(Setting("YPOS"), window->y());

  // The next window starts where this one was left.
  CMiniWindow next(owner, scheme, directory, folder);
  // A second window over the same folder reads the stored position in Create.
  next.Create();
  EXPECT_EQ(next.pos(), window->pos());
}

TEST_F(MiniWindowTest, CtrlDragChangesTheTransparencyWithin100And255) {
  window->Create();
  window->ShowFor(Shares(), share);
  Mouse(*window, QEvent::MouseButtonPress, QPoint(50, 3), Qt::ControlModifier);
  // Dragging 20 to the left takes the default of 255 down to 235.
  Mouse(*window, QEvent::MouseMove, QPoint(30, 3), Qt::ControlModifier);
  EXPECT_EQ(Setting("TRANSPARENTVALUE"), 235);
  // This lies 250 left of the press, far below the limit, so the value stops at 100.
  Mouse(*window, QEvent::MouseMove, QPoint(-200, 3), Qt::ControlModifier);
  EXPECT_EQ(Setting("TRANSPARENTVALUE"), 100) << "and no lower";
  EXPECT_NEAR(window->windowOpacity(), 100 / 255.0, 0.01);
  // Ctrl is no longer held here: the left button alone ends the change.
  Mouse(*window, QEvent::MouseButtonRelease, QPoint(-200, 3));
  Mouse(*window, QEvent::MouseMove, QPoint(400, 3));
  EXPECT_EQ(Setting("TRANSPARENTVALUE"), 100) << "the change ends with the button";
}

TEST_F(MiniWindowTest, WheelPagesAndAsksAgainDoubleClickGivesTheFrameBack) {
  window->Create();
  const StockList shares = Shares();
  ASSERT_EQ(shares.GetCount(), 3);
  window->ShowFor(shares, share);
  // Drops the request ShowFor sent, so the three counted below come from the wheel.
  owner.packets.clear();
  Wheel(*window, -1);  // towards the user
  EXPECT_TRUE(StockKey::IsEqual(window->GetQuotes().GetStock().key, shares.GetStocks()[1].key));
  Wheel(*window, -1);
  Wheel(*window, -1);  // at the last stock: kept, asked again
  EXPECT_TRUE(StockKey::IsEqual(window->GetQuotes().GetStock().key, shares.GetStocks()[2].key));
  ASSERT_EQ(owner.packets.size(), 3u);
  // The 8 bytes from offset 6 hold the key of the stock asked for.
  EXPECT_EQ(std::memcmp(owner.packets[2].data() + 6, &shares.GetStocks()[2].key, 8), 0);

  Mouse(*window, QEvent::MouseButtonDblClick, QPoint(3, 3));
  EXPECT_EQ(owner.restored, 1);
}

TEST_F(MiniWindowTest, SwitchesChangeTheLineAndAreKept) {
  window->Create();
  window->ShowFor(Shares(), share);
  ASSERT_EQ(window->GetPartRects().size(), 2u) << "code, then price and change";
  const int narrow = window->width();
  EXPECT_EQ(window->ToggleSetting("SHOWSHINDEX"), 1);
  EXPECT_EQ(window->GetPartRects().size(), 3u);
  EXPECT_GT(window->width(), narrow);
  // With the index on there are three parts; hiding the code brings it back to two, the price and
  // the index.
  EXPECT_EQ(window->ToggleSetting("SHOWCODE"), 0);
  EXPECT_EQ(Setting("SHOWCODE"), 0);
  EXPECT_EQ(Setting("SHOWSHINDEX"), 1);
  EXPECT_EQ(window->GetPartRects().size(), 2u);
}

// The line: a black frame round the scheme's background, the code in its
// own colour and a rising price in the rise colour.
TEST_F(MiniWindowTest, PaintsTheCodeAndThePriceInTheSchemesColours) {
  window->Create();
  window->ShowFor(Shares(), share);
  // A price of 11.5 over a previous close of 10 makes the part a rise.
  QuoteRecord129 quote = detail_test::Quote(11.5f, 100, 1150);
  quote.prevClose = 10;
  const std::vector<uint8_t> push = detail_test::Push(share.key, quote, 0);
  window->OnQuoteReply(push.data(), push.size());
  const QImage picture = window->grab().toImage();
  hollis::test::SaveScreenshot(picture, "mini_window.png");
  EXPECT_EQ(hollis::test::PixelAt(picture, 0, 0), 0x000000u);
  // The pixel at x 1 lies just inside the outline and left of the centred text.
  EXPECT_EQ(hollis::test::PixelAt(picture, 1, picture.height() / 2), RGB(0, 0, 64));
  ASSERT_EQ(window->GetPartRects().size(), 2u);
  const auto rectOf = [&](int part) {
    const QRect r = window->GetPartRects()[static_cast<size_t>(part)];
    // QRect's right and bottom name the last pixel inside, while RECT ends one past it.
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  };
  // Text edges are blended, so a few pixels near the colour are enough.
  EXPECT_GT(hollis::test::CountPixels(picture, rectOf(0), scheme.GetColor(44), hollis::test::kTextTolerance), 5);
  EXPECT_GT(hollis::test::CountPixels(picture, rectOf(1), scheme.RiseColor(), hollis::test::kTextTolerance), 5);
}

}  // namespace
