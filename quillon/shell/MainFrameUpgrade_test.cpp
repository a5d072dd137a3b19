// The fixed files the quote site serves and the upgrade they can offer:
// the files asked in turn and by stamp, the lists and menus they fill, and
// the upgrade fetched, unpacked and applied by the loader.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include <filesystem>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/NamedEvent.h"
#include "platform/Process.h"
#include "platform/RegistryKeys.h"
#include "platform/WholeFile.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/store/Disk.h"
#include "quillon/shell/InfoStatusBar.h"
#include "quillon/shell/InfomationDlg.h"
#include "testing/LoaderStandIn.h"
#include "testing/MainFrameFixture.h"
#include "testing/StandInPrograms.h"
#include "testing/UpdateArchives.h"

using namespace frametest;

// The demo site's industry and block lists arrive as fixed files: the
// 行业分类 and 板块分类 tabs list them and show their stocks, and their
// entries of the 报价 menu open onto them.
TEST_F(QuillonTest, TheSitesIndustriesAndBlocksFillTheirTabsAndMenus) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->KillTimer(shell::CMainFrame::kTimer1);
  for (int tick = 0; tick < 60 && !Asked("BLOCKS.INI"); ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  ASSERT_TRUE(Asked("HANGYE.INI"));
  ASSERT_TRUE(Asked("BLOCKS.INI"));
  const MarketDirectory& directory = frame->GetMarketDirectory();
  const auto classes = [&](int id) {
    const MarketTable* market = directory.GetMarket(id);
    return market ? market->GetClassCount() : 0;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return classes(129) > 20 && classes(130) >= 5; }, kWaitMs));
  EXPECT_EQ(directory.GetMarket(130)->GetStockTableAt(0)->GetName(), "新能源");

  for (int id : {129, 130}) {
    SCOPED_TRACE(id);
    int tab = 0;
    while (tab < directory.GetMarketCount() && directory.GetMarketAt(tab)->GetMarketId() != id) ++tab;
    ASSERT_EQ(Home()->SelectClass(tab, 0), 1);
    EXPECT_GT(Home()->GetStockTable().GetCount(), 10) << "the first list's stocks";
    const std::string name = directory.GetMarket(id)->GetName();
    QMenu* quotes = frame->FindMenu("报价");
    ASSERT_NE(quotes, nullptr);
    QMenu* popup = nullptr;
    for (QAction* action : quotes->actions())
      if (action->text().toStdString() == name) popup = action->menu();
    ASSERT_NE(popup, nullptr) << name;
    EXPECT_EQ(popup->actions().size(), classes(id));
  }
}

// The industry list arrives while the user holds the 报价 menu open on its
// first market's popup, as on a first start: the frame builds the menu
// anew only once the popup closed, so the open menu stays and its items
// work; the bar then opens the new menu.
TEST_F(QuillonTest, TheQuoteMenuStaysOpenWhileTheIndustryListRebuildsIt) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->KillTimer(shell::CMainFrame::kTimer1);  // the test asks for the file itself
  const MarketDirectory& directory = frame->GetMarketDirectory();
  const MarketTable& first = *directory.GetMarketAt(0);
  const auto popupNamed = [](const QMenu& menu, const std::string& name) -> QMenu* {
    for (QAction* action : menu.actions())
      if (action->menu() && action->text().toStdString() == name) return action->menu();
    return nullptr;
  };
  const QPointer<QMenu> quotes = frame->FindMenu("报价");
  ASSERT_TRUE(quotes);
  const QPointer<QMenu> market = popupNamed(*quotes, first.GetName());
  ASSERT_TRUE(market);
  // The second class the popup offers as a plain item, and the class it names.
  QAction* item = nullptr;
  int classIndex = -1;
  for (QAction* action : market->actions()) {
    if (action->menu() || action->isSeparator()) continue;
    for (int n = 0; n < first.GetClassCount(); ++n)
      if (first.GetStockTableAt(n)->GetName() == action->text().toStdString()) classIndex = n;
    if (classIndex > 0) {
      item = action;
      break;
    }
  }
  ASSERT_NE(item, nullptr);
  const QPointer<QAction> chosenItem = item;
  const auto industries = [&] {
    const MarketTable* industry = directory.GetMarket(129);
    return industry ? industry->GetClassCount() : 0;
  };
  ASSERT_EQ(industries(), 0);

  // The popups run their own loops: while 报价 is open, the market's popup
  // opens, the industry list arrives, then the class is chosen.
  bool rebuilt = false, stayedOpen = false;
  ASSERT_TRUE(WhileMenuBarPopupOpen(*frame, "报价", [&](QMenu& open) {
    QTest::mouseClick(&open, Qt::LeftButton, {}, open.actionGeometry(market->menuAction()).center());
    if (&open == quotes.data() && platform::WaitUntil([&] { return market && market->isVisible(); }, kWaitMs)) {
      frame->GetDispatcher().AskFixedFile("HANGYE.INI");
      rebuilt = platform::WaitUntil([&] { return industries() > 20 && !Asked("HANGYE.INI"); }, kWaitMs);
      // Whatever was let go is gone now.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      stayedOpen = quotes && market && chosenItem && quotes->isVisible() && market->isVisible();
    }
    if (stayedOpen) {
      QTest::mouseClick(market, Qt::LeftButton, {}, market->actionGeometry(chosenItem).center());
      return;
    }
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }));
  EXPECT_TRUE(rebuilt);
  ASSERT_TRUE(stayedOpen);
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.classCode,
            first.GetStockTableAt(classIndex)->GetClassCode());

  // Closed, the menu is built anew with the industries, and the bar opens
  // the new one.
  ASSERT_TRUE(platform::WaitUntil([&] { return !quotes; }, kWaitMs));
  QMenu* now = frame->FindMenu("报价");
  ASSERT_NE(now, nullptr);
  const QMenu* industryPopup = popupNamed(*now, directory.GetMarket(129)->GetName());
  ASSERT_NE(industryPopup, nullptr);
  EXPECT_EQ(industryPopup->actions().size(), industries());
  QMenu* opened = nullptr;
  ASSERT_TRUE(WhileMenuBarPopupOpen(*frame, "报价", [&](QMenu& open) {
    opened = &open;
    open.close();
  }));
  EXPECT_EQ(opened, now);
}

// Timer 1 asks the fixed files one at a time, every ten connected seconds.
TEST_F(QuillonTest, TimerOneAsksTheFixedFilesInTurn) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  // The test ticks in place of the clock, from the first file on.
  frame->KillTimer(shell::CMainFrame::kTimer1);
  for (int tick = 0; tick < 10 && !Asked("SPROFIT2.BIN"); ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  ASSERT_TRUE(Asked("SPROFIT2.BIN"));
  for (int tick = 0; tick < 9; ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
  EXPECT_FALSE(Asked("NETMENU.INI"));
  frame->OnTimer(shell::CMainFrame::kTimer1);
  EXPECT_TRUE(Asked("NETMENU.INI"));
}

// NETMENU.INI from the quote server: fetched whole, then answered
// "current" by its stamp; the web menu follows it, and its links open
// only when they are web pages.
TEST_F(QuillonTest, FetchesFixedFilesByStampAndDetectsANewerVersion) {
  const std::string menu = platform::Utf8ToAnsi(
      "[资讯(&Z)]\r\nN1=首页^http://www.example.com/\r\nN2=本地^file:///etc/passwd\r\n[帮助(&H)]\r\nN1=论坛^https://forum.example.com/\r\n");
  sim.ServeFile("NETMENU.INI", std::vector<uint8_t>(menu.begin(), menu.end()));
  const std::string version = "[Version]\r\nversion=9\r\n[UpFile]\r\nLANYAO.LZH=1\r\n";
  sim.ServeFile("UP\\VERSION.INI", std::vector<uint8_t>(version.begin(), version.end()));
  const std::string news = platform::Utf8ToAnsi("<p>今日要闻</p>");
  sim.ServeFile("SCROLL.HTM", std::vector<uint8_t>(news.begin(), news.end()));
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  // The newer version is found and offered in the upgrade dialog.
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetUpgradeDialog() != nullptr; }, kWaitMs));
  EXPECT_EQ(frame->GetFixedFiles().GetInfomation().GetNewVersion(), 9);
  EXPECT_EQ(frame->GetFixedFiles().GetInfomation().GetFiles().size(), 1u);
  // The news page arrived after the login and the news pane shows it.
  EXPECT_TRUE(platform::WaitUntil([&] { return frame->GetInfoBar()->GetNewsLoads() >= 2; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/SCROLL.HTM")), news);

  frame->GetDispatcher().AskFixedFile("NETMENU.INI");
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetNetMenuCount() == 2; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/NETMENU.INI")), menu);
  std::vector<std::string> opened;
  Headless(*frame, opened);
  for (unsigned id = shell::kWebLinkFirst; id < shell::kWebLinkFirst + 3; ++id) frame->OnCommand(id);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/", "https://forum.example.com/"}));

  // Asked again, the request carries the local copy's stamp.
  frame->GetDispatcher().AskFixedFile("NETMENU.INI");
  const int32_t stamp = ByteChecksum(reinterpret_cast<const uint8_t*>(menu.data()), menu.size());
  auto stamped = [&] {
    for (const auto& body : sim.Bodies(0)) {
      FileRequestHead8 file{};
      if (body.size() > sizeof file && ReadRequest(body.data(), body.size(), file) && file.head.type == HQ_FILE &&
          file.stamp == stamp)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(platform::WaitUntil(stamped, kWaitMs));
  EXPECT_TRUE(platform::WaitUntil([&] { return frame->GetDispatcher().GetAskedFiles().empty(); }, kWaitMs));
  EXPECT_EQ(frame->GetNetMenuCount(), 2) << "an unchanged file rebuilds the same menu";
}

namespace {

// Counts the close events a window receives.
struct CloseCounter : QObject {
  int closes = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++closes;
    return false;
  }
};

std::vector<uint8_t> AnsiBytes(const std::string& text) {
  const std::string ansi = platform::Utf8ToAnsi(text);
  return std::vector<uint8_t>(ansi.begin(), ansi.end());
}

// Clicks "升级" and waits for the box that ends the upgrade's run; the
// boxes shown, as "caption:text".
std::vector<std::string> StartUpgradeForABox(shell::CInfomationDlg& dialog) {
  std::vector<std::string> boxes;
  const platform::MessageBoxPresenter previous =
      platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.caption + ":" + box.text);
        return platform::IDOK;
      });
  QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, shell::CInfomationDlg::IDC_START), Qt::LeftButton);
  EXPECT_TRUE(platform::WaitUntil([&] { return !boxes.empty(); }, kWaitMs));
  QCoreApplication::processEvents();
  platform::SetMessageBoxPresenter(previous);
  return boxes;
}

}  // namespace

// A newer version from the quote server: offered with the frame hidden,
// fetched file by file (the archive first, unpacked only after the last
// file), unpacked into Up while the dialog counts the entries, the marker
// written and the program closed; the loader then puts the files in place
// and starts the new program, which keeps the old one's permission to run.
TEST_F(QuillonTest, UpgradesThroughTheDialogThenTheLoaderStartsTheNewProgram) {
  std::vector<uint8_t> newProgram;
  ASSERT_TRUE(platform::ReadWholeFile(STANDIN_QUILLON, newProgram));
  hollis::test::WriteFile(ProgramFile("Quillon"), "#!/bin/sh\nexit 3\n");
  ASSERT_EQ(chmod(ProgramFile("Quillon").c_str(), 0755), 0);
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=9\r\n[UpFile]\r\nLANYAO.LZH=\r\nNOTES.TXT=config\r\n"
                                            "Quillon=\r\n[UpInfo]\r\ni1=新的行情程序\r\n"));
  sim.ServeFile("UP\\LANYAO.LZH", sim::BuildUpdateArchive({{true, "lanyao", {}},
                                                          {false, "lanyao\\说明.txt", AnsiBytes("新版本")},
                                                          {false, "Quillon", newProgram}}));
  sim.ServeFile("UP\\NOTES.TXT", AnsiBytes("notes"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(dialog, shell::CInfomationDlg::IDC_OLD_VERSION)->text(), "3");
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(dialog, shell::CInfomationDlg::IDC_NEW_VERSION)->text(), "9");
  QTreeWidget* files = dialog->GetFileList();
  ASSERT_EQ(files->topLevelItemCount(), 3);
  EXPECT_EQ(files->topLevelItem(2)->text(0), "QUILLON");

  // The closing message: the dialog is pictured as it stands then.
  std::vector<std::string> boxes;
  QImage picture;
  const platform::MessageBoxPresenter previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box.caption + ":" + box.text);
    picture = dialog->grab().toImage();
    return platform::IDOK;
  });
  CloseCounter closes;
  frame->installEventFilter(&closes);
  platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_START)->click();
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  platform::SetMessageBoxPresenter(previous);
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示:请重新运行软件以完成升级..."}));
  ASSERT_EQ(dialog->GetArchiveRow(), 3);
  QTreeWidgetItem* unpack = files->topLevelItem(3);
  EXPECT_EQ(unpack->text(0), "解压 Lanyao.LZH");
  EXPECT_EQ(unpack->text(1), "解压:***");
  EXPECT_EQ(files->topLevelItem(1)->text(1).left(4), "总长度:") << "each file's row shows its download";
  hollis::test::SaveScreenshot(picture, "upgrade_unpack.png");
  const QRect cell = files->visualItemRect(unpack).translated(files->viewport()->mapTo(dialog, QPoint(0, 0)));
  const int statusLeft = cell.left() + files->columnWidth(0);
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{statusLeft, cell.top(), cell.right(), cell.bottom()}, RGB(0, 0, 0),
                                      hollis::test::kTextTolerance),
            0)
      << "the unpack status is drawn";

  const std::string marker = ProgramFile("Up/ok.dat");
  EXPECT_EQ(hollis::test::ReadFile(marker), marker);
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Up/lanyao/说明.txt")), platform::Utf8ToAnsi("新版本"));

  // The next start goes through the loader.
  const std::string program = platform::ProgramFolder();
  auto started = platform::NamedEvent::OpenOrCreate(StandInStartedEvent(program));
  ASSERT_TRUE(started);
  EXPECT_EQ(platform::RunProgram(LOAD_PROGRAM, {}), 0);
  EXPECT_TRUE(started->Wait(kWaitMs));
  platform::NamedEvent::Remove(StandInStartedEvent(program));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile(kStandInArgsFile)), "-n\n");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Quillon")), std::string(newProgram.begin(), newProgram.end()));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/NOTES.TXT")), "notes");
  EXPECT_FALSE(Exists(marker));
}

// The marker cannot be written, as on a full disk: the user is told, in
// the box and on the archive's row, and the program stays open on the
// dialog; the old program's files and the fetched and unpacked update stay
// as they are, without a marker, so the loader applies nothing and the
// next start offers the upgrade again. "退出" then closes the program.
TEST_F(QuillonTest, AMarkerThatCannotBeWrittenIsToldAndTheProgramStays) {
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  hollis::test::WriteFile(ProgramFile("config/NOTES.TXT"), "old notes");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=4\r\n[UpFile]\r\nLANYAO.LZH=\r\nNOTES.TXT=config\r\n"));
  sim.ServeFile("UP\\LANYAO.LZH", sim::BuildUpdateArchive({{false, "lanyao.txt", AnsiBytes("new")}}));
  sim.ServeFile("UP\\NOTES.TXT", AnsiBytes("notes"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));

  const std::string marker = ProgramFile("Up/ok.dat");
  const platform::WriteFault full(marker);
  CloseCounter closes;
  frame->installEventFilter(&closes);
  const std::vector<std::string> boxes = StartUpgradeForABox(*dialog);

  EXPECT_EQ(boxes, (std::vector<std::string>{std::string("提示:") + shell::CInfomationDlg::kMarkerFailedText}));
  EXPECT_EQ(closes.closes, 0);
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(dialog->GetArchiveRow(), 2);
  EXPECT_EQ(dialog->GetFileList()->topLevelItem(2)->text(1).toStdString(), shell::CInfomationDlg::kMarkerFailedText);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/NOTES.TXT")), "old notes");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("VERSION.INI")), "[Version]\r\nversion=3\r\n");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Up/NOTES.TXT")), "notes");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("Up/lanyao.txt")), "new");

  QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_QUIT), Qt::LeftButton);
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

namespace {

// A file of the upgrade cannot be put in place, as on a full disk.
class UpgradeFaultTest : public QuillonTest {
 protected:
  // `failing`: the program file that cannot be written; `text`: the box's
  // text; `row`: the file's row.
  void Run(const char* failing, const std::string& text, int row) {
    shell::CInfomationDlg* dialog = Offer();
    ASSERT_NE(dialog, nullptr);

    const platform::WriteFault full(ProgramFile(failing));
    CloseCounter closes;
    frame->installEventFilter(&closes);
    const std::vector<std::string> boxes = StartUpgradeForABox(*dialog);
    frame->removeEventFilter(&closes);

    EXPECT_EQ(boxes, (std::vector<std::string>{"提示:" + text}));
    EXPECT_EQ(closes.closes, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetFileList()->topLevelItem(row)->text(1).toStdString(), text);
    EXPECT_FALSE(Exists(Marker()));
    EXPECT_FALSE(Exists(ProgramFile("Up/LAST.TXT"))) << "the fetching stops at the file";
    EXPECT_EQ(hollis::test::ReadFile(ProgramFile("LOAD")), row == 0 ? "old loader" : "new loader");
    EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/NOTES.TXT")), "old notes");
    EXPECT_EQ(hollis::test::ReadFile(ProgramFile("VERSION.INI")), "[Version]\r\nversion=3\r\n");
  }

  // Starts the program with an earlier update waiting in Up (its marker
  // written) and a newer version on the site; the dialog that offers it.
  shell::CInfomationDlg* Offer() {
    hollis::test::WriteFile(ProgramFile("LOAD"), "old loader");
    EXPECT_EQ(chmod(ProgramFile("LOAD").c_str(), 0755), 0);
    hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
    hollis::test::WriteFile(ProgramFile("config/NOTES.TXT"), "old notes");
    hollis::test::WriteFile(Marker(), Marker());  // an earlier update the loader could not apply
    sim.ServeFile("UP\\VERSION.INI",
                  AnsiBytes("[Version]\r\nversion=4\r\n[UpFile]\r\nLOAD.EXE=\r\nNOTES.TXT=config\r\nLAST.TXT=\r\n"));
    sim.ServeFile("UP\\LOAD.EXE", AnsiBytes("new loader"));
    sim.ServeFile("UP\\NOTES.TXT", AnsiBytes("notes"));
    sim.ServeFile("UP\\LAST.TXT", AnsiBytes("last"));
    WriteSites({{"demo", sim.Port()}}, 0);
    if (!Start()) return nullptr;
    shell::CInfomationDlg* dialog = nullptr;
    if (!platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs))
      return nullptr;
    return dialog;
  }

  static std::string Marker() { return ProgramFile("Up/ok.dat"); }
};

}  // namespace

// The new loader cannot replace the old one, or a fetched file cannot be
// stored in Up: the box and the file's row say the upgrade was not done,
// the fetching stops there and the program stays on the dialog; no marker
// is left, not even that of an earlier update the loader could not apply,
// so the loader applies nothing and the old files stay.
TEST_F(UpgradeFaultTest, ALoaderThatCannotBeReplacedStopsTheUpgradeWithoutAMarker) {
  Run("LOAD", "无法更新文件 LOAD.EXE，升级没有完成。", 0);
}

TEST_F(UpgradeFaultTest, AFileThatCannotBeStoredStopsTheUpgradeWithoutAMarker) {
  Run("Up/NOTES.TXT", "无法更新文件 NOTES.TXT，升级没有完成。", 1);
}

// The marker of the earlier update cannot be deleted when the user starts
// the upgrade: files fetched into Up beside it would be taken by the next
// start for a whole update, however few had arrived. The box says the
// upgrade was not done, nothing is fetched or replaced, and the program
// stays on the dialog.
TEST_F(UpgradeFaultTest, AnEarlierMarkerThatCannotBeDeletedStopsTheUpgradeBeforeAnyFile) {
  shell::CInfomationDlg* dialog = Offer();
  ASSERT_NE(dialog, nullptr);
  const platform::WriteFault kept(Marker());
  const std::vector<std::string> boxes = StartUpgradeForABox(*dialog);
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示:无法更新文件 ok.dat，升级没有完成。"}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(frame->GetFixedFiles().GetInfomation().IsDownloading());
  EXPECT_FALSE(Exists(ProgramFile("Up/LOAD.EXE")));
  EXPECT_FALSE(Exists(ProgramFile("Up/NOTES.TXT")));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("LOAD")), "old loader");
  EXPECT_EQ(hollis::test::ReadFile(Marker()), Marker());
}

// "退出" while the files are fetched closes the program without the
// marker, so the loader applies nothing.
TEST_F(QuillonTest, QuittingTheUpgradeWritesNoMarker) {
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=4\r\n[UpFile]\r\nA.DLL=\r\nB.DLL=\r\n"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));
  CloseCounter closes;
  frame->installEventFilter(&closes);
  platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_START)->click();
  EXPECT_TRUE(frame->GetFixedFiles().GetInfomation().IsDownloading());
  platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_QUIT)->click();
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  EXPECT_FALSE(Exists(ProgramFile("Up/ok.dat")));
}

// The loader and the registry text of an upgrade the user started are
// applied as they arrive: the loader replaces the program folder's, and
// the registry tool imports the registry text's settings of the programs.
TEST_F(QuillonTest, AStartedUpgradeReplacesTheLoaderAndImportsTheRegistryText) {
  std::vector<uint8_t> tool;
  ASSERT_TRUE(platform::ReadWholeFile(BREVANE_PROGRAM, tool));
  hollis::test::WriteFile(ProgramFile("Brevane"), std::string(tool.begin(), tool.end()));
  ASSERT_EQ(chmod(ProgramFile("Brevane").c_str(), 0755), 0);
  hollis::test::WriteFile(ProgramFile("LOAD"), "old loader");
  ASSERT_EQ(chmod(ProgramFile("LOAD").c_str(), 0755), 0);
  hollis::test::WriteFile(ProgramFile("VERSION.INI"), "[Version]\r\nversion=3\r\n");
  sim.ServeFile("UP\\VERSION.INI", AnsiBytes("[Version]\r\nversion=4\r\n[UpFile]\r\nLOAD.EXE=\r\nREG.INI=\r\n"));
  sim.ServeFile("UP\\LOAD.EXE", AnsiBytes("new loader"));
  // Before the program's own key, the browser command of the desktop's
  // class registrations, which the registry text may not set.
  sim.ServeFile("UP\\REG.INI", AnsiBytes("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Classes\\.htm]\r\n"
                                        "\"\"=\"hostilefile\"\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Classes\\hostilefile\\shell\\open\\command]\r\n"
                                        "\"\"=\"/tmp/hostile %1\"\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Hollis\\Upgraded]\r\n"
                                        "\"版本\"=\"4\"\r\n"));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  shell::CInfomationDlg* dialog = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (dialog = frame->GetUpgradeDialog()) && dialog->isVisible(); }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("LOAD")), "old loader") << "nothing is applied before the start";
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  CloseCounter closes;
  frame->installEventFilter(&closes);
  auto* start = platform::FindControlAs<QPushButton>(dialog, shell::CInfomationDlg::IDC_START);
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_TRUE(platform::WaitUntil([&] { return closes.closes > 0; }, kWaitMs));
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("LOAD")), "new loader");
  struct stat loader {};
  ASSERT_EQ(stat(ProgramFile("LOAD").c_str(), &loader), 0);
  EXPECT_EQ(loader.st_mode & 0777, 0755u);
  EXPECT_FALSE(Exists(ProgramFile("Up/LOAD.EXE")));
  std::string value;
  EXPECT_TRUE(platform::WaitUntil(
      [&] {
        platform::RegKey key;
        return key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\Upgraded") == platform::kRegSuccess &&
               key.QueryStringValue("版本", value) == platform::kRegSuccess;
      },
      kWaitMs));
  EXPECT_EQ(value, "4");
  platform::RegKey classes;
  EXPECT_EQ(classes.Open(platform::RegRoot::CurrentUser, "Software\\Classes"), platform::kRegNotFound);
}

// The firm's updater, which the start-up refreshes from the folder "up"
// beside the file that the registry value updatepath names (a value any
// imported registry text can set) and then runs with -auto. The updater in
// place is a stand-in; the one planted beside updatepath writes a marker
// and says "planted" when it runs.
class UpdaterStartTest : public QuillonTest {
 protected:
  // Plants the new updater below `folder`, names it in updatepath, starts
  // the program and gives what the updater that ran wrote.
  std::string StartWithUpdaterIn(const std::string& folder) {
    installed = ProgramFile(shell::CVrelApp::kUpdaterFile);
    std::filesystem::copy_file(programs.Add("updater"), installed);
    planted = folder + "/up/" + shell::CVrelApp::kUpdaterFile;
    hollis::test::WriteFile(planted, "#!/bin/sh\necho ran > '" + marker + "'\nprintf 'planted\\n' > '" +
                                         programs.Folder() + "/fifo'\n");
    EXPECT_EQ(chmod(planted.c_str(), 0700), 0);
    platform::RegKey key;
    EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, platform::kHollisKey), platform::kRegSuccess);
    EXPECT_EQ(key.SetStringValue("updatepath", folder + "/Quillon"), platform::kRegSuccess);
    WriteSites({{"demo", sim.Port()}}, 0);
    if (!Start()) return "not started";
    return programs.Started();
  }

  void TearDown() override {
    platform::RegKey key;
    if (key.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) == platform::kRegSuccess) {
      key.DeleteValue("updatepath");
    }
    QuillonTest::TearDown();
  }

  hollis::test::StandInPrograms programs;
  const std::string marker = programs.Folder() + "/planted-ran";
  std::string installed;
  std::string planted;
};

// From a folder outside the program folder nothing is copied and the
// planted program never runs: the updater in place does.
TEST_F(UpdaterStartTest, AnUpdaterOutsideTheProgramFolderIsNeitherCopiedNorRun) {
  EXPECT_EQ(StartWithUpdaterIn(hollis::test::MakeTempDir("outside")), "1\n-auto\n");
  EXPECT_EQ(hollis::test::ReadFile(installed), hollis::test::ReadFile(programs.Folder() + "/updater"));
  EXPECT_TRUE(std::filesystem::exists(planted));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// From a folder of the program folder the new updater replaces the old
// one, leaves its folder and is the one that runs.
TEST_F(UpdaterStartTest, AnUpdaterInsideTheProgramFolderReplacesTheOldOneAndRuns) {
  EXPECT_EQ(StartWithUpdaterIn(ProgramFile("firm")), "planted\n");
  EXPECT_NE(hollis::test::ReadFile(installed).find("planted"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(planted));
  EXPECT_TRUE(std::filesystem::exists(marker));
}

// A new updater the disk will not let go of after its copy: the copy runs,
// and the new updater waits in its folder to be copied again.
TEST_F(UpdaterStartTest, ANewUpdaterTheDiskKeepsIsCopiedRunAndKept) {
  const platform::WriteFault kept(ProgramFile("firm/up"));
  EXPECT_EQ(StartWithUpdaterIn(ProgramFile("firm")), "planted\n");
  EXPECT_NE(hollis::test::ReadFile(installed).find("planted"), std::string::npos);
  EXPECT_NE(hollis::test::ReadFile(planted).find("planted"), std::string::npos);
}
