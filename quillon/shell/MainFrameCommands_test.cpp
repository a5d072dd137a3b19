// The frame's commands against the quote peer: the command table, the
// dialogs its commands open, the user lists, the alarms and the data
// download.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/Profile.h"
#include "platform/WholeFile.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/formutools/ChangeDlg.h"
#include "quillon/formutools/FormuLDlg.h"
#include "quillon/intraday/PricePanel.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/settings/ui/BlockPartOf.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/monitor/AlarmSetDialog.h"
#include "quillon/monitor/InfoBrowseView.h"
#include "quillon/monitor/ShowAlarmWnd.h"
#include "quillon/monitor/StockListDlg.h"
#include "quillon/selection/CwsjSelStkDlg.h"
#include "quillon/selection/FormuCndSelStkDlg.h"
#include "quillon/selection/FormuParamOptimizeDlg.h"
#include "quillon/shell/CommOptionDlg.h"
#include "quillon/shell/DataDownDlg.h"
#include "quillon/shell/DialogPrompt.h"
#include "quillon/shell/IndexStatusBar.h"
#include "quillon/shell/IndexStatusOptDlg.h"
#include "quillon/shell/ViewKinds.h"
#include "quillon/uikit/AboutDlg.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "quillon/monitor/StockPicker.h"
#include "quillon/quotes/FinanceTable.h"
#include "quillon/shell/ReplyDispatcher.h"
#include "testing/DemoMarket.h"
#include "testing/FileDialogDates.h"
#include "testing/FormuStoreFixture.h"
#include "testing/DetailReplies.h"
#include "testing/MainFrameFixture.h"
#include "testing/ObjectMouse.h"

using namespace frametest;

TEST_F(QuillonTest, BlockPartOfDialogReachesTheFrame) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->ShowBlockPartOf(Home()->GetStockTable().GetStocks().front());
  CBlockPartOf* dialog = frame->GetBlockPartOf();
  ASSERT_NE(dialog, nullptr);
  // On a real window system the dialog takes input once it is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  emit dialog->SelectTarget(2, 3, 4);
  EXPECT_EQ(frame->GetLastBlockTarget(), (std::vector<int>{2, 3, 4}));
  // 退出 closes the dialog, which is deleted (as the program's own loop
  // would do on its return) and forgotten by the frame.
  QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 2), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->GetBlockPartOf(), nullptr);
}

// The quote list's user-stock and block commands run the list dialog of
// their kind; a class made there shows in the home list's category.
TEST_F(QuillonTest, UserListCommandsRunTheListDialogAndShowTheCategoryAgain) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  std::vector<int> kinds;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* lists = dynamic_cast<monitor::CStockListDlg*>(&dialog);
    if (!lists) return static_cast<int>(QDialog::Rejected);
    kinds.push_back(lists->m_kind);
    lists->GetStockList()->setCurrentRow(0);
    lists->OnAdd();  // the first class, 自选股1, with the first stock
    lists->OnSave();
    return static_cast<int>(QDialog::Rejected);
  };
  ASSERT_TRUE(Home()->OnCommand(ID_QUOTE_BLOCK_SETTINGS));
  ASSERT_TRUE(Home()->OnCommand(ID_USER_STOCK_SETTINGS));
  EXPECT_EQ(kinds, (std::vector<int>{130, 131}));
  for (int kind : {130, 131}) {
    const MarketTable* category = frame->GetMarketDirectory().GetMarket(kind);
    ASSERT_NE(category, nullptr) << kind;
    ASSERT_EQ(category->GetClassCount(), 1) << kind;
    EXPECT_EQ(category->GetStockTableAt(0)->GetName(), "自选股1") << kind;
  }
}

// "监视栏属性": a stock found by its code in the picker and saved joins the
// first monitor-bar row.
TEST_F(QuillonTest, MonitorBarTakesAStockAddedThroughThePicker) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(1)->GetStocks()[4];
  const std::string name = platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof stock.name)));
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* picker = dynamic_cast<shell::CIndexStatusOptDlg*>(&dialog);
    EXPECT_NE(picker, nullptr);
    if (!picker) return static_cast<int>(QDialog::Rejected);
    picker->GetInput()->setText(QString::fromLatin1(stock.key.code, 6));
    emit picker->GetInput()->textEdited(picker->GetInput()->text());
    // The other market may hold the same code: the row of the first market.
    const std::string tail = "," + FormatMarketShortName(0);
    const std::vector<std::string>& rows = picker->GetPicker().GetRows();
    for (size_t row = 0; row < rows.size(); ++row)
      if (rows[row].rfind(std::string(stock.key.code, 6), 0) == 0 && rows[row].ends_with(tail))
        picker->GetStockList()->setCurrentRow(static_cast<int>(row));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &enter);
    picker->GetSaveButton()->click();
    return static_cast<int>(QDialog::Rejected);
  };
  const auto shown = [&] {
    for (const auto& entry : frame->GetIndexBar()->GetRows().GetEntries(0))
      if (entry.GetName() == name) return true;
    return false;
  };
  EXPECT_FALSE(shown());
  frame->OnCommand(ID_MONITOR_BAR_OPTIONS);
  EXPECT_TRUE(shown());
}

// The quote list's "历史分析" and "分时图" set the analysis the selected
// stock opens in, whichever was shown last.
TEST_F(QuillonTest, QuoteListAnalysisCommandsChooseTheAnalysis) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  struct Case {
    unsigned id;
    bool technical;
  };
  for (const Case c : {Case{ID_HISTORY, true}, Case{ID_INTRADAY, false}, Case{ID_HISTORY, true}}) {
    Home()->Activate();
    ASSERT_TRUE(frame->OnCommand(c.id));
    CBaseView* view = frame->GetActiveView();
    ASSERT_NE(view, Home()) << c.id;
    EXPECT_EQ(shell::IsTechnicalKind(view->GetPageMain()), c.technical) << c.id;
    EXPECT_EQ(frame->GetAnalysisMode(), c.technical ? 1 : 0) << c.id;
  }
}

// On a store without the installation's formula groups, the manager opened
// with its key lists formulas on every tab, and "新建" in a group adds one.
TEST_F(QuillonTest, FormulaManagerKeyShowsEveryTabsFormulasAndNewAddsOne) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  std::vector<std::string> opened;
  Headless(*frame, opened);
  frame->show();
  platform::ScriptedMessageBoxes boxes;
  std::vector<int> formulasByTab;
  std::string added;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* manager = qobject_cast<Formuate::CFormuLDlg*>(&dialog);
    if (!manager) return static_cast<int>(QDialog::Rejected);
    manager->show();
    if (!QTest::qWaitForWindowExposed(manager)) return static_cast<int>(QDialog::Rejected);
    QTabBar* tabs = manager->GetTabs();
    QTreeWidget* tree = manager->GetTree();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
      int formulas = 0;
      for (int g = 0; g < tree->topLevelItemCount(); ++g) formulas += tree->topLevelItem(g)->childCount();
      formulasByTab.push_back(formulas);
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QTreeWidgetItem* group = tree->topLevelItem(0);
    if (!group) return static_cast<int>(QDialog::Rejected);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group).center());
    formutest::WhenModal<Formuate::CChangeDlg>([](Formuate::CChangeDlg& edit) {
      auto* name = platform::FindControlAs<QLineEdit>(&edit, Formuate::CChangeDlg::IDC_NAME);
      QTest::keyClicks(name, QStringLiteral("MYIND"));
      QTest::keyClicks(edit.GetSourceEdit(), QStringLiteral("A=CLOSE;"));
      for (QPushButton* button : edit.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("确认")) QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(platform::FindControlAs<QPushButton>(manager, Formuate::CFormuLDlg::IDC_NEW), Qt::LeftButton);
    // The tree is built anew after the insertion.
    QTreeWidgetItem* first = tree->topLevelItem(0);
    for (int f = 0; first && f < first->childCount(); ++f) added += first->child(f)->text(0).toStdString() + " ";
    return static_cast<int>(QDialog::Rejected);
  };
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(formulasByTab.size(), 4u);
  for (int count : formulasByTab) EXPECT_GT(count, 0);
  EXPECT_NE(added.find("MYIND"), std::string::npos) << added;
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
}

// A formula deleted in the manager, opened with its key, leaves the
// keyboard wizard's rows when the manager closes.
TEST_F(QuillonTest, TheWizardsFormulaRowsFollowTheFormulaManager) {
  platform::RegKey groups;
  groups.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\formuGroup\\技术指标");
  ASSERT_EQ(groups.SetStringValue("1", "趋向指标"), platform::kRegSuccess);
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  std::vector<std::string> opened;
  Headless(*frame, opened);
  frame->show();
  const std::vector<std::string> before = frame->GetWizardFormulaRows();
  ASSERT_FALSE(before.empty());
  auto wizardHas = [&](const std::string& row) {
    const std::vector<std::string>& rows = frame->GetKeyDlg().GetRows().GetRows();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  bool managerRan = false;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    auto* manager = qobject_cast<Formuate::CFormuLDlg*>(&dialog);
    if (!manager) return static_cast<int>(QDialog::Rejected);
    managerRan = true;
    manager->show();
    if (!QTest::qWaitForWindowExposed(manager)) return static_cast<int>(QDialog::Rejected);
    QTreeWidget* tree = manager->GetTree();
    tree->expandAll();
    QTreeWidgetItem* formula = nullptr;
    for (int g = 0; g < tree->topLevelItemCount() && !formula; ++g)
      if (tree->topLevelItem(g)->childCount() > 0) formula = tree->topLevelItem(g)->child(0);
    if (!formula) return static_cast<int>(QDialog::Rejected);
    tree->scrollToItem(formula);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(formula).center());
    auto* remove = platform::FindControlAs<QPushButton>(manager, Formuate::CFormuLDlg::IDC_DELETE);
    if (remove) QTest::mouseClick(remove, Qt::LeftButton);
    return static_cast<int>(QDialog::Rejected);
  };
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(managerRan);
  const std::vector<std::string> after = frame->GetWizardFormulaRows();
  ASSERT_EQ(after.size() + 1, before.size());
  std::string deleted;
  for (const std::string& row : before)
    if (std::find(after.begin(), after.end(), row) == after.end()) deleted = row;
  EXPECT_FALSE(wizardHas(deleted)) << deleted;
  EXPECT_TRUE(wizardHas(after.front()));
}

// Ctrl+Alt+P asks where to save the picture, naming the file type in
// Chinese as every other text of the program, and writing the times of the
// files it lists the Chinese way, not in the desktop's language.
TEST_F(QuillonTest, SavePictureNamesItsFileTypeAndFileTimesInChinese) {
  hollis::test::ChineseLocale chinese;
  QStringList filters;
  hollis::test::DatedFileDialogWatch watch(QStringLiteral("旧图.bmp"),
                                           [&](QFileDialog& dialog) { filters = dialog.nameFilters(); });
  ASSERT_TRUE(watch.Made());
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(filters, QStringList{QString::fromUtf8("位图文件 (*.bmp)")});
  EXPECT_EQ(watch.shown.toStdString(), "2026/12/9 09:30");
}

// The program started on the demo site with the hooks answering for the
// user, for the commands of the frame's table one at a time.
class QuillonCommandTest : public QuillonTest {
 protected:
  void SetUp() override {
    QuillonTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartOnDemoSite());
    Headless(*frame, opened);
  }

  std::vector<std::string> opened;
};

// 退出系统 on a disk that does not take config.ini says that the switch of
// the information markers was not stored, and leaves config.ini whole.
TEST_F(QuillonCommandTest, QuitSaysWhenTheTipsSwitchIsNotStored) {
  // The frame started with the switch on; the file now says off, so the
  // quit has something to write.
  ASSERT_TRUE(platform::WritePrivateProfileString("INFOTIPS", "SHOWINFOTIPS", "0", ProgramFile("config/config.ini")));
  const std::string before = hollis::test::ReadFile(ProgramFile("config/config.ini"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  platform::ScriptedMessageBoxes boxes;
  const platform::WriteFault full(ProgramFile("config"));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "系统", "退出系统"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->isVisible(); }, kWaitMs));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "信息地雷显示设置无法保存到config.ini。");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/config.ini")), before);
}

// The frame carries every command of its table, each run once with every
// dialog and question cancelled: only the help and the feedback mail open
// a page. A number no one has is not carried.
TEST_F(QuillonCommandTest, EveryCommandOfTheTableIsCarried) {
  platform::RegKey settings;
  settings.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  ASSERT_EQ(settings.SetStringValue("FeedbackMail", "help@example.com"), platform::kRegSuccess);
  ASSERT_EQ(settings.SetStringValue("ForumPage", "javascript:alert(1)"), platform::kRegSuccess);
  hollis::test::WriteFile(ProgramFile("Quillhelp.chm"), "help");
  // The trading client is missing (交易 comes first).
  platform::ScriptedMessageBoxes boxes({platform::IDOK, platform::IDCANCEL, platform::IDCANCEL});
  for (unsigned id : frame->GetFrameCommands()) {
    if (id == ID_APP_EXIT || id == ID_DISCONNECT) continue;  // closing ends the program; disconnecting has its test
    EXPECT_TRUE(frame->OnCommand(id)) << id;
  }
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(boxes.Shown().size(), 3u) << "the missing trading client, the download and restore questions";
  EXPECT_FALSE(frame->OnCommand(60000)) << "no one has this command";
}

// The modeless selection tools are made once and shown again while their
// windows are open; a closed tool is forgotten.
TEST_F(QuillonCommandTest, TheSelectionToolsAreMadeOnceAndForgottenWhenClosed) {
  const std::vector<unsigned> commands{ID_CONDITION_SELECT, ID_BASIC_SELECT, ID_TRADE_SYSTEM_OPTIMIZE};
  for (unsigned id : commands) ASSERT_TRUE(frame->OnCommand(id)) << id;
  selection::CSelectionTools& tools = frame->GetSelectionTools();
  const std::vector<QDialog*> toolWindows{tools.GetConditionSelection(), tools.GetFinanceSelection(),
                                          tools.GetParamOptimize()};
  for (QDialog* tool : toolWindows) ASSERT_NE(tool, nullptr);
  for (unsigned id : commands) frame->OnCommand(id);
  EXPECT_EQ(toolWindows, (std::vector<QDialog*>{tools.GetConditionSelection(), tools.GetFinanceSelection(),
                                                tools.GetParamOptimize()}));
  EXPECT_TRUE(toolWindows[0]->isVisible());
  toolWindows[1]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tools.GetFinanceSelection(), nullptr);
}

// The scheme chooser is made once and shown again while it is open.
TEST_F(QuillonCommandTest, TheSchemeChooserIsMadeOnceAndShownAgain) {
  ASSERT_TRUE(frame->OnCommand(ID_STYLE));
  CStyleDlg* style = frame->GetStyleDialog();
  ASSERT_NE(style, nullptr);
  frame->OnCommand(ID_STYLE);
  EXPECT_EQ(frame->GetStyleDialog(), style);
  EXPECT_TRUE(style->isVisible());
}

// 帮助 → 系统帮助 and 建议反馈 from the menu bar open the help file and a
// mail to the feedback address, or say why they cannot: no help file, no
// feedback address, no mail program (the address is shown instead). A
// forum page that is not a web page is not opened.
TEST_F(QuillonCommandTest, HelpAndFeedbackOpenTheirPagesOrSayWhyNot) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  bool mailProgram = false;
  frame->GetDesktopHooksToSet().openDocument = [&](const std::string& address) {
    if (address.rfind("mailto:", 0) == 0 && !mailProgram) return false;
    opened.push_back(address);
    return true;
  };
  platform::ScriptedMessageBoxes boxes;
  const auto lastBox = [&] { return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text; };
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "帮助", "系统帮助"));
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 1; }, kWaitMs));
  EXPECT_EQ(lastBox(), "找不到帮助文件Quillhelp.chm，请重新安装软件。");
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "帮助", "建议反馈"));
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 2; }, kWaitMs));
  EXPECT_EQ(lastBox(), "没有设置反馈邮件地址，请与证券公司联系。");
  EXPECT_TRUE(opened.empty());

  hollis::test::WriteFile(ProgramFile("Quillhelp.chm"), "help");
  platform::RegKey settings;
  settings.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  ASSERT_EQ(settings.SetStringValue("FeedbackMail", "help@example.com"), platform::kRegSuccess);
  ASSERT_EQ(settings.SetStringValue("ForumPage", "javascript:alert(1)"), platform::kRegSuccess);
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "帮助", "系统帮助"));
  ASSERT_TRUE(platform::WaitUntil([&] { return opened.size() == 1; }, kWaitMs));
  EXPECT_EQ(opened[0], ProgramFile("Quillhelp.chm"));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "帮助", "建议反馈"));
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 3; }, kWaitMs));
  EXPECT_EQ(lastBox(), "没有找到邮件程序，请将建议和错误报告发送到:\nhelp@example.com");
  mailProgram = true;
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "帮助", "建议反馈"));
  ASSERT_TRUE(platform::WaitUntil([&] { return opened.size() == 2; }, kWaitMs));
  EXPECT_EQ(opened[1].rfind("mailto:help@example.com?subject=", 0), 0u);
  EXPECT_TRUE(frame->OnCommand(ID_FORUM));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(boxes.Shown().size(), 3u);
}

// Cancelled, the setup download stays put and the restore of the defaults
// does not start.
TEST_F(QuillonCommandTest, CancelledDownloadAndRestoreQuestionsChangeNothing) {
  platform::RegKey settings;
  settings.Create(platform::RegRoot::CurrentUser, "Software\\Hollis");
  ASSERT_EQ(settings.SetStringValue("SetupAddress", "https://setup.example.com/"), platform::kRegSuccess);
  platform::ScriptedMessageBoxes boxes({platform::IDCANCEL, platform::IDCANCEL});
  EXPECT_TRUE(frame->OnCommand(ID_DOWNLOAD_SETUP));
  EXPECT_TRUE(frame->OnCommand(ID_RESTORE_DEFAULTS));
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(frame->IsRestoringDefaults());
}

TEST_F(QuillonCommandTest, FullScreenGoesInAndOut) {
  frame->OnCommand(ID_FULL_SCREEN);
  EXPECT_TRUE(frame->IsFullScreen());
  frame->OnCommand(ID_FULL_SCREEN);
  EXPECT_FALSE(frame->IsFullScreen());
}

// The urgent notices open the information browser on their category; a
// notice command reuses it and turns it to its own category.
TEST_F(QuillonCommandTest, TheUrgentNoticesOpenTheBrowserThatANoticeReuses) {
  ASSERT_TRUE(frame->OnCommand(ID_URGENT_NOTICE));
  frame->OnCommand(shell::kNoticeFirst + 4);
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), kInfoBrowseView);
  EXPECT_EQ(frame->GetActiveView()->GetPageSub(), 4);
}

// The market range selects the class in the quote list; the menus of the
// markets and notices were built from the directory.
TEST_F(QuillonCommandTest, TheMarketCommandsAndMenusFollowTheDirectory) {
  frame->OnCommand(shell::kMarketClassFirst + 1);
  EXPECT_EQ(Home()->GetStockTable().GetStocks().front().key.classCode,
            frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(1)->GetClassCode());
  ASSERT_NE(frame->FindMenu("报价"), nullptr);
  EXPECT_EQ(frame->FindMenu("报价")->actions().size(), frame->GetMarketDirectory().GetMarketCount());
  ASSERT_NE(frame->FindMenu("公告"), nullptr);
}

// Ctrl+Tab in a view is swallowed; Tab alone is not.
TEST_F(QuillonCommandTest, CtrlTabInAViewIsSwallowed) {
  QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_TRUE(frame->eventFilter(Home(), &ctrlTab));
  EXPECT_FALSE(frame->eventFilter(Home(), &tab));
}

TEST_F(QuillonCommandTest, DisconnectClosesTheLink) {
  ASSERT_TRUE(frame->GetLink().IsConnected());
  EXPECT_TRUE(frame->OnCommand(ID_DISCONNECT));
  EXPECT_FALSE(frame->GetLink().IsConnected());
}

// A broadcast reaching the frame's dispatcher shows in the prompt; the
// about and options commands open their dialogs over the program's files
// and site list.
TEST_F(QuillonTest, BroadcastAboutAndOptionsReachTheirDialogs) {
  WriteSites({{"demo", sim.Port()}}, 0);
  hollis::test::WriteFile(ProgramFile("version.ini"), "[Version]\nversion=20100105\n");
  ASSERT_TRUE(Start());
  std::vector<std::string> opened;
  Headless(*frame, opened);

  const std::string message = platform::Utf8ToAnsi("详见 http://news.example/a");
  std::vector<uint8_t> reply(109 + message.size(), 0);
  WriteAt(reply.data(), kPacketTypeOffset, uint16_t{HQ_BROADCAST});
  const std::string line1 = platform::Utf8ToAnsi("即时播报"), line2 = platform::Utf8ToAnsi("收盘提示");
  std::copy(line1.begin(), line1.end(), reply.begin() + 4);
  std::copy(line2.begin(), line2.end(), reply.begin() + 36);
  WriteAt(reply.data(), 105, static_cast<int32_t>(message.size()));
  std::copy(message.begin(), message.end(), reply.begin() + 109);
  frame->GetDispatcher().OnResponse(reply.data(), reply.size(), 0);
  shell::CDialogPrompt* prompt = frame->GetPrompt();
  ASSERT_TRUE(prompt->isVisible());
  EXPECT_EQ(platform::FindControlAs<QLabel>(prompt, shell::CDialogPrompt::IDC_LINE1)->text().toStdString(), "即时播报");
  EXPECT_EQ(platform::FindControlAs<QLabel>(prompt, shell::CDialogPrompt::IDC_LINE2)->text().toStdString(), "收盘提示");
  EXPECT_EQ(prompt->frameGeometry().bottomRight(), frame->frameGeometry().bottomRight());
  prompt->OnLinkClicked(QUrl("#0"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://news.example/a"});

  std::vector<std::string> shown;
  frame->GetDesktopHooksToSet().runDialog = [&](QDialog& dialog) {
    if (auto* about = qobject_cast<CAboutDlg*>(&dialog))
      shown.push_back(platform::FindControlAs<QLabel>(about, CAboutDlg::IDC_VERSION)->text().toStdString());
    if (auto* options = qobject_cast<shell::CCommOptionDlg*>(&dialog))
      shown.push_back(platform::FindControlAs<QComboBox>(options, shell::CCommOptionDlg::IDC_SITES)->itemText(0).toStdString());
    return static_cast<int>(QDialog::Rejected);
  };
  frame->OnCommand(ID_APP_ABOUT);
  frame->OnCommand(ID_COMM_OPTIONS);
  EXPECT_EQ(shown, (std::vector<std::string>{"20100105 (" + std::to_string(shell::kProgramVersion) + ")",
                                             "[demo]127.0.0.1:" + std::to_string(sim.Port())}));
}

TEST_F(QuillonTest, RestoreDefaultsKeepsTheUserBlocksAndAsksForARestart) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  hollis::test::WriteFile(ProgramFile("config/formu.dat"), "changed");
  hollis::test::WriteFile(ProgramFile("config/tech.ini"), "[x]\r\n");
  hollis::test::WriteFile(ProgramFile("config/UserDef.ini"), "[mine]\r\nkey_temp=0,600000;\r\n");
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  frame->OnCommand(ID_RESTORE_DEFAULTS);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].caption, "警告");
  EXPECT_EQ(boxes.Shown()[1].text, "请重新运行程序");
  EXPECT_NE(hollis::test::ReadFile(ProgramFile("config/formu.dat")), "changed");
  EXPECT_FALSE(Exists(ProgramFile("config/tech.ini")));
  EXPECT_TRUE(Exists(ProgramFile("config/UserDef.ini")));
  frame->close();
  EXPECT_FALSE(Exists(ProgramFile("config/config.ini"))) << "closing writes no settings back";
}

// 恢复系统默认设置 on a disk that keeps one of the files it deletes: the
// others go and the user is still asked to restart, as a failed deletion
// is passed over; the file kept holds what it held.
TEST_F(QuillonTest, RestoreDefaultsPassesOverAFileTheDiskKeeps) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  hollis::test::WriteFile(ProgramFile("config/tech.ini"), "[kept]\r\n");
  hollis::test::WriteFile(ProgramFile("config/Table.ini"), "[x]\r\n");
  const platform::WriteFault kept(ProgramFile("config/tech.ini"));
  platform::ScriptedMessageBoxes boxes({platform::IDOK, platform::IDOK});
  ASSERT_TRUE(ChooseFromMenuBar(*frame, QStringLiteral("系统"), QStringLiteral("恢复系统默认设置")));
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 2; }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].caption, "警告");
  EXPECT_EQ(boxes.Shown()[1].text, "请重新运行程序");
  EXPECT_EQ(hollis::test::ReadFile(ProgramFile("config/tech.ini")), "[kept]\r\n");
  EXPECT_FALSE(Exists(ProgramFile("config/Table.ini")));
}

namespace {

// The batch download through the frame's request path: the dialog of the
// data-download command with its date range on the demo market's last
// days.
shell::CDataDownDlg* OpenDataDownload(shell::CMainFrame& frame, const std::vector<StockEntry31>& stocks) {
  frame.OnCommand(ID_DATA_DOWNLOAD);
  shell::CDataDownDlg* dialog = frame.GetDataDownDialog();
  if (!dialog) return nullptr;
  std::vector<std::string> rows;
  for (const StockEntry31& stock : stocks) rows.push_back(shell::CDataDownload::StockRowText(stock));
  dialog->AddStocks(rows);
  platform::FindControlAs<QDateEdit>(dialog, 1106)->setDate(QDate(2009, 12, 1));
  platform::FindControlAs<QDateEdit>(dialog, 1107)->setDate(QDate(2009, 12, 18));
  platform::FindControlAs<QCheckBox>(dialog, 1045)->setChecked(true);
  return dialog;
}

std::vector<StockEntry31> AShares(const MarketDirectory& directory, size_t count) {
  std::vector<StockEntry31> stocks;
  for (int market : {0, 1}) {
    const StockTable* table = directory.GetStockTable(market, 1);
    if (!table) continue;
    for (const StockEntry31& stock : table->GetStocks())
      if (stocks.size() < count) stocks.push_back(stock);
  }
  return stocks;
}

// Day bars of the range, in time order, one a day.
bool IsWholeDayFile(const std::vector<KLineBar>& bars) {
  for (size_t i = 0; i < bars.size(); ++i) {
    if (bars[i].time < 20091201 || bars[i].time > 20091218) return false;
    if (i > 0 && bars[i].time <= bars[i - 1].time) return false;
  }
  return true;
}

}  // namespace

TEST_F(QuillonTest, DataDownloadStoresTheDayBarsOfDemoStocks) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 3);
  ASSERT_EQ(stocks.size(), 3u);
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, 1109)->text().toStdString(), "股票总数: 3");
  dialog->OnStartStop();
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().IsFinished(); }, kWaitMs));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 -- 下载完成");
  for (const StockEntry31& stock : stocks) {
    const std::vector<KLineBar> bars = ReadKLineFile(platform::ProgramFolder(), stock.key, 1);
    EXPECT_GE(bars.size(), 13u) << "the weekdays from December 1st on";
    EXPECT_TRUE(IsWholeDayFile(bars));
  }
  // Closing forgets the dialog; the command makes a new one.
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->GetDataDownDialog(), nullptr);
}

// On a disk that takes no more: the bars of a stock that cannot be written
// are named when the run ends, the run never says 下载完成, and the stocks
// whose files could be written are stored whole.
TEST_F(QuillonTest, DataDownloadNamesTheStocksItCouldNotStore) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 3);
  ASSERT_EQ(stocks.size(), 3u);
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  platform::ScriptedMessageBoxes boxes;
  {
    const platform::WriteFault full(
        platform::ResolvePath(KLineFilePath(platform::ProgramFolder(), stocks[0].key, kPeriodDay)));
    QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 1103), Qt::LeftButton);
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().IsFinished(); }, kWaitMs));
  }
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 -- 数据未能全部保存");
  EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1105)->GetText().rfind("1只股票的数据无法保存", 0), 0u);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "以下股票的数据无法保存到磁盘(磁盘已满或不能写入):\n" +
                                       shell::CDataDownload::StockRowText(stocks[0]) + ": 日线");
  EXPECT_TRUE(ReadKLineFile(platform::ProgramFolder(), stocks[0].key, kPeriodDay).empty());
  for (size_t i = 1; i < stocks.size(); ++i) {
    const std::vector<KLineBar> bars = ReadKLineFile(platform::ProgramFolder(), stocks[i].key, kPeriodDay);
    EXPECT_GE(bars.size(), 13u);
    EXPECT_TRUE(IsWholeDayFile(bars));
  }
}

// A click on a check box of the dialog, where its box is drawn.
void ClickCheckBox(QWidget* dialog, int id) {
  auto* box = platform::FindControlAs<QCheckBox>(dialog, id);
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// On a data folder that refuses every write: today's minutes and trades go
// to the market's slot files, the ex-rights data, company data and
// information items of each stock, the exchange's announcements, today's
// tips and urgent notices to the frame's store, which keeps none of them;
// the run says so and names what of each stock was not kept, then the
// announcements by their row, the tips and the notices. An ex-rights file
// and the information files stored before stay as they were.
TEST_F(QuillonTest, DataDownloadNamesTheMinutesTradesExRightsCompanyDataAndInformationItCouldNotStore) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::string program = platform::ProgramFolder();
  // Company data and the information steps are asked only of a known
  // information vendor.
  ASSERT_TRUE(platform::WaitUntil([&] { return !LoadInfoVendorFile(program).empty(); }, kWaitMs));
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 2);
  ASSERT_EQ(stocks.size(), 2u);
  // Trades that come while a market's trace.dat is still being made are
  // held for it, so the refusing disk is met only once the file is there.
  for (const StockEntry31& stock : stocks) {
    const std::string trace = MarketDataFilePath(program, stock.key.market, kTraceFileName);
    ASSERT_TRUE(platform::WaitUntil([&] { return std::filesystem::exists(trace); }, kWaitMs));
  }
  const std::string oldExRights = CQExFilePath(program, stocks[0].key);
  std::vector<uint8_t> oldBytes(18, 0);
  WriteAt(oldBytes.data(), 0, uint32_t{0x07120001});
  ASSERT_TRUE(platform::CreateFolders(oldExRights.substr(0, oldExRights.rfind('/'))));
  ASSERT_TRUE(platform::WriteFileAtomically(oldExRights, oldBytes.data(), oldBytes.size()));
  // What the announcements', tips' and notices' files held before, or that
  // they were missing.
  const int vendor = GetDefaultInfoVendor(program);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> oldInformation;
  const StockKey firstExchange{frame->GetMarketDirectory().GetExchangeMarkets().at(0)->GetMarketId(), 0, {}};
  for (const auto& [kind, key] : {std::pair{4, firstExchange}, std::pair{2, StockKey{}}, std::pair{5, StockKey{}}}) {
    for (const std::string& path : {InfoIndexPath(program, kind, vendor, key), InfoTextPath(program, kind, vendor, key)}) {
      std::vector<uint8_t> bytes;
      platform::ReadWholeFile(path, bytes);
      oldInformation.emplace_back(path, bytes);
    }
  }
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const int ticked[] = {1042, 1043, 1048, 1046, 1049, 1051, 1052};
  ClickCheckBox(dialog, 1045);  // the day bars off
  for (int id : ticked) ClickCheckBox(dialog, id);
  ASSERT_FALSE(platform::FindControlAs<QCheckBox>(dialog, 1045)->isChecked());
  for (int id : ticked) ASSERT_TRUE(platform::FindControlAs<QCheckBox>(dialog, id)->isChecked()) << id;
  // The first exchange's announcements: its row chosen, then ticked by the space bar.
  auto* markets = platform::FindControlAs<QListWidget>(dialog, 1111);
  ASSERT_GT(markets->count(), 0);
  QTest::mouseClick(markets->viewport(), Qt::LeftButton, {}, markets->visualItemRect(markets->item(0)).center());
  QTest::keyClick(markets, Qt::Key_Space);
  ASSERT_EQ(markets->item(0)->checkState(), Qt::Checked);
  platform::ScriptedMessageBoxes boxes;
  {
    const platform::WriteFault refused(DataFolderPath(program));
    QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 1103), Qt::LeftButton);
    ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().IsFinished(); }, 4 * kWaitMs));
  }
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 -- 数据未能全部保存");
  EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1105)->GetText().rfind("2只股票的数据及信息无法保存", 0),
            0u);
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  std::string expected = "以下数据无法保存到磁盘(磁盘已满或不能写入):";
  for (const StockEntry31& stock : stocks) {
    expected += "\n" + shell::CDataDownload::StockRowText(stock) + ": 分时明细、成交明细、信息地雷、个股资料、除权数据";
  }
  EXPECT_EQ(boxes.Shown()[0].text, expected + "\n" + markets->item(0)->text().toStdString() + "\n今日提示\n紧急通知");
  std::vector<uint8_t> kept;
  ASSERT_TRUE(platform::ReadWholeFile(oldExRights, kept));
  EXPECT_EQ(kept, oldBytes);
  EXPECT_FALSE(std::filesystem::exists(CQExFilePath(program, stocks[1].key)));
  for (const StockEntry31& stock : stocks) {
    for (int kind : {1, 3}) EXPECT_FALSE(std::filesystem::exists(InfoIndexPath(program, kind, vendor, stock.key))) << kind;
  }
  for (const auto& [path, bytes] : oldInformation) {
    std::vector<uint8_t> now;
    platform::ReadWholeFile(path, now);
    EXPECT_EQ(now, bytes) << path;
  }
}

// Whether the stock's slot of its market's trace.dat holds a whole day of
// trades: its own key, and the demo's one trade a minute from the first
// minute on.
bool HoldsTheDaysTrades(const MarketDirectory& directory, const StockKey& key) {
  std::vector<uint8_t> file;
  platform::ReadWholeFile(MarketDataFilePath(platform::ProgramFolder(), key.market, kTraceFileName), file);
  const int slot = directory.GetStockIndex(key);
  if (slot < 0 || file.size() < (static_cast<size_t>(slot) + 1) * kTraceSlotSize) return false;
  const uint8_t* image = file.data() + static_cast<size_t>(slot) * kTraceSlotSize;
  const SeriesReplyHead head = ReadAt<SeriesReplyHead>(image, 0);
  if (head.type != HQ_TRACE || !StockKey::IsEqual(head.key, key) || head.count <= 0 || head.count > kMaxTraceTicks) {
    return false;
  }
  for (int i = 0; i < head.count; ++i) {
    const size_t at = sizeof head + static_cast<size_t>(i) * sizeof(TickRecord26);
    if (ReadAt<TickRecord26>(image, at).minute != i) return false;
  }
  return true;
}

// A download of today's trades started at once after the market images of
// a first start, while the trace-file worker still makes each market's
// trace.dat: it ends as 下载完成 without a box, and every stock's trades
// are on disk once the files are in place.
TEST_F(QuillonTest, DataDownloadRightAfterTheMarketImagesKeepsEveryTrade) {
  ASSERT_TRUE(StartOnDemoSite());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 3);
  ASSERT_EQ(stocks.size(), 3u);
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  ClickCheckBox(dialog, 1045);  // the day bars off
  ClickCheckBox(dialog, 1043);  // today's trades on
  ASSERT_TRUE(platform::FindControlAs<QCheckBox>(dialog, 1043)->isChecked());
  platform::ScriptedMessageBoxes boxes;
  QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 1103), Qt::LeftButton);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().IsFinished(); }, kWaitMs));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 -- 下载完成");
  const MarketDirectory& directory = frame->GetMarketDirectory();
  for (const StockEntry31& stock : stocks) {
    EXPECT_TRUE(platform::WaitUntil([&] { return HoldsTheDaysTrades(directory, stock.key); }, kWaitMs))
        << shell::CDataDownload::StockRowText(stock);
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

// A click on a selection dialog's run button; true once the run ended
// with at most one box said.
bool RunSelection(selection::CSelStkDlgBase& dialog, const platform::ScriptedMessageBoxes& boxes) {
  QTest::mouseClick(platform::FindControl(&dialog, 1), Qt::LeftButton);
  return platform::WaitUntil([&] { return !dialog.IsRunning(); }, kWaitMs) && boxes.Shown().size() <= 1;
}

std::vector<std::string> SelectedLines(const selection::CSelStkDlgBase& dialog) {
  return selection::ListLines(platform::FindControlAs<QListWidget>(&dialog, selection::CSelStkDlgBase::IDC_RESULTS));
}

// On a market dated today: the condition selection's default days hold no
// bars until the data download fetches them, and says so; once the
// download has fetched those days a plain condition finds stocks.
TEST_F(QuillonTest, AfterTheDataDownloadOfItsDaysAConditionFindsStocks) {
  QDate day = QDate::currentDate();  // the last weekday up to today
  while (day.dayOfWeek() > 5) day = day.addDays(-1);
  sim.Stop();
  sim.ServeDemo(DemoMarket::kDefaultSeed, day.year() * 10000 + day.month() * 100 + day.day());
  ASSERT_TRUE(sim.Start());
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 30);
  std::vector<std::string> lines;
  for (const StockEntry31& stock : stocks) lines.push_back(monitor::StockPicker::ChosenLine(stock));

  ASSERT_TRUE(frame->OnCommand(ID_CONDITION_SELECT));
  auto* selection = frame->GetSelectionTools().GetConditionSelection();
  ASSERT_NE(selection, nullptr);
  selection->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(selection));
  auto* formula = platform::FindControlAs<QComboBox>(selection, selection::CFormuCndSelStkDlg::IDC_FORMULA);
  formula->setCurrentIndex(formula->findText("C109,", Qt::MatchStartsWith));
  QTest::mouseClick(platform::FindControlAs<QPushButton>(selection, selection::CSelStkDlgBase::IDC_ADD_CONDITION),
                    Qt::LeftButton);
  selection->AddStocks(lines);
  const auto run = [&](platform::ScriptedMessageBoxes& boxes) { return RunSelection(*selection, boxes); };
  const auto results = [&] { return static_cast<int>(SelectedLines(*selection).size()); };
  {
    platform::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(run(boxes));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.rfind(std::to_string(stocks.size()) + "只股票在", 0), 0u) << boxes.Shown()[0].text;
    EXPECT_EQ(results(), 0);
  }

  // The download of the day bars from the selection's first day on.
  shell::CDataDownDlg* download = OpenDataDownload(*frame, stocks);
  ASSERT_NE(download, nullptr);
  platform::FindControlAs<QDateEdit>(download, 1107)->setDate(QDate::currentDate());
  platform::FindControlAs<QDateEdit>(download, 1106)->setDate(
      platform::FindControlAs<QDateEdit>(selection, selection::CFormuCndSelStkDlg::IDC_START)->date());
  QTest::mouseClick(platform::FindControlAs<QPushButton>(download, 1103), Qt::LeftButton);
  // Thirty stocks are fetched one after another, each waiting for its
  // answer: on a machine busy with other tests that takes longer than the
  // wait for a single answer.
  ASSERT_TRUE(platform::WaitUntil([&] { return download->GetDownload().IsFinished(); }, 3 * kWaitMs))
      << download->windowTitle().toStdString();
  download->close();

  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(run(boxes));
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
  EXPECT_GT(results(), 0);
}

// The frame's ticks that bring the finance data: the finance tables of
// both markets (asked some seconds after their stamps) and the earnings
// file (asked among the fixed files); true once both arrived.
bool AskFinanceData(shell::CMainFrame& frame, const StockEntry31& share) {
  for (int market : {0, 1}) frame.OnTimer(static_cast<uint32_t>(shell::CReplyDispatcher::kFinanceTimerBase + market));
  const std::string profit(kProfitFileName);
  for (int tick = 0; tick < 60 && !frame.GetDispatcher().GetAskedFiles().count(profit); ++tick)
    frame.OnTimer(shell::CMainFrame::kTimer1);
  const StockTable* table = frame.GetMarketDirectory().GetStockTable(share.key.market, share.key.classCode);
  return table && platform::WaitUntil([&] {
           FinanceRecord120 finance{};
           ProfitRecord56 earnings{};
           const int at = table->FindStock(share.key);
           return table->GetFinanceRecord(finance, at) && finance.code[0] != '\0' &&
                  table->GetProfitRecord(earnings, at) && earnings.values[2] != 0;
         }, kWaitMs);
}

// 基本面选股 on the demo site, clicked as the user does, over shares and
// the indexes, funds and bonds of both markets: before the finance data
// arrived it says once that the shares lack it, without telling the
// connected user to connect, and does not call the selection done; once
// the site's finance tables and earnings are in, it says nothing of
// lacking figures (the others have none by design), and a condition on
// the total shares chooses the stocks the site's figures say.
TEST_F(QuillonTest, FinanceSelectionRunsOnceTheSitesFinanceDataArrived) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  // The frame's own ticks would bring the data at any moment: the test
  // brings it when it is ready for it.
  for (uint32_t timer : {shell::CMainFrame::kTimer1, uint32_t{shell::CReplyDispatcher::kFinanceTimerBase},
                         uint32_t{shell::CReplyDispatcher::kFinanceTimerBase + 1}})
    frame->KillTimer(timer);
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 40);
  ASSERT_EQ(stocks.size(), 40u);
  // The threshold: an even number below the middle of the site's figures.
  const DemoMarket demo;
  std::vector<float> totals;
  for (const StockEntry31& stock : stocks)
    totals.push_back(static_cast<float>(hqsim::DemoFinanceOf(demo, demo.GetStocks().FindStock(stock.key)).totalShares));
  std::vector<float> sorted = totals;
  std::sort(sorted.begin(), sorted.end());
  const int threshold = static_cast<int>(sorted[sorted.size() / 2]);
  std::vector<std::string> lines, expected;
  for (size_t i = 0; i < stocks.size(); ++i) {
    lines.push_back(monitor::StockPicker::ChosenLine(stocks[i]));
    if (totals[i] > static_cast<float>(threshold)) expected.push_back(lines.back());
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.size(), lines.size());
  const size_t shares = lines.size();
  for (int market : {0, 1}) {
    const MarketTable* table = frame->GetMarketDirectory().GetMarket(market);
    ASSERT_NE(table, nullptr);
    for (int c = 0; c < table->GetClassCount(); ++c) {
      for (const StockEntry31& stock : table->GetStockTableAt(c)->GetStocks())
        if (!hqsim::HasDemoFinance(stock)) lines.push_back(monitor::StockPicker::ChosenLine(stock));
    }
  }
  ASSERT_GT(lines.size(), shares + 100) << "the demo's indexes, funds and bonds";

  ASSERT_TRUE(ChooseFromMenuBar(*frame, "选股", "基本面选股"));
  auto* selection = frame->GetSelectionTools().GetFinanceSelection();
  ASSERT_NE(selection, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(selection));
  auto* fields = platform::FindControlAs<QListWidget>(selection, selection::CCwsjSelStkDlg::IDC_FIELDS);
  auto* first = fields->item(0);
  ASSERT_EQ(first->text(), "总股本(万)");
  QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(first).center());
  auto* value = platform::FindControlAs<QLineEdit>(selection, selection::CCwsjSelStkDlg::IDC_VALUE);
  value->selectAll();
  QTest::keyClicks(value, QString::number(threshold));
  QTest::mouseClick(platform::FindControlAs<QPushButton>(selection, selection::CSelStkDlgBase::IDC_ADD_CONDITION),
                    Qt::LeftButton);
  selection->AddStocks(lines);
  auto* progress = platform::FindControlAs<CTextProgressCtrl>(selection, 1054);
  {
    platform::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(RunSelection(*selection, boxes));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              std::to_string(shares) + "只股票没有本地财务数据，没有参加选股。\n收到财务数据后再执行选股。");
    EXPECT_NE(progress->GetText(), "选股完成.");
    EXPECT_TRUE(SelectedLines(*selection).empty());
  }

  ASSERT_TRUE(AskFinanceData(*frame, stocks.back()));
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(RunSelection(*selection, boxes));
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
  EXPECT_EQ(progress->GetText(), "选股完成.");
  EXPECT_EQ(SelectedLines(*selection), expected);
}

// The price panel's 财务 tab of a share that made a profit (so that its
// price-earnings ratios exist), clicked in its intraday view; once the
// site's finance data is in and the next quote push came, the tab shows
// the share's figures.
void ExpectFinanceTabShowsTheSitesFigures(shell::CMainFrame& frame, hqsim::HqSim& sim) {
  const DemoMarket demo;
  StockEntry31 share{};
  hqsim::DemoFinance figures;
  for (const StockEntry31& stock : AShares(frame.GetMarketDirectory(), 20)) {
    figures = hqsim::DemoFinanceOf(demo, demo.GetStocks().FindStock(stock.key));
    share = stock;
    if (figures.earnings > 0) break;
  }
  ASSERT_GT(figures.earnings, 0);
  auto* intraday = dynamic_cast<CRealAnaView*>(frame.OpenView(StockRequest(kRealAnaViewStock, -1, share)));
  ASSERT_NE(intraday, nullptr);
  intraday->resize(900, 600);
  intraday->grab();  // lays the objects out
  CPricePanelReal& panel = *intraday->GetPricePanel();
  const RECT tab = panel.GetTabStrip()->GetTabRect(CPricePanelReal::kTabFinance);
  hollis::test::ClickView(*intraday, QPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
  ASSERT_TRUE(platform::WaitUntil([&] { return panel.GetFinanceTable()->IsVisible(); }, kWaitMs));
  ASSERT_TRUE(AskFinanceData(frame, share));

  const CFinanceTable& table = *panel.GetFinanceTable();
  const std::string totalShares = platform::Printf("%.f", static_cast<float>(figures.totalShares));
  // The table takes the figures with the next quote push.
  sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return table.GetItem(0).m_strValue == totalShares; }, kWaitMs))
      << table.GetItem(0).m_strValue;
  int shown = 0;
  for (int i = 0; i < table.GetItemCount(); ++i) shown += table.GetItem(i).m_strValue.find("－") == std::string::npos;
  EXPECT_EQ(shown, table.GetItemCount()) << "the site's date is after this year's third quarter report";
  EXPECT_EQ(table.GetItem(1).m_strValue, platform::Printf("%.f", static_cast<float>(figures.floatShares)));
  const QImage picture = intraday->grab().toImage();
  hollis::test::SaveScreenshot(picture, "intraday_finance_tab.png");
}

TEST_F(QuillonTest, ThePricePanelsFinanceTabShowsTheSitesFigures) {
  ASSERT_TRUE(StartOnDemoSite());
  ExpectFinanceTabShowsTheSitesFigures(*frame, sim);
}

// A disk that refuses the finance tables: the tab still shows the figures
// received for this session, and no finance file is left, cut or whole.
TEST_F(QuillonTest, TheFinanceTabShowsTheSitesFiguresWhenTheDiskRefusesTheirTable) {
  const platform::WriteFault fault(
      std::filesystem::path(MarketTable::FinanceFilePath(platform::ProgramFolder(), 0)).parent_path().string());
  ASSERT_TRUE(StartOnDemoSite());
  ExpectFinanceTabShowsTheSitesFigures(*frame, sim);
  for (int market : {0, 1})
    EXPECT_FALSE(std::filesystem::exists(MarketTable::FinanceFilePath(platform::ProgramFolder(), market)));
}

TEST_F(QuillonTest, DataDownloadEndsWithAMessageWhenTheLinkIsCut) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31> stocks = AShares(frame->GetMarketDirectory(), 40);
  shell::CDataDownDlg* dialog = OpenDataDownload(*frame, stocks);
  ASSERT_NE(dialog, nullptr);
  dialog->OnStartStop();
  ASSERT_TRUE(dialog->GetDownload().IsRunning());
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().GetCurrentRow() >= 2; }, kWaitMs));
  sim.CloseClient(0);
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->GetDownload().IsRunning(); }, kWaitMs));
  EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1105)->GetText(), "网络断开...请重新连接服务器");
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 - 网络断开");
  EXPECT_TRUE(platform::FindControl(dialog, 1002)->isEnabled());
  // What was stored is whole: each file holds the range's bars or none.
  size_t stored = 0;
  for (const StockEntry31& stock : stocks) {
    const std::vector<KLineBar> bars = ReadKLineFile(platform::ProgramFolder(), stock.key, 1);
    EXPECT_TRUE(bars.empty() || bars.size() >= 13u);
    EXPECT_TRUE(IsWholeDayFile(bars));
    stored += bars.empty() ? 0 : 1;
  }
  EXPECT_GE(stored, 2u);
  EXPECT_LT(stored, stocks.size());
}

// An alarm set before the start: the stock is watched once its market is
// known, a push that crosses the condition shows one line in the pop-up,
// the same push again adds none, and a push back below closes it. The
// alarm command runs the settings dialog over the same file.
TEST_F(QuillonTest, AQuotePushCrossingAnAlarmShowsOneLineInThePopUp) {
  DemoMarket demo;
  StockEntry31 stock{};
  for (const StockEntry31& entry : demo.GetStocks().GetStocks())
    if (entry.key.market == 0 && entry.key.classCode == 1) {
      stock = entry;
      break;
    }
  const std::string section =
      std::string(stock.key.code, 6) + platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
  std::filesystem::create_directories(ProgramFile("config"));
  ASSERT_TRUE(platform::WritePrivateProfileString(section, "最新价高于", "1000.00", ProgramFile("config/alarm.ini")));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  shell::CFrameAlarms& alarms = frame->GetAlarms();
  ASSERT_TRUE(alarms.GetWatchList().IsInAlarmList(stock.key));
  const std::vector<StockEntry31>& subscribed = frame->GetDispatcher().GetSubscribedStocks().GetStocks();
  EXPECT_TRUE(std::any_of(subscribed.begin(), subscribed.end(),
                          [&](const StockEntry31& entry) { return StockKey::IsEqual(entry.key, stock.key); }));

  monitor::CShowAlarmWnd& popup = *alarms.GetPopup();
  const auto push = [&](float last) {
    QuoteRecord129 quote = detail_test::Quote(last, 100, 100 * last);
    quote.prevClose = 900;
    const std::vector<uint8_t> reply = detail_test::Push(stock.key, quote, 0);
    frame->GetDispatcher().OnResponse(reply.data(), reply.size(), 0);
  };
  push(1234.5f);
  ASSERT_EQ(popup.GetLines().size(), 1u);
  EXPECT_NE(popup.GetLines()[0].find(section + " 的最新价 = 1234.50 , 高于报警值[1000.00]"), std::string::npos);
  EXPECT_TRUE(popup.isVisible());
  EXPECT_NE(QApplication::activeWindow(), &popup);
  const std::string first = popup.GetLines()[0];
  push(1234.5f);
  ASSERT_EQ(popup.GetLines().size(), 1u);
  EXPECT_EQ(popup.GetLines()[0], first);
  push(999.0f);
  EXPECT_TRUE(popup.GetLines().empty());
  EXPECT_FALSE(popup.isVisible());

  int rows = -1;
  frame->GetDesktopHooksToSet().runDialog = [&rows](QDialog& dialog) {
    if (auto* settings = dynamic_cast<monitor::CAlarmSetDialog*>(&dialog))
      rows = settings->GetAlarmList()->topLevelItemCount();
    return static_cast<int>(QDialog::Rejected);
  };
  EXPECT_TRUE(frame->OnCommand(ID_ALARM_SETTINGS));
  EXPECT_EQ(rows, 1);
}
