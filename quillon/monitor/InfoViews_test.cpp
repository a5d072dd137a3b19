// The F10 and announcement view and the information browser, their
// requests answered by the quote peer's own reply builder.
#include "quillon/monitor/F10View.h"
#include "quillon/monitor/InfoBrowseView.h"
#include "quillon/monitor/InfoBrowser.h"
#include "quillon/monitor/InfoMainTable.h"
#include "quillon/monitor/InfoSubTable.h"
#include "quillon/monitor/RePortView.h"
#include "quillon/uikit/MineDlg.h"

#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/EventLoop.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/objects/F10ListTable.h"
#include "quillon/objects/Text.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/HtmlCtrl.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "quillon/uikit/RichFindDialog.h"
#include "testing/QuotePeer.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/MenuClicks.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using hollis::test::FakeFrame;

// The main frame with the information requests' road: requests with a
// serial join the other requests; packets sent as they stand are kept
// apart.
struct InfoFrame : FakeFrame, InfoRequestPath {
  virtual ~InfoFrame() = default;
  // Read at the moment of a request: it picks the waiting or the no-local-text message, and for
  // the tips of the day the sending path.
  bool connected = false;
  std::vector<Bytes> packets;
  bool IsInfoConnected() override { return connected; }
  // The request is only recorded, and serial and cache flag are dropped. No reply comes until a
  // test calls Answer or OnReply.
  void SendInfoRequest(Bytes& packet, std::uint16_t, bool) override { requests.push_back(packet); }
  void SendInfoPacket(Bytes& packet) override { packets.push_back(packet); }
};

// Gives each test a demo directory, one stock and a stored vendor list. Replies arrive in rounds:
// Answer serves what was sent so far, and requests raised by those replies wait for the next call.
// Getting from a title list to a text therefore takes two calls.
struct InfoFixture : ::testing::Test {
  DemoMarket demo;
  InfoFrame frame;
  StockEntry31 first;

  void SetUp() override {
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, first));
    ASSERT_TRUE(platform::CreateFolders(DataFolderPath(frame.programFolder)));
    // The views send nothing without a vendor, so the list is stored before any of them is made. A
    // failed assertion here keeps the test body from running.
    const Bytes vendors = hqsim::BuildDemoInfoVendors();
    SaveInfoVendorReply(frame.programFolder, vendors.data(), vendors.size());
    ASSERT_FALSE(LoadInfoVendorFile(frame.programFolder).empty()) << "the vendor list is stored";
  }
  // Everything sent so far, through the request path or as it stands.
  std::vector<Bytes> Take() {
    std::vector<Bytes> sent;
    // The swap leaves frame.requests empty, so requests made while these are being answered form
    // the next round.
    sent.swap(frame.requests);
    // Packets follow all requests, so the order between the two ways of sending is not kept.
    for (Bytes& packet : frame.packets) sent.push_back(packet);
    frame.packets.clear();
    return sent;
  }
  // Answers what was sent with the demo market's replies, to the view.
  void Answer(CBaseView& view) {
    // The loop runs over the vector that Take returned. OnReply may add to frame.requests
    // meanwhile without disturbing it.
    for (Bytes& body : Take())
      for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, body.data(), body.size()))
        view.OnReply(reply.data(), reply.size());
  }
  std::unique_ptr<CF10View> OpenF10(int sub) {
    auto view = std::make_unique<CF10View>(frame);
    // The second number becomes the browser's view kind: 1 opens the F10 view, 3 the Shenzhen
    // announcements.
    const int page[2] = {0, sub};
    view->SetPageIndex(page);
    StockTable stocks;
    stocks.SetStocks({first});
    view->resize(600, 400);
    view->OnInitialUpdate(&stocks, nullptr);
    return view;
  }
  static std::string Text(CText* pane) { return pane->GetWindow()->toPlainText().toStdString(); }
};

// Follows the F10 kind from the index request to the text, then checks that a late answer is
// refused and that a new list starts at the top again.
TEST_F(InfoFixture, F10ShowsTheStocksSectionsAndTheChosenText) {
  std::unique_ptr<CF10View> view = OpenF10(1);
  CInfoBrowser& browser = *view->GetBrowser();
  EXPECT_EQ(view->GetTitle(), "F10信息");
  view->RequestData(true);
  // Just the index request is out; a text can be asked for only once there are entries.
  ASSERT_EQ(frame.requests.size(), 1u);
  const Bytes index = frame.requests[0];
  EXPECT_EQ(ReadAt<std::uint16_t>(index.data(), 2), HQ_INFO_INDEX);
  EXPECT_EQ(index[4], hqsim::kDemoInfoVendor);
  EXPECT_EQ(index[5], 3) << "company information";
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(index.data(), 6), first.key));

  // Must be set before the first Answer: the index reply triggers RequestText, which chooses its
  // message at that moment. Offline the pane would show kInfoNoLocalText.
  frame.connected = true;
  Answer(*view);  // the list, and the request of its first text
  view->grab();   // lays the list out
  ASSERT_EQ(browser.GetList()->GetRowCount(), 5);
  std::vector<std::string> row;
  browser.GetList()->GetRowText(0, row);
  // rfind with position 0 matches only at the start, so this tests how the title begins.
  EXPECT_EQ(row[0].rfind("公司概况", 0), 0u) << row[0];
  EXPECT_EQ(Text(browser.GetTextPane()), kInfoWaitText);
  // The second round delivers the text that the first round's list asked for.
  Answer(*view);
  EXPECT_NE(Text(browser.GetTextPane()).find("演示资讯正文"), std::string::npos);

  // The list moves on: the next section's text; a late answer for the
  // first one does not replace it.
  const InfoPacket firstAsked = browser.GetPendingRequest();
  // The first request had to be copied before this, since moving on overwrites the pending one.
  browser.GetList()->MoveSelection(1);
  Bytes late(firstAsked.begin(), firstAsked.end());
  Answer(*view);
  const std::string second = Text(browser.GetTextPane());
  // The demo text contains the number found at offset 14 of its request, which shows which entry
  // the text on screen belongs to.
  EXPECT_NE(second.find(std::to_string(ReadAt<std::int32_t>(browser.GetPendingRequest().data(), 14))), std::string::npos);
  // The old request is answered again by hand. The reply is well formed and of the right kind, so
  // only the comparison with the pending request can refuse it.
  for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, late.data(), late.size())) view->OnReply(reply.data(), reply.size());
  EXPECT_EQ(Text(browser.GetTextPane()), second);

  // Every new list selects its first entry again.
  view->RequestData(true);
  Answer(*view);
  // The second entry was chosen before, so equal numbers show that the new list moved the
  // selection back to the first.
  EXPECT_EQ(ReadAt<std::int32_t>(browser.GetPendingRequest().data(), 14), ReadAt<std::int32_t>(firstAsked.data(), 14));
}

// Covers the kinds that show list and text in turn: Enter opens, a refresh leaves the text alone,
// and Escape goes back one step at a time.
TEST_F(InfoFixture, AnnouncementsGoFromTheListToTheTextAndBack) {
  std::unique_ptr<CF10View> view = OpenF10(3);
  CInfoBrowser& browser = *view->GetBrowser();
  EXPECT_EQ(view->GetTitle(), "深证公告信息");
  EXPECT_TRUE(browser.IsListMode());
  EXPECT_FALSE(browser.GetTextPane()->IsVisible());
  view->RequestData(true);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0][5], 4) << "exchange announcements";
  Answer(*view);
  EXPECT_EQ(browser.GetList()->GetRowCount(), 5);
  // The index reply does select entry 0, but outside F10 SelectEntry only stores the index.
  EXPECT_TRUE(frame.requests.empty()) << "the list alone asks no text";

  // Opens the entry stored by the index reply, as no row was chosen by hand.
  view->HandleKeyDown(VK_RETURN, 0);
  EXPECT_FALSE(browser.IsListMode());
  EXPECT_TRUE(browser.GetTextPane()->IsVisible());
  EXPECT_FALSE(browser.GetList()->IsVisible());
  Answer(*view);
  const std::string text = Text(browser.GetTextPane());
  EXPECT_NE(text.find("演示资讯正文"), std::string::npos);

  // A refresh of the list keeps the text on screen.
  view->RequestData(true);
  Answer(*view);
  // The list already had rows, so the second index reply replaces them without selecting an entry
  // or touching the text.
  EXPECT_FALSE(browser.IsListMode());
  EXPECT_EQ(Text(browser.GetTextPane()), text);

  view->HandleKeyDown(VK_ESCAPE, 0);
  EXPECT_TRUE(browser.IsListMode());
  EXPECT_TRUE(browser.GetList()->IsVisible());
  // The browser used up the first Escape, so the view must not have closed yet. Other recorded
  // calls are allowed, hence the look at the last one only.
  EXPECT_TRUE(frame.calls.empty() || frame.calls.back() != "RemoveView");
  // In list mode the browser returns 0 for Escape, and the key reaches the view.
  view->HandleKeyDown(VK_ESCAPE, 0);
  ASSERT_FALSE(frame.calls.empty());
  EXPECT_EQ(frame.calls.back(), "RemoveView") << "Escape on the list closes the view";
}

TEST_F(InfoFixture, NothingIsAskedWithoutAVendor) {
  // Undoes what SetUp stored; the assertion after it makes sure the file is really gone, or the
  // test would prove nothing.
  std::remove((frame.programFolder + "/Data/IMVendor.dat").c_str());
  ASSERT_TRUE(LoadInfoVendorFile(frame.programFolder).empty());
  std::unique_ptr<CF10View> view = OpenF10(1);
  view->RequestData(true);
  EXPECT_TRUE(frame.requests.empty());
}

// Walks through the browser's categories, first offline and then online, and ends with a reply
// that must be ignored.
TEST_F(InfoFixture, BrowserListsCategoriesAndShowsTheChosenItems) {
  CInfoBrowseView view(frame);
  // Sub-kind 3 is meant as a row: after two exchanges and the urgent row, row 3 holds the tips.
  const int page[2] = {13, 3};
  view.SetPageIndex(page);
  view.resize(700, 450);
  view.OnInitialUpdate(nullptr, nullptr);
  CInfoMainTable& categories = *view.GetMainTable();
  CInfoSubTable& titles = *view.GetSubTable();
  // Two exchanges, no vendor categories, then the fixed rows.
  ASSERT_EQ(categories.GetRowCount(), 4);
  std::vector<std::string> row;
  categories.GetRowText(2, row);
  EXPECT_EQ(row[0], "紧急公告");
  categories.GetRowText(3, row);
  EXPECT_EQ(row[0], "今日提示");

  // The first painting chooses the category of the sub-kind: the tips of
  // the day, asked of the store only while offline.
  view.show();
  // Painting happens in the event loop, so the test waits for the selection, for two seconds at
  // most.
  ASSERT_TRUE(platform::WaitUntil([&] { return categories.GetCurSel() == 3; }, 2000));
  // Offline even the tips go through the request path, which may use stored data.
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0][5], 2);
  frame.requests.clear();
  frame.connected = true;
  // One step up lands on the urgent row and makes one request; the step back to the tips makes one
  // packet. The counts below rest on these two moves.
  categories.MoveSelection(-1);
  categories.MoveSelection(1);
  EXPECT_EQ(frame.packets.size(), 1u) << "online the tips always come from the server";
  EXPECT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0][5], 5) << "urgent announcements";
  EXPECT_EQ(view.GetPageSub(), 3);

  // An exchange's announcements: titles, then the first text.
  Take();
  categories.SetCurSel(1);
  // Copied, because Answer empties frame.requests and the bytes are needed again further down.
  Bytes asked = frame.requests.back();
  EXPECT_EQ(asked[5], 4);
  EXPECT_EQ(asked[6], 1) << "the market of the row";
  // Fills the titles and selects the first, whose text request the next Answer serves.
  Answer(view);
  ASSERT_EQ(titles.GetRowCount(), 5);
  Answer(view);
  EXPECT_NE(Text(view.GetTextPane()).find("演示资讯正文"), std::string::npos);

  // A list of another category is not shown.
  Bytes other = asked;
  // Turns the exchange kind 4 into 0 while the category list still stands on 4, so the title list
  // has to drop the reply.
  other[5] = 0;
  // Emptied first, so that a count of 0 shows that the reply added no rows.
  titles.DeleteAllRows();
  for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, other.data(), other.size())) view.OnReply(reply.data(), reply.size());
  EXPECT_EQ(titles.GetRowCount(), 0);
}

TEST_F(InfoFixture, BrowserOpensOnlyWebAddressesInItsPageControl) {
  CInfoBrowseView view(frame);
  view.resize(700, 450);
  view.OnInitialUpdate(nullptr, nullptr);
  // Row 0 is an exchange and sets a kind; the replies built below copy it to get past the kind
  // test.
  view.GetMainTable()->SetCurSel(0);
  auto webReply = [&](const std::string& address) {
    // Builds a text reply by hand: header, then the address. Bytes not written stay zero. No title
    // was requested, and none is needed, as a web address is handled before the comparison with
    // the pending request.
    Bytes reply(kInfoPacketData + address.size(), 0);
    WriteAt(reply.data(), 2, HQ_INFO_TEXT);
    reply[kInfoPacketKind] = view.GetMainTable()->GetKind();
    reply[kInfoPacketType] = kInfoWebAddress;
    WriteAt(reply.data(), kInfoPacketTextLength, static_cast<std::int32_t>(address.size()));
    std::copy(address.begin(), address.end(), reply.begin() + kInfoPacketData);
    view.OnReply(reply.data(), reply.size());
  };
  webReply("file:///etc/passwd");
  // The title list passes the address on as it came; the refusal of one that is not a web address
  // happens behind ShowWebPage.
  EXPECT_TRUE(view.GetHtmlCtrl()->isHidden());
  EXPECT_TRUE(view.GetTextPane()->IsVisible());
  webReply("http://127.0.0.1:9/page");
  EXPECT_FALSE(view.GetHtmlCtrl()->isHidden());
  EXPECT_FALSE(view.GetTextPane()->IsVisible());
  // Only the address the control holds is compared, so the page itself need not load.
  EXPECT_TRUE(platform::WaitUntil([&] { return view.GetHtmlCtrl()->url().toString() == "http://127.0.0.1:9/page"; }, 5000));
}

// A right click on an information text opens the program's menu alone:
// after its command ran no second menu follows at the same spot.
TEST_F(InfoFixture, RightClickOnATextOpensOneMenu) {
  auto rightClick = [](CRichEditCtrlEx& text, const QString& item) {
    // The helper's result is compared with 1 below, so a second menu after the command would fail
    // the test.
    return hollis::test::RightClickThroughWindow(*text.viewport(), text.viewport()->rect().center(), [&](QMenu& menu) {
      EXPECT_EQ(menu.objectName(), "richCtrlPopMenu");
      QAction* action = hollis::test::FindMenuAction(menu, item);
      // Leaves only this callback when it fails; the test around it goes on to its own checks.
      ASSERT_NE(action, nullptr) << item.toStdString();
      // Clicks the middle of the item, so the command runs the way a user would start it.
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    });
  };

  // F10: select all.
  std::unique_ptr<CF10View> f10 = OpenF10(1);
  f10->RequestData(true);
  frame.connected = true;
  Answer(*f10);
  f10->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f10.get()));
  // The text has to be in the pane before the menu is used: selecting all of an empty document
  // would leave no selection.
  Answer(*f10);
  CRichEditCtrlEx& f10Text = *f10->GetBrowser()->GetTextPane()->GetWindow();
  EXPECT_EQ(rightClick(f10Text, "全选(A)\tCtrl+A"), 1);
  EXPECT_TRUE(f10Text.textCursor().hasSelection());
  f10.reset();

  // An exchange's announcement in the information browser: find.
  CInfoBrowseView browser(frame);
  browser.resize(700, 450);
  browser.OnInitialUpdate(nullptr, nullptr);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  Take();
  // What the first painting asked for was taken away above, so the next two rounds serve this
  // category alone: its titles, then the first text.
  browser.GetMainTable()->SetCurSel(1);
  Answer(browser);
  Answer(browser);
  ASSERT_NE(Text(browser.GetTextPane()).find("演示资讯正文"), std::string::npos);
  CRichEditCtrlEx& announcement = *browser.GetTextPane()->GetWindow();
  EXPECT_EQ(rightClick(announcement, "查找(F)\tCtrl+F"), 1);
  // Asserted first, because the next line uses the dialog.
  ASSERT_NE(announcement.GetFindDialog(), nullptr);
  EXPECT_TRUE(announcement.GetFindDialog()->isVisible());
}

TEST(RePortView, IsTheSpecialReportWithItsTwoPanes) {
  FakeFrame frame;
  CRePortView view(frame);
  // Both arguments are null: the view has to set up its title and panes without any stocks, so the
  // plain FakeFrame is enough here.
  view.OnInitialUpdate(nullptr, nullptr);
  EXPECT_EQ(view.GetTitle(), "特别报导");
  EXPECT_EQ(view.GetRootObject(), &view.GetSplitter());
  // Ends the test on a wrong count, as pane 1 is read right after.
  ASSERT_EQ(view.GetSplitter().GetPaneCount(), 2);
  EXPECT_EQ(view.GetSplitter().GetPane(1).size, 20);
}

}  // namespace
