// The batch download without a window: its requests are answered by the
// demo quote server's own answering code, and what it stores is read back
// from the K-line files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/shell/DataDownDlg.h"
#include "quillon/shell/DataDownload.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "testing/ImageProbe.h"
#include "testing/DemoDirectory.h"
#include "testing/QuotePeer.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using shell::CDataDownload;

// Keeps what the download sends; the test answers it when it wants.
struct QueuedOwner final : shell::DataDownloadOwner {
  std::deque<Bytes> queue;
  std::vector<Bytes> sent;
  bool connected = true;
  void SendDownloadPacket(Bytes& packet) override {
    queue.push_back(packet);
    sent.push_back(packet);
  }
  void SendDownloadRequest(Bytes& packet) override {
    WriteAt(packet.data(), 0, uint16_t{1});  // the frame's serial
    SendDownloadPacket(packet);
  }
  bool IsQuoteConnected() const override { return connected; }
};

uint16_t TypeOf(const Bytes& packet) { return ReadAt<uint16_t>(packet.data(), 2); }
uint16_t SerialOf(const Bytes& packet) { return ReadAt<uint16_t>(packet.data(), 0); }

class DataDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(store.directory, store.context.programFolder, demo, first));
    for (int market : {0, 1}) ASSERT_TRUE(CDisk(store.context).MakeDataFolders(market));
    for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
      if (stock.key.market == 1 && stock.key.classCode == first.key.classCode) {
        second = store.directory.FindStockByKey(stock.key);
        break;
      }
    }
    choice.fromDate = 20091201;
    choice.toDate = hqsim::DemoTradeDate(demo);
  }

  // Answers what was sent, as the demo server does, until nothing is left
  // or `limit` requests were answered; `stored` says of each reply whether
  // the frame's store kept it (all, when empty).
  void Answer(size_t limit = 1000, const std::function<bool(const Bytes&)>& stored = {}) {
    for (size_t n = 0; n < limit && !owner.queue.empty(); ++n) {
      const Bytes packet = owner.queue.front();
      owner.queue.pop_front();
      for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, packet.data(), packet.size()))
        download.OnReply(reply.data(), reply.size(), !stored || stored(reply));
    }
  }

  // The demo server's bars of the stock in the chosen range.
  std::vector<KLineBar> ServerBars(const StockEntry31& stock, uint8_t period) {
    Bytes request(21, 0);
    WriteAt(request.data(), 2, HQ_KLINE_DOWNLOAD);
    WriteAt(request.data(), 4, stock.key);
    request[12] = period;
    WriteAt(request.data(), 13, choice.fromDate);
    WriteAt(request.data(), 17, choice.toDate);
    const Bytes reply = hqsim::AnswerDemoKLineDownload(demo, request.data(), request.size()).at(0);
    return DownloadReplyBars(reply.data(), reply.size());
  }

  void ExpectStored(const StockEntry31& stock, uint8_t period) {
    const std::vector<KLineBar> expected = ServerBars(stock, period);
    ASSERT_FALSE(expected.empty());
    const std::vector<KLineBar> stored = ReadKLineFile(store.context.programFolder, stock.key, period);
    ASSERT_EQ(stored.size(), expected.size()) << "period " << int{period};
    for (size_t i = 0; i < stored.size(); ++i) {
      EXPECT_EQ(stored[i].time, expected[i].time);
      EXPECT_EQ(stored[i].close, expected[i].close);
    }
  }

  void StoreVendor(uint8_t vendor) {
    Bytes reply(6 + 33, 0);
    WriteAt(reply.data(), 2, HQ_INFO_VENDOR);
    WriteAt(reply.data(), 4, int16_t{1});
    reply[6] = vendor;
    SaveInfoVendorReply(store.context.programFolder, reply.data(), reply.size());
  }

  DemoMarket demo;
  StoreTestContext store{hollis::test::MakeTempDir("program")};
  QueuedOwner owner;
  CDataDownload download{store.context, owner};
  StockEntry31 first, second;
  shell::DataDownloadChoice choice;
};

TEST_F(DataDownloadTest, DownloadsDayAndFiveMinuteBarsOfEveryStockIntoTheStore) {
  download.AddStocks({CDataDownload::StockRowText(first), CDataDownload::StockRowText(second)});
  download.AddStocks({CDataDownload::StockRowText(first)});
  ASSERT_EQ(download.GetRows().size(), 2u) << "a listed stock is not added twice";
  choice.fiveMinute = true;
  choice.day = true;
  choice.exRights = true;
  ASSERT_EQ(download.Start(choice), CDataDownload::StartResult::kStarted);

  // The first stock's three requests, serials counted from 15000.
  ASSERT_EQ(owner.sent.size(), 3u);
  EXPECT_EQ(TypeOf(owner.sent[0]), HQ_KLINE_DOWNLOAD);
  EXPECT_EQ(owner.sent[0][12], kPeriodMin5);
  EXPECT_EQ(owner.sent[1][12], kPeriodDay);
  EXPECT_EQ(ReadAt<int32_t>(owner.sent[1].data(), 13), choice.fromDate);
  EXPECT_EQ(ReadAt<int32_t>(owner.sent[1].data(), 17), choice.toDate);
  EXPECT_EQ(TypeOf(owner.sent[2]), HQ_EXRIGHTS_EX);
  EXPECT_EQ(SerialOf(owner.sent[0]), 15000);
  EXPECT_EQ(SerialOf(owner.sent[2]), 15002);
  EXPECT_EQ(download.GetTimer(), CDataDownload::kStockTimer);

  Answer();
  // Both stocks done, the last one's every reply stored, and the run ended.
  EXPECT_EQ(owner.sent.size(), 6u);
  EXPECT_TRUE(download.IsFinished());
  EXPECT_FALSE(download.IsRunning());
  EXPECT_EQ(download.GetTimer(), 0);
  EXPECT_EQ(download.GetProgressText().rfind("下载完成, 共耗时约", 0), 0u) << download.GetProgressText();
  EXPECT_EQ(download.GetTitle(), "数据下载 -- 下载完成");
  for (const StockEntry31* stock : {&first, &second}) {
    ExpectStored(*stock, kPeriodDay);
    ExpectStored(*stock, kPeriodMin5);
  }
  // The derived periods were built from the day bars.
  EXPECT_FALSE(ReadKLineFile(store.context.programFolder, second.key, kPeriodWeek).empty());
}

// Pixels of the progress control's inner area that differ from its bar
// colour: the text drawn over a full bar.
int TextPixelsOnTheBar(CTextProgressCtrl& progress) {
  const QImage image = progress.grab().toImage();
  const COLORREF bar = hollis::test::PixelAt(image, 4, 4);
  const RECT inner{4, 4, image.width() - 4, image.height() - 4};
  return inner.Width() * inner.Height() - hollis::test::CountPixels(image, inner, bar, 60);
}

// The dialog's bar and title move together, through the stocks and the
// information steps after them, and the texts read on the full bar.
TEST_F(DataDownloadTest, DialogsBarFollowsItsTitleAndShowsItsTexts) {
  shell::CDataDownDlg dialog(store.context, owner);
  dialog.resize(600, 400);
  dialog.show();
  dialog.AddStocks({CDataDownload::StockRowText(first), CDataDownload::StockRowText(second)});
  platform::FindControlAs<QCheckBox>(&dialog, 1045)->setChecked(true);
  platform::FindControlAs<QCheckBox>(&dialog, 1051)->setChecked(true);
  auto* progress = platform::FindControlAs<CTextProgressCtrl>(&dialog, 1105);
  ASSERT_NE(progress, nullptr);
  dialog.OnStartStop();
  ASSERT_EQ(owner.queue.size(), 1u);
  EXPECT_EQ(progress->GetPaintedWidth(), 0);
  const auto answerNext = [&] {
    const Bytes packet = owner.queue.front();
    owner.queue.pop_front();
    for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, packet.data(), packet.size()))
      dialog.OnReply(reply.data(), reply.size());
  };

  answerNext();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "数据下载 -- 已完成50%... 1/2   ");
  EXPECT_NEAR(progress->GetPaintedWidth(), progress->width() / 2, 1);

  answerNext();
  // The stocks are done; the information step's text runs on a full bar.
  EXPECT_EQ(dialog.windowTitle().toStdString(), "数据下载 -- 已完成100%... 2/2   ");
  EXPECT_EQ(progress->GetText(), "正在下载今日提示信息...");
  EXPECT_EQ(progress->GetPaintedWidth(), progress->width());
  EXPECT_GT(TextPixelsOnTheBar(*progress), 50);

  // Without an information vendor the timer moves the steps on to the end.
  auto* timer = dialog.findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  timer->setInterval(1);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog.GetDownload().IsFinished(); }, 5000));
  EXPECT_EQ(progress->GetPaintedWidth(), progress->width());
  hollis::test::SaveScreenshot(dialog.grab().toImage(), "data_download_done.png");
  EXPECT_GT(TextPixelsOnTheBar(*progress), 50) << "the closing text stands out from the bar";
}

// A download started with a click on its button reads "停止下载&S" while it
// runs and ends with every button captioned as before it.
TEST_F(DataDownloadTest, ADownloadEndsWithTheButtonsCaptionedAsBefore) {
  shell::CDataDownDlg dialog(store.context, owner);
  dialog.show();
  dialog.AddStocks({CDataDownload::StockRowText(first)});
  platform::FindControlAs<QCheckBox>(&dialog, 1045)->setChecked(true);
  const auto captions = [&] {
    std::vector<std::string> texts;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
      texts.push_back(button->text().toStdString());
    return texts;
  };
  const std::vector<std::string> before = captions();
  auto* start = platform::FindControlAs<QPushButton>(&dialog, 1103);
  ASSERT_EQ(start->text().toStdString(), "开始下载(&D)");
  QTest::mouseClick(start, Qt::LeftButton);
  ASSERT_EQ(owner.queue.size(), 1u);
  EXPECT_EQ(start->text().toStdString(), "停止下载&S");
  const Bytes packet = owner.queue.front();
  owner.queue.pop_front();
  for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, packet.data(), packet.size()))
    dialog.OnReply(reply.data(), reply.size());
  dialog.findChild<QTimer*>()->setInterval(1);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog.GetDownload().IsFinished(); }, 5000));
  EXPECT_EQ(captions(), before);
}

// Today's trades fetched while the trace-file worker makes the market's new
// trace.dat, which the store holds for it: the run waits for the worker
// before it ends, then says 下载完成 when they were written, or names the
// stock's 成交明细 when the disk refused them, in the title and in one box.
TEST_F(DataDownloadTest, TradesHeldForTheTraceFileCountOnceTheWorkerWroteThem) {
  store.context.tracePause = std::chrono::hours(1);  // the worker writes once it is waited for
  const std::string program = store.context.programFolder;
  const std::string row = CDataDownload::StockRowText(first);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "written");
    // The market image, new to the store, starts the worker.
    std::filesystem::remove(MarketDataFilePath(program, first.key.market, kMarketFileName));
    const std::vector<uint8_t>& image = demo.GetMarketInit(first.key.market);
    static_cast<void>(CDisk(store.context).Save(image.data(), image.size()));
    shell::CDataDownDlg dialog(store.context, owner);
    dialog.show();
    dialog.AddStocks({row});
    auto* trades = platform::FindControlAs<QCheckBox>(&dialog, 1043);
    QTest::mouseClick(trades, Qt::LeftButton, {}, QPoint(6, trades->height() / 2));
    ASSERT_TRUE(trades->isChecked());
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, 1103), Qt::LeftButton);
    while (!owner.queue.empty()) {
      const Bytes packet = owner.queue.front();
      owner.queue.pop_front();
      for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, packet.data(), packet.size()))
        dialog.OnReply(reply.data(), reply.size(), CDisk(store.context).Save(reply.data(), reply.size()) != 0);
    }
    ASSERT_EQ(CDisk(store.context).HeldTradesOf(first.key), CDisk::HeldTrades::kWaiting);
    EXPECT_TRUE(dialog.GetDownload().IsRunning()) << "ended while its trades were held";
    EXPECT_EQ(dialog.GetDownload().GetTimer(), CDataDownload::kTradesTimer);
    {
      std::optional<platform::WriteFault> fault;
      if (refused) fault.emplace(MarketDataFilePath(program, first.key.market, kTraceFileName));
      store.traceWorker.WaitForAll();
    }
    dialog.findChild<QTimer*>()->setInterval(1);
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog.GetDownload().IsFinished(); }, 5000));
    QCoreApplication::processEvents();  // the box follows the end
    if (!refused) {
      EXPECT_EQ(dialog.windowTitle().toStdString(), "数据下载 -- 下载完成");
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    EXPECT_EQ(dialog.windowTitle().toStdString(), "数据下载 -- 数据未能全部保存");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(row + ": 成交明细"), std::string::npos) << boxes.Shown()[0].text;
  }
}

// "添加股票" opens the stock picker under a title a user reads.
TEST_F(DataDownloadTest, AddStocksOpensThePickerUnderItsOwnTitle) {
  shell::CDataDownDlg dialog(store.context, owner);
  dialog.show();
  std::string title;
  QTimer::singleShot(0, &dialog, [&] {
    QWidget* picker = QApplication::activeModalWidget();
    if (!picker) return;
    title = picker->windowTitle().toStdString();
    picker->close();
  });
  QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, 1002), Qt::LeftButton);
  EXPECT_EQ(title, "选择股票");
}

TEST_F(DataDownloadTest, AnUnknownRowIsPassedOverOnceByTheTimer) {
  download.AddStocks({"999999,无此股,沪", CDataDownload::StockRowText(first), CDataDownload::StockRowText(second)});
  choice.day = true;
  download.Start(choice);
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(download.GetTimer(), CDataDownload::kStockTimer);
  download.OnTimer(CDataDownload::kStockTimer);
  ASSERT_EQ(owner.sent.size(), 1u) << "the row after the unknown one is asked";
  EXPECT_EQ(ReadAt<StockKey>(owner.sent[0].data(), 4).market, first.key.market);
  EXPECT_EQ(download.GetProgressText(), "已完成33%... 1/3   ");
  // A reply that never comes: the timer moves on, and past the last row
  // the run ends.
  owner.queue.clear();
  download.OnTimer(CDataDownload::kStockTimer);
  ASSERT_EQ(owner.sent.size(), 2u);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(owner.sent[1].data(), 4), second.key));
  download.OnTimer(CDataDownload::kStockTimer);
  EXPECT_TRUE(download.IsFinished());
}

// 开始下载 with nothing a run would fetch, or without the quote link: one
// box says why, nothing is sent and the dialog stays idle under its
// title. Ticked general information runs without stocks, and ticked stock
// data of a listed stock with nothing else, both at once.
TEST_F(DataDownloadTest, AStartWithNothingToFetchSaysWhyAndStaysIdle) {
  struct Case {
    const char* name;
    bool withStock;
    int ticked;  // the check box ticked, 0 for none
    bool connected;
    const char* box;  // the box's text; null when the run starts
  };
  const Case cases[] = {
      {"nothing ticked", true, 0, true, CDataDownload::kNothingChosenText},
      {"nothing ticked, no stock", false, 0, true, CDataDownload::kNothingChosenText},
      {"stock data without a stock", false, 1045, true, CDataDownload::kEmptyListText},
      {"not connected", true, 1045, false, CDataDownload::kNotConnectedText},
      {"tips without a stock", false, 1051, true, nullptr},
      {"day bars of a stock", true, 1045, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueuedOwner fresh;
    fresh.connected = c.connected;
    shell::CDataDownDlg dialog(store.context, fresh);
    dialog.show();
    if (c.withStock) dialog.AddStocks({CDataDownload::StockRowText(first)});
    if (c.ticked) {
      // On the box itself: a check box wider than its text takes no click
      // beside it.
      auto* box = platform::FindControlAs<QCheckBox>(&dialog, c.ticked);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      ASSERT_TRUE(box->isChecked());
    }
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, 1103), Qt::LeftButton);
    if (!c.box) {
      EXPECT_TRUE(boxes.Shown().empty());
      EXPECT_TRUE(dialog.GetDownload().IsRunning() || dialog.GetDownload().IsFinished());
      EXPECT_EQ(fresh.sent.size(), c.withStock ? 1u : 0u);
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, c.box);
    EXPECT_TRUE(fresh.sent.empty());
    EXPECT_FALSE(dialog.GetDownload().IsRunning());
    EXPECT_FALSE(dialog.GetDownload().IsFinished());
    EXPECT_EQ(dialog.windowTitle().toStdString(), "数据下载");
    EXPECT_TRUE(platform::FindControlAs<QPushButton>(&dialog, 1002)->isEnabled());
  }
}

TEST_F(DataDownloadTest, StopAndBrokenLinkEndTheRunAndLaterRepliesStoreNothing) {
  download.AddStocks({CDataDownload::StockRowText(first), CDataDownload::StockRowText(second)});
  choice.day = true;
  download.Start(choice);
  Answer(1);
  ExpectStored(first, kPeriodDay);
  ASSERT_FALSE(owner.queue.empty());
  download.OnDisconnected();
  EXPECT_FALSE(download.IsRunning());
  EXPECT_EQ(download.GetTimer(), 0);
  EXPECT_EQ(download.GetProgressText(), "网络断开...请重新连接服务器");
  EXPECT_EQ(download.GetTitle(), "数据下载 - 网络断开");
  Answer();
  EXPECT_TRUE(ReadKLineFile(store.context.programFolder, second.key, kPeriodDay).empty());

  // Started again and stopped by the button: the elapsed time is shown.
  download.Start(choice);
  download.Stop();
  EXPECT_EQ(download.GetProgressText().rfind("共耗时约", 0), 0u);
  EXPECT_EQ(download.GetTitle(), "数据下载");
}

TEST_F(DataDownloadTest, PauseKeepsTheStockAndResumeAsksItAgain) {
  download.AddStocks({CDataDownload::StockRowText(first), CDataDownload::StockRowText(second)});
  choice.day = true;
  download.Start(choice);
  download.TogglePause();
  EXPECT_TRUE(download.IsPaused());
  EXPECT_EQ(download.GetTimer(), 0);
  download.OnTimer(CDataDownload::kStockTimer);
  // The reply that comes while paused is stored; the stock stays.
  Answer();
  EXPECT_EQ(download.GetCurrentRow(), 0);
  ExpectStored(first, kPeriodDay);
  download.TogglePause();
  ASSERT_EQ(owner.sent.size(), 2u);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(owner.sent[1].data(), 4), first.key));
  Answer();
  EXPECT_TRUE(download.IsFinished());
  ExpectStored(second, kPeriodDay);
}

TEST_F(DataDownloadTest, StoreRequestsUseTheFramesSerialAndTheTimerMovesOn) {
  StoreVendor(3);
  download.AddStocks({CDataDownload::StockRowText(first)});
  choice.rangeInfo = true;
  choice.companyData = true;
  download.Start(choice);
  ASSERT_EQ(owner.sent.size(), 2u);
  EXPECT_EQ(SerialOf(owner.sent[0]), 1);
  EXPECT_EQ(owner.sent[0][5], 1);
  EXPECT_EQ(owner.sent[1][5], 3);
  EXPECT_EQ(owner.sent[1][4], 3) << "the first stored vendor";
  // The index replies ask for every text; their own serial is never the
  // awaited one, so without the texts' replies the timer moves on.
  Answer(2);
  EXPECT_GT(owner.sent.size(), 2u);
  EXPECT_EQ(TypeOf(owner.sent.back()), HQ_INFO_TEXT);
  EXPECT_TRUE(download.IsRunning());
  download.OnTimer(CDataDownload::kStockTimer);
  EXPECT_TRUE(download.IsFinished());
}

// Only the exchanges offer announcements: the block and category
// pseudo-markets, which follow them in the directory, are not listed, in
// the dialog's list either.
TEST_F(DataDownloadTest, InformationPhaseAsksTheTickedAnnouncementsThenTips) {
  store.directory.AddMarket(std::make_unique<MarketTable>(128, "板块指数"));
  store.directory.AddMarket(std::make_unique<MarketTable>(129, "行业分类"));
  const std::vector<std::string> rows{store.directory.GetMarketAt(0)->GetName() + "交易所公告",
                                      store.directory.GetMarketAt(1)->GetName() + "交易所公告"};
  EXPECT_EQ(download.MarketRowNames(), rows);
  {
    shell::CDataDownDlg dialog(store.context, owner);
    auto* list = platform::FindControlAs<QListWidget>(&dialog, 1111);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text().toStdString());
    EXPECT_EQ(shown, rows);
  }
  StoreVendor(3);
  choice.markets = {false, true};
  choice.tips = true;
  download.Start(choice);
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(TypeOf(owner.sent[0]), HQ_INFO_INDEX);
  EXPECT_EQ(owner.sent[0][5], 4);
  EXPECT_EQ(owner.sent[0][6], store.directory.GetMarketAt(1)->GetMarketId());
  EXPECT_EQ(SerialOf(owner.sent[0]), 0);
  EXPECT_EQ(download.GetProgressText(), "正在下载交易所公告信息...");
  EXPECT_EQ(download.GetTimer(), CDataDownload::kInfoTimer);
  // The index reply brings the texts; the last text moves to the tips.
  Answer(1);
  ASSERT_GT(owner.sent.size(), 1u);
  EXPECT_EQ(TypeOf(owner.sent.back()), HQ_INFO_TEXT);
  EXPECT_EQ(owner.sent.back()[6], owner.sent[0][6]);
  Answer(owner.queue.size());
  EXPECT_EQ(download.GetProgressText(), "正在下载今日提示信息...");
  EXPECT_EQ(owner.sent.back()[5], 2);
  EXPECT_EQ(SerialOf(owner.sent.back()), 15000);
  // A tips reply that never comes: the step timer ends the run.
  owner.queue.clear();
  download.OnTimer(CDataDownload::kInfoTimer);
  EXPECT_TRUE(download.IsFinished());
}

// The frame asks the site for a market's finance table on its own, 10 s
// after a market image: its answer, arriving while the information steps
// run, is no part of the run and ends nothing; the tips are still asked.
TEST_F(DataDownloadTest, AFinanceTableArrivingMeanwhileEndsNoStep) {
  StoreVendor(3);
  choice.markets = {true, false};
  choice.tips = true;
  download.Start(choice);
  ASSERT_EQ(owner.sent.size(), 1u);
  ASSERT_EQ(owner.sent[0][5], 4) << "the announcements first";
  const FinanceRequest9 finance = MakeFinanceRequest(first.key.market, 0);
  const std::vector<Bytes> table =
      hqsim::AnswerDemoRequest(demo, reinterpret_cast<const uint8_t*>(&finance), sizeof finance);
  ASSERT_FALSE(table.empty());
  ASSERT_EQ(TypeOf(table[0]), HQ_FINANCE);
  download.OnReply(table[0].data(), table[0].size(), true);
  EXPECT_FALSE(download.IsFinished());
  Answer();
  EXPECT_EQ(owner.sent.back()[5], 2) << "the tips were asked";
  download.OnTimer(CDataDownload::kInfoTimer);
  EXPECT_TRUE(download.IsFinished());
  EXPECT_EQ(download.GetTitle(), "数据下载 -- 下载完成");
}

// General information the store could not keep is named by its box or
// row, once however many of its replies failed; a run that lost nothing
// else says the information could not be saved. A view's reply failed
// meanwhile, of another kind or another exchange, is no part of the run.
TEST_F(DataDownloadTest, InformationNotKeptIsNamedByItsBox) {
  StoreVendor(3);
  choice.markets = {true, false};
  choice.tips = true;
  choice.urgent = true;
  download.Start(choice);
  ASSERT_EQ(owner.sent.size(), 1u);
  ASSERT_EQ(owner.sent[0][5], 4);
  StockKey otherExchange{};
  otherExchange.market = store.directory.GetMarketAt(1)->GetMarketId();
  const Bytes viewAsks[] = {RequestBytes(MakeInfoRequest(HQ_INFO_TEXT, 3, 4, otherExchange, 5001, 0)),
                            RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, 3, 5, StockKey{}, 0, 0))};
  for (const Bytes& request : viewAsks) {
    for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, request.data(), request.size()))
      download.OnReply(reply.data(), reply.size(), false);
  }
  Answer(1000, [](const Bytes& reply) { return reply[5] != 2 && reply[5] != 4; });
  ASSERT_TRUE(download.IsFinished());
  EXPECT_EQ(owner.sent.back()[5], 5) << "the notices were asked and kept";
  const std::vector<std::string> named{download.MarketRowNames()[0], "今日提示"};
  ASSERT_EQ(download.GetUnstored().size(), named.size());
  for (size_t i = 0; i < named.size(); ++i) {
    EXPECT_EQ(download.GetUnstored()[i].row, named[i]);
    EXPECT_TRUE(download.GetUnstored()[i].kinds.empty());
  }
  EXPECT_EQ(download.GetUnstoredStockCount(), 0);
  EXPECT_EQ(download.GetTitle(), "数据下载 -- 数据未能全部保存");
  EXPECT_EQ(download.GetProgressText().rfind("信息无法保存", 0), 0u);
}

}  // namespace
