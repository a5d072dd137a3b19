/*
 * Drives CBaseView through its public handlers, Qt events and real paints, and compares the exact
 * sequence of calls that results. Probe objects write to a log owned by their view, while
 * FakeFrame keeps the calls made on the frame in its own list, so one expectation can show both
 * what happened and in which order. TwoPaneView is the common fixture, and later views derive from
 * it to stand for a quote list or to answer the save dialog. Both logs grow until they are taken
 * or cleared, so a test has to drop the events of its setup before it compares. Work that the view
 * posts or does while painting appears after the event loop has run.
 */
#include "quillon/objects/BaseView.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/UserStocks.h"
#include "testing/DemoMarket.h"
#include "testing/FakeFrame.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/BaseObject.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/TabObj.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPointer>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using hollis::test::FakeFrame;

// An object that writes down what reaches it and answers as told.
class Probe : public CBaseObject {
 public:
  // An answer of 0 lets a key or a move go on to the next object, and 1 takes it. The rectangle is
  // set at once, because the view finds the object under a click by its place.
  Probe(std::string name, std::vector<std::string>& log, RECT rect, int answer = 0)
      : CBaseObject(nullptr, nullptr), name_(std::move(name)), log_(log), answer_(answer) {
    MoveTo(&rect);
  }
  // Kept apart from the log, so that a colour reload during a paint does not disturb the expected
  // event lists.
  int reloads = 0;
  // Good for comparing addresses only: the device may be gone once the draw is over, so it must
  // not be dereferenced.
  const QPaintDevice* drawnOn = nullptr;  // not owned: where the last Draw painted

  int OnLButtonDown(unsigned, int, int) override { return Note("click"); }
  int OnRButtonDown(unsigned, int, int) override { return Note("rclick"); }
  int OnMouseMove(unsigned, int, int) override { return Note("move"); }
  int OnKeyDown(unsigned key, unsigned) override { return Note("key " + std::to_string(key)); }
  void OnReply(const std::uint8_t*, std::size_t) override { Note("reply"); }
  void OnTimer(unsigned id) override { Note("tick " + std::to_string(id)); }
  void RequestData(bool) override { Note("request"); }
  void SetStock(StockEntry31 stock) override {
    Note("stock");
    CBaseObject::SetStock(stock);
  }
  void ReloadColors() override {
    ++reloads;
    CBaseObject::ReloadColors();
  }
  // Paints nothing and only notes which device the view's painter works on, which tells a bitmap
  // from the real target.
  void Draw(platform::Dc* dc, const RECT*) override {
    Note("draw");
    drawnOn = dc->Painter().device();
  }

 private:
  // The handlers with a result return the fixed answer through this; the void ones drop it.
  int Note(const std::string& what) {
    log_.push_back(name_ + " " + what);
    return answer_;
  }
  std::string name_;
  // Shared by the probes of one view, so the order across objects shows. The vector must outlive
  // the probe.
  std::vector<std::string>& log_;
  int answer_;
};

// A view of two panes side by side with a draggable bar at x = 200 and
// three objects: A in the left pane, hidden B and C in the right one.
class TwoPaneView : public CBaseView {
 public:
  // B and C cover the same rectangle and B is added first, so a view that forgot to skip hidden
  // objects would reach B before C. A answers 0 and C answers 1. The log is declared before the
  // probes because they bind to it while they are built.
  explicit TwoPaneView(MainFrameServices& frame)
      : CBaseView(frame), a("A", log, RECT{0, 0, 200, 200}), b("B", log, RECT{200, 0, 300, 200}, 1),
        c("C", log, RECT{200, 0, 300, 200}, 1) {
    root.SetPanes(1, 2);
    root.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
    root.SetPaneInfo(1, CSplitter::kPaneDraggable, 100, 50);
    b.SetVisible(0);
    AddObject(&a);
    AddObject(&b);
    AddObject(&c);
    SetRootObject(&root);
  }
  // The view keeps plain pointers to the probes and the root. These members are destroyed before
  // the base destructor runs, so they are detached here while they still exist.
  ~TwoPaneView() override { RemoveAllObjects(); }
  int paints = 0;
  std::vector<std::string> log;
  CSplitter root;
  Probe a, b, c;

  void DrawObjects(QPainter& target, const QRect& clip) override {
    ++paints;
    CBaseView::DrawObjects(target, clip);
  }
};

// A paint device that counts what is drawn on it: pictures and the rest.
class CountingEngine : public QPaintEngine {
 public:
  int images = 0, others = 0;
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++images; }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++images; }
  void drawRects(const QRect*, int) override { ++others; }
  void drawRects(const QRectF*, int) override { ++others; }
  void drawLines(const QLine*, int) override { ++others; }
  void drawLines(const QLineF*, int) override { ++others; }
  void drawPath(const QPainterPath&) override { ++others; }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++others; }
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++others; }
  void drawTextItem(const QPointF&, const QTextItem&) override { ++others; }
  Type type() const override { return QPaintEngine::User; }
};

class CountingDevice : public QPaintDevice {
 public:
  // Mutable because paintEngine() is const and yet hands out a pointer through which the painter
  // changes the counters.
  mutable CountingEngine engine;
  QPaintEngine* paintEngine() const override { return &engine; }

 protected:
  // The painter asks for these when it begins. The size equals the 300 by 200 clip box of the
  // paint test, and the pixel ratio is 1, so nothing is scaled.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return 300;
      case PdmHeight: return 200;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }
};

// Runs the event loop until the condition holds, for as long as a slow
// or busy machine may need.
bool WaitUntil(const std::function<bool()>& done) {
  // Returns false when the time runs out instead of failing the test, so the caller has to check
  // the result or the state it waited for.
  return platform::WaitUntil(done, 5000 * hollis::test::kWaitStretch);
}

// Swapping leaves the log empty, so the next expectation covers only what happened after this
// call.
std::vector<std::string> Take(std::vector<std::string>& log) {
  std::vector<std::string> taken;
  taken.swap(log);
  return taken;
}

}  // namespace

// Follows one input of each kind through the view. Clicks go by place, keys and moves go by
// visibility until one object answers 1, and replies, ticks and stocks also reach the hidden B.
TEST(BaseView, RoutesClicksKeysRepliesAndTicksToTheRightObjects) {
  FakeFrame frame;
  TwoPaneView view(frame);
  view.show();
  QCoreApplication::processEvents();
  // Showing the view has painted it, and those draw entries would otherwise lead the first
  // comparison.
  Take(view.log);

  // A click goes to the root's bars first, else to the first visible object under it.
  view.HandleLButtonDown(MK_LBUTTON, 50, 50);
  // The point lies in both B and C; B is hidden, so the click falls to C.
  view.HandleLButtonDown(MK_LBUTTON, 250, 50);
  EXPECT_EQ(Take(view.log), (std::vector<std::string>{"A click", "C click"}));
  // The release is queued before the press, so that the drag started by the press finds it
  // waiting. Nothing later in the test would let go of the bar.
  QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(200, 50),
                                                     view.mapToGlobal(QPointF(200, 50)), Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
  view.HandleLButtonDown(MK_LBUTTON, 200, 50);  // on the bar: the root drags it
  EXPECT_TRUE(Take(view.log).empty());

  // Keys and moves go to visible objects until one takes them; the hidden B sees none.
  view.HandleKeyDown('X', 0);
  // 88 is the code of 'X'. A answers 0 and passes it on, C answers 1 and ends the round.
  EXPECT_EQ(Take(view.log), (std::vector<std::string>{"A key 88", "C key 88"}));
  EXPECT_TRUE(frame.calls.empty()) << "C handled the key";
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &move);
  EXPECT_EQ(Take(view.log), (std::vector<std::string>{"A move", "C move"}));

  // Replies, ticks, stocks reach every object; data requests only visible ones.
  std::uint8_t packet[4] = {1, 0};
  // The probes note a reply without reading its bytes, so a type in a four-byte packet is enough.
  WriteAt(packet, kPacketTypeOffset, HQ_MINUTE);
  view.OnReply(packet, sizeof(packet));
  view.OnTimer(7);
  EXPECT_EQ(Take(view.log), (std::vector<std::string>{"A reply", "B reply", "C reply", "A tick 7", "B tick 7",
                                                      "C tick 7"}));
  // The count goes up with the call to OnTimer, whatever the timer's id: one tick with id 7 makes
  // it 1.
  EXPECT_EQ(view.GetKeyTicks(), 1);
  StockEntry31 stock{};
  stock.key.market = 1;
  std::memcpy(stock.key.code, "000001", 6);
  view.ShowStock(&stock);
  // The objects get the stock before the first request goes out, so that the data asked for
  // belongs to the new stock. B takes the stock too but asks for nothing while hidden.
  EXPECT_EQ(Take(view.log), (std::vector<std::string>{"A stock", "B stock", "C stock", "A request", "C request"}));
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"SubscribeQuotes"}));
}

// Shows one stock, pushes a quote for it and compares the record in the view's own table byte for
// byte with the one the demo market sent.
TEST(BaseView, AQuotePushUpdatesTheViewsStocksBeforeTheObjectsSeeIt) {
  DemoMarket demo;
  demo.Advance();
  FakeFrame frame;
  TwoPaneView view(frame);
  const StockEntry31 stock = demo.GetStocks().GetStocks()[3];
  view.ShowStock(&stock);
  const std::vector<std::uint8_t> reply = demo.BuildRealtimeReply({stock.key}, 5);
  view.OnReply(reply.data(), reply.size());
  QuoteRecord129 quote;
  view.GetStockTable().GetQuote(quote, 0);
  QuotePushEntry expected;
  ASSERT_TRUE(demo.GetPushEntry(stock.key, expected));
  EXPECT_EQ(std::memcmp(&quote, &expected.quote, sizeof(quote)), 0);
  // A push whose count runs past its bytes changes nothing.
  std::vector<std::uint8_t> cut(reply.begin(), reply.end() - 10);
  // Showing the stock again puts its earlier quote back. Without this the table would still hold
  // the first push, and the last comparison could not tell a refused push from an accepted one.
  view.ShowStock(&stock);
  view.OnReply(cut.data(), cut.size());
  view.GetStockTable().GetQuote(quote, 0);
  EXPECT_NE(std::memcmp(&quote, &expected.quote, sizeof(quote)), 0);
}

TEST(BaseView, TheFramesKeysRunFirstAndUnhandledKeysGoToTheFrame) {
  FakeFrame frame;
  TwoPaneView view(frame);
  view.HandleKeyDown(VK_F3, 0);  // C takes it, and still the index view opens
  view.HandleKeyDown(VK_F12, 0);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Index 3", "Trade"}));
  frame.calls.clear();
  // Only A is left visible and it answers 0, so the next key is not taken and goes on to the
  // frame.
  view.c.SetVisible(0);
  view.HandleKeyDown(VK_F6, 0);
  // F6 has code 117. It runs its own command first and is still passed to the frame, because no
  // object took it.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"QuoteBoard 1", "Key 117"}));
}

TEST(BaseView, EscapeClosesOtherViewsButNotTheHomeViewAndBringsBackThePreviousOne) {
  FakeFrame frame;
  // Created with new because a closed view is deleted through Qt's deferred delete; a view on the
  // stack would be destroyed twice.
  auto* home = new TwoPaneView(frame);
  auto* other = new TwoPaneView(frame);
  // C would take Escape, so it is hidden in both views.
  home->c.SetVisible(0);
  other->c.SetVisible(0);
  frame.home = home;
  // These pointers turn null when their view is deleted, which is how the test sees who survived.
  QPointer<CBaseView> homeAlive(home), otherAlive(other);

  other->SetPreviousView(home);
  home->SetTitle("home");
  other->HandleKeyDown(VK_ESCAPE, 0);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"RemoveView"}));
  QCoreApplication::processEvents();
  // processEvents() does not carry out deferred deletes when called outside a running event loop,
  // so they are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(otherAlive.isNull());
  // The window title is set when a view is activated, so it shows that the previous view came
  // back.
  EXPECT_EQ(home->windowTitle(), "home");

  frame.calls.clear();
  auto* previous = new TwoPaneView(frame);
  previous->SetTitle("before");
  home->SetPreviousView(previous);
  home->HandleKeyDown(VK_ESCAPE, 0);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(homeAlive.isNull());
  EXPECT_TRUE(frame.calls.empty());
  EXPECT_EQ(previous->windowTitle(), "before");
  // Deleting the previous view first is harmless, since the home view refers to it through a
  // QPointer.
  delete previous;
  delete home;
}

// Checks the table of codes first and then the posting. "1" and "010" show that a code needs
// exactly two digits, and "11" lies beyond the last key.
TEST(BaseView, HotKeyCodesPostTheirFunctionKey) {
  const struct {
    const char* code;
    unsigned key;
  } cases[] = {{"01", VK_F1}, {"02", VK_F2}, {"08", VK_F8}, {"09", VK_F2}, {"10", VK_F10},
               {"11", 0},     {"1", 0},      {"", 0},       {"010", 0}};
  for (const auto& c : cases) EXPECT_EQ(HotKeyOfCode(c.code), c.key) << c.code;

  FakeFrame frame;
  TwoPaneView view(frame);
  view.c.SetVisible(0);
  view.OnHotKey("09");
  view.OnHotKey("11");
  EXPECT_TRUE(frame.calls.empty()) << "posted, not handled at once";
  QCoreApplication::processEvents();
  // 113 is F2, the key of "09". The single entry also shows that "11" posted nothing.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Key 113"}));
}

TEST(BaseView, PaintsEveryObjectOffScreenAndCopiesItInOneBlit) {
  FakeFrame frame;
  TwoPaneView view(frame);
  CountingDevice device;
  {
    // The inner block ends the painter, and with it the painting on the device, before the
    // counters are read.
    QPainter painter(&device);
    view.DrawObjects(painter, QRect(0, 0, 300, 200));
  }
  // One picture and no other drawing means the target changes in a single step and shows no
  // half-painted state.
  EXPECT_EQ(device.engine.images, 1);
  EXPECT_EQ(device.engine.others, 0);
  EXPECT_EQ(Take(view.log), (std::vector<std::string>{"A draw", "C draw"}));
  EXPECT_NE(view.a.drawnOn, nullptr);
  EXPECT_NE(view.a.drawnOn, &device);
}

TEST(BaseView, ASchemeChangeReloadsEveryObjectAndPaintsOnceMore) {
  FakeFrame frame;
  TwoPaneView view(frame);
  view.show();
  QCoreApplication::processEvents();
  // A view starts with the changed flag set, so its first paint loads the colours and clears the
  // flag.
  EXPECT_FALSE(view.IsSchemeChanged());
  EXPECT_EQ(view.b.reloads, 1) << "hidden objects reload too";

  TwoPaneView other(frame);
  frame.views = {&other};
  QCoreApplication::processEvents();
  other.SetSchemeChanged(false, false);
  view.paints = 0;
  view.SetSchemeChanged(true, true);
  EXPECT_TRUE(other.IsSchemeChanged()) << "every open view";
  WaitUntil([&] { return view.paints >= 2; });
  // The change costs two paints but one reload: the reload counts go from 1 to 2 over both paints.
  EXPECT_EQ(view.paints, 2);
  EXPECT_EQ(view.a.reloads, 2);
  EXPECT_EQ(view.b.reloads, 2);
}

// Runs a "code, tab, name" text through three refusals, then a hit in the home list, then a miss
// there that opens a new view.
TEST(BaseView, OpenStockTextOpensTheStockOrSelectsItInTheHomeList) {
  const DemoMarket demo;
  FakeFrame frame;
  // The text is looked up in the frame's directory, so both markets are loaded into it first. The
  // directory takes ownership of the tables.
  for (int market : {0, 1}) {
    auto table = std::make_unique<MarketTable>();
    const std::vector<uint8_t>& image = demo.GetMarketInit(market);
    ASSERT_TRUE(table->LoadFromReply(image.data(), image.size(), frame.programFolder));
    frame.directory.AddMarket(std::move(table));
  }
  const StockEntry31 stock = demo.GetStocks().GetStocks()[5];
  // The name field holds up to 8 bytes and need not end in a zero, so its length is bounded. The
  // text must be UTF-8, hence the conversion.
  const std::string name = platform::AnsiToUtf8(std::string(stock.name, strnlen(stock.name, 8)));
  const std::string code(stock.key.code, 6);

  TwoPaneView view(frame);
  view.SetPageIndex(std::array<int, 2>{5, -1}.data());
  // No tab, an empty name and an unknown name each return 0, and the frame is not called.
  EXPECT_EQ(view.OnOpenStockText(code), 0);
  EXPECT_EQ(view.OnOpenStockText(code + "\t"), 0);
  EXPECT_EQ(view.OnOpenStockText(code + "\t不存在的股票"), 0);
  EXPECT_TRUE(frame.calls.empty());

  frame.home = frame.active = &view;
  frame.homeListHasStock = true;
  // The string is a temporary that lives to the end of this statement. That suffices because
  // WindowProc reads it before returning; a posted message would find it gone.
  EXPECT_EQ(view.WindowProc(WM_OPEN_STOCK_TEXT, 0, reinterpret_cast<std::intptr_t>((code + "\t" + name).c_str())), 1);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"SelectInHomeList"}));

  frame.calls.clear();
  frame.homeListHasStock = false;
  EXPECT_EQ(view.OnOpenStockText(code + "\t" + name), 1);
  // The home list is tried first, and only its refusal leads to a new view.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"SelectInHomeList", "OpenView 6"}));
  const ViewRequest& request = frame.lastRequest;
  // The new view gets the one stock to show, while its page list is the stock's whole class, set
  // to that stock, so that paging can go on from there.
  EXPECT_EQ(request.stocks.GetCount(), 1);
  const StockTable* classTable = frame.directory.GetStockTable(stock.key.market, stock.key.classCode);
  ASSERT_NE(classTable, nullptr);
  EXPECT_EQ(request.pages.GetCount(), classTable->GetCount());
  StockEntry31 current;
  ASSERT_TRUE(request.pages.GetCurrent(current));
  EXPECT_EQ(std::memcmp(&current.key, &stock.key, sizeof(StockKey)), 0);
}

namespace {

// A quote list: its rows show the view's stocks in reverse order, and its
// market tabs are a market (key 1) and the user stocks (131).
class QuoteListView : public TwoPaneView {
 public:
  // The three stocks have the codes a, b and c, so one character tells which stock a row led to.
  explicit QuoteListView(MainFrameServices& frame) : TwoPaneView(frame), tabs(this) {
    tabs.AddTab(0, "深圳", 1);
    tabs.AddTab(0, "A股", 1);
    tabs.AddTab(1, "自选", 131);
    std::vector<StockEntry31> stocks(3);
    for (int i = 0; i < 3; ++i) stocks[i].key.code[0] = static_cast<char>('a' + i);
    m_Stocks.SetStocks(stocks);
  }
  CTabObjEx tabs;
  std::vector<int> selectCalls;
  // Packs both indexes into one number for comparison: main 0 and class 2 would give 2, main -1
  // and class 3 give -997.
  int SelectClass(int mainIndex, int classIndex) override {
    selectCalls.push_back(mainIndex * 1000 + classIndex);
    return 1;
  }
  void GetCurStock(StockEntry31* out) override {
    out->key.market = 0;
    out->key.classCode = 4;
  }

 protected:
  CTabObjEx* GetMarketTabs() override { return &tabs; }
  // Rows 2, 1, 0 give the stocks c, b, a, and index 7 has no stock behind it.
  bool GetQuoteRows(std::vector<int>& rows, int& first, int& selected) override {
    rows = {2, 1, 0, 7};  // a row beyond the stocks is left out
    first = 1;
    selected = 1;
    return true;
  }
};

}  // namespace

TEST(BaseView, RankingAndMultiStockReadTheQuoteListsTabsAndRows) {
  FakeFrame frame;
  QuoteListView list(frame);
  list.tabs.SelectTab(0, 1, -1);
  list.OnCommand(ID_RANKING);
  list.tabs.SelectTab(1, 0, -1);
  list.OnCommand(ID_RANKING);
  list.OnCommand(ID_MULTI_STOCK);
  // On the market tab the ranking takes the selected tab and class, 0 and 1. On the user stocks
  // tab it takes the current stock's market and class, 0 and 4.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Ranking 0 1", "RankingForKey 0 4", "OpenView 3"}));
  const StockList& pages = frame.lastRequest.pages;
  ASSERT_EQ(pages.GetCount(), 3);
  EXPECT_EQ(pages.GetStocks()[0].key.code[0], 'c');
  // First row 1 plus selected row 1 gives page 2: the selected row counts from the first one
  // shown.
  EXPECT_EQ(pages.GetCurrentIndex(), 2);
  EXPECT_EQ(frame.lastRequest.stocks.GetCount(), 0);

  // Other views page through a copy of their own list.
  TwoPaneView view(frame);
  StockList own;
  own.AddStock(StockEntry31{});
  own.SetCurrentIndex(0);
  view.SetStocks(nullptr, &own);
  view.OnCommand(ID_MULTI_STOCK);
  EXPECT_EQ(frame.lastRequest.pages.GetCount(), 1);

  // The tab strip's menu commands select through the view.
  list.selectCalls.clear();
  EXPECT_TRUE(list.OnCommand(ID_TAB_ITEM_FIRST + 3));
  // A menu command gives no main tab, so the view passes -1 for it together with the item number
  // 3.
  EXPECT_EQ(list.selectCalls, (std::vector<int>{-1000 + 3}));
}

// The dot has to be in the file name itself: the one in "a.dir" does not count as an extension, so
// ".bmp" is still added.
TEST(BaseView, PicturePathsKeepATypedExtension) {
  const struct {
    const char* chosen;
    const char* path;
  } cases[] = {{"/tmp/600000", "/tmp/600000.bmp"},
               {"/tmp/600000.bmp", "/tmp/600000.bmp"},
               {"/tmp/chart.png", "/tmp/chart.png"},
               {"/tmp/a.dir/chart", "/tmp/a.dir/chart.bmp"}};
  for (const auto& c : cases) EXPECT_EQ(PicturePathOf(c.chosen), c.path) << c.chosen;
}

namespace {

// Answers the save dialog with a path chosen by the test.
class SavingView : public TwoPaneView {
 public:
  using TwoPaneView::TwoPaneView;
  // Empty stands for a cancelled dialog.
  std::string answer;
  std::string offeredName;
  void GetCurStock(StockEntry31* out) override { std::memcpy(out->key.code, "600000", 6); }

 protected:
  bool AskPicturePath(const std::string& defaultName, std::string& chosen) override {
    offeredName = defaultName;
    chosen = answer;
    return !answer.empty();
  }
};

}  // namespace

// The command only records the path; the file is written by a later paint, so the test waits for
// it to appear.
TEST(BaseView, SaveImageWritesThePictureAfterTheNextPaint) {
  FakeFrame frame;
  SavingView view(frame);
  view.show();
  QCoreApplication::processEvents();
  const std::string path = frame.programFolder + "/chart";
  view.answer = path;
  EXPECT_TRUE(view.OnCommand(ID_SAVE_IMAGE));
  // The view has a stock, so its code and not the title makes the offered name.
  EXPECT_EQ(view.offeredName, "600000.bmp");
  EXPECT_TRUE(WaitUntil([&] { return QFile::exists(QString::fromStdString(path + ".bmp")); }));
  QFile file(QString::fromStdString(path + ".bmp"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A BMP file begins with these two letters, so the content is checked and not just the name.
  EXPECT_EQ(file.read(2), "BM");
}

// A picture saved over a good one on a full disk: the box names the file,
// the old picture stays byte for byte and nothing is left beside it.
TEST(BaseView, APictureThatCannotBeWrittenIsNamedAndTheOldOneKept) {
  FakeFrame frame;
  SavingView view(frame);
  view.resize(200, 150);
  view.show();
  QCoreApplication::processEvents();
  const std::string folder = hollis::test::MakeTempDir("picture");
  const std::string path = folder + "/chart.bmp";
  const std::string old = "BM" + std::string(360052, '\x7f');
  hollis::test::WriteFile(path, old);
  view.answer = path;
  // Set up before the command, so that the error box is recorded here and does not wait for a
  // user.
  platform::ScriptedMessageBoxes boxes;
  {
    // The fault must last past the command until the box has been shown, because the writing
    // happens in a later paint.
    const platform::WriteFault full(folder);
    EXPECT_TRUE(view.OnCommand(ID_SAVE_IMAGE));
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Shown().empty(); }));
  }
  EXPECT_EQ(boxes.Shown()[0].text, "无法写入文件:" + path + "!");
  EXPECT_EQ(hollis::test::ReadFile(path), old);
  // A partly written or temporary file would show up as a second entry.
  EXPECT_EQ(hollis::test::FolderEntries(folder), std::vector<std::string>{"chart.bmp"});
}

TEST(BaseView, ActivationKeyReleaseAndFrameCommands) {
  FakeFrame frame;
  TwoPaneView view(frame);
  view.SetTitle("上证指数");
  view.OnMdiActivate(true);
  // The caption is empty because none was set; the title goes to the window title instead.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Caption ", "RepaintFrame", "SubscribeQuotes"}));
  EXPECT_EQ(view.windowTitle(), "上证指数");

  // A fresh key press is told from key repeat by the release between them.
  view.OnTimer(1);
  view.OnTimer(1);
  // A view starts as if a key had just been released, so the first call returns true and notes the
  // tick count, 2. The call uses the release up, and the next one returns false until a key is
  // released again.
  EXPECT_TRUE(view.ConsumeKeyUp());
  EXPECT_EQ(view.GetTicksAtLastKey(), 2);
  EXPECT_FALSE(view.ConsumeKeyUp());
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &release);
  EXPECT_TRUE(view.ConsumeKeyUp());

  // Commands that the frame carries out.
  frame.calls.clear();
  for (unsigned id : {ID_FULL_SCREEN, ID_QUOTE_LIST, ID_BLOCK_PART_OF, ID_OPEN_HOME_PAGE, ID_USER_STOCK_SETTINGS})
    EXPECT_TRUE(view.OnCommand(id)) << id;
  // Five commands leave six entries: after the user stocks are edited, the home list is reloaded
  // as well.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"FullScreen", "Wizard 2 0", "BlockPartOf", "HomePage",
                                                   "EditUserStocks 131", "ReloadHomeUserStocks"}));
}

TEST(BaseView, AddToUserStocksAndHomePageWriteTheFramesProgramFolder) {
  FakeFrame frame;
  // Block A holds one stock with a higher code than the one to be added, and block B is blank, so
  // both the sorting and a wrong block would show.
  hollis::test::WriteFile(frame.programFolder + "/config/UserDef.ini",
                          "[A]\r\nkey_temp=0,600005;\r\n[B]\r\nkey_temp= \r\n");
  EXPECT_TRUE(CConfigIni(frame.programFolder).SetUserStockCodeSort(1));
  SavingView view(frame);  // its current stock is 600000
  view.OnCommand(ID_ADD_USER_STOCK_FIRST + 2);  // no third block
  EXPECT_TRUE(frame.calls.empty());
  view.OnCommand(ID_ADD_USER_STOCK_FIRST);
  // The home list is told to reload only when a stock was really added.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"ReloadHomeUserStocks"}));
  view.OnCommand(ID_ADD_USER_STOCK_FIRST);  // already there: nothing to reload
  EXPECT_EQ(frame.calls.size(), 1u);

  // Reads the file back through a separate object, so the check covers what reached the disk.
  CUserStocks lists(frame.programFolder, frame.directory);
  ASSERT_TRUE(lists.Open(kUserListUserBlocks));
  ASSERT_TRUE(lists.LoadSection("A"));
  // 600000 was added after 600005 and still comes first, because sorting by code was switched on
  // above.
  EXPECT_EQ(lists.GetEntries(), (std::vector<std::string>{"0,600000", "0,600005"})) << "sorted by code";
  ASSERT_TRUE(lists.LoadSection("B"));
  EXPECT_EQ(lists.GetCount(), 0);

  // The home page is the view's page and current stock.
  view.SetPageIndex(std::array<int, 2>{5, 2}.data());
  EXPECT_TRUE(view.OnCommand(ID_SET_HOME_PAGE));
  // Read as plain text, so the check does not depend on the class that wrote the file.
  const std::string config = hollis::test::ReadFile(GetConfigIniPath(frame.programFolder));
  EXPECT_NE(config.find("StockCode=600000"), std::string::npos) << config;
  EXPECT_NE(config.find("sub=2"), std::string::npos) << config;
}

TEST(BaseView, ObjectTimersTickUntilKilled) {
  FakeFrame frame;
  TwoPaneView view(frame);
  int ticks = 0;
  // The callback refers to a local that is destroyed before the view, so the timer has to be
  // killed before the test ends.
  view.SetObjectTimer(0xFFFE, 1, [&ticks](unsigned id) { ticks += id == 0xFFFE ? 1 : 100; });
  EXPECT_TRUE(platform::WaitUntil([&ticks] { return ticks >= 2; }, 2000));
  view.KillObjectTimer(0xFFFE);
  const int seen = ticks;
  // Gives a tick still waiting in the queue its chance to run; the count must stay as it was.
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, seen);
}
