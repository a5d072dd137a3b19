// The settings a user changes on the option sheets, dialogs and menus of
// the running program, each taken while the disk refuses the file it
// writes: the program says so in its own words, the file stays byte for
// byte, and the change stays where the user made it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/intraday/Cyq.h"
#include "quillon/intraday/CyqOptDlg.h"
#include "quillon/intraday/PricePanelTech.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/intraday/RealUIOptDlg.h"
#include "quillon/monitor/StockSelectDlg.h"
#include "quillon/objects/SetCellRectDlg.h"
#include "quillon/objects/TabObj.h"
#include "quillon/objects/Table.h"
#include "quillon/objects/TableOptDlg.h"
#include "quillon/quotes/QuoteOptDlg.h"
#include "quillon/shell/IndexStatusOptDlg.h"
#include "quillon/shell/StatusOptionDlg.h"
#include "quillon/techanalysis/CommonIndicators.h"
#include "quillon/techanalysis/TechLayoutOptDlg.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/CheckDragListBox.h"
#include "quillon/uikit/InputDlg.h"
#include "quillon/uikit/OthRealUIOptDlg.h"
#include "quillon/uikit/OtherUIOptDlg.h"
#include "testing/MainFrameFixture.h"
#include "testing/MenuClicks.h"
#include "testing/ObjectMouse.h"

using namespace frametest;

namespace {

QPoint Centre(const RECT& rect) { return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }

// Runs `act` on the modal dialog of type Dialog once it is up, from the
// event loop of its own exec (polled for at most kWaitMs). Another modal
// window is closed instead, so that a case fails rather than hangs.
template <typename Dialog>
void WhenModal(std::function<void(Dialog&)> act) {
  auto* poll = new QTimer(qApp);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && std::chrono::steady_clock::now() < deadline) return;
    poll->stop();
    poll->deleteLater();
    if (auto* dialog = qobject_cast<Dialog*>(modal)) act(*dialog);
    else if (modal) modal->close();
  });
  poll->start(10);
}

// Clicks the tab of the sheet's page titled `title`; the page, or null.
template <typename Page>
Page* ShowPage(QDialog* sheet, const char* title) {
  auto* pages = sheet ? sheet->findChild<QTabWidget*>() : nullptr;
  if (!pages) return nullptr;
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->tabText(i) != QString::fromUtf8(title)) continue;
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    return pages->currentIndex() == i ? dynamic_cast<Page*>(pages->widget(i)) : nullptr;
  }
  return nullptr;
}

template <typename Control>
Control* Find(QWidget* parent, int id) {
  return parent ? platform::FindControlAs<Control>(parent, id) : nullptr;
}

// A click on the button; on a check box or radio button, on its mark,
// which takes the click where its row is wider than its text.
void Click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  const QPoint at = marked ? QPoint(button->height() / 2, button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// While one lives, the frame's dialogs are run by `run` in place of the
// user; then as before.
class HookedDialogs {
 public:
  HookedDialogs(shell::CMainFrame& frame, std::function<int(QDialog&)> run)
      : hooks_(frame.GetDesktopHooksToSet()), before_(hooks_.runDialog) {
    hooks_.runDialog = std::move(run);
  }
  ~HookedDialogs() { hooks_.runDialog = before_; }
  HookedDialogs(const HookedDialogs&) = delete;
  HookedDialogs& operator=(const HookedDialogs&) = delete;

 private:
  shell::DesktopHooks& hooks_;
  std::function<int(QDialog&)> before_;
};

// The program on the demo site, with two named schemes of which "Blue"
// is the current one, and the views whose sheets the cases open.
class SettingsSaveTest : public QuillonTest {
 protected:
  void SetUp() override {
    QuillonTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartOnDemoSite());
    frame->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_TRUE(frame->GetScheme().SaveScheme("Night"));
    ASSERT_TRUE(frame->GetScheme().SaveScheme("Blue"));
  }

  // The quote list's sheet, opened from its right-click menu.
  QDialog* QuoteSheet() {
    CQuotationView* home = Home();
    if (!home->GetOptionSheet()) {
      home->Activate();
      const RECT cells = home->GetTable().GetCellRect();
      hollis::test::RightClickAndChoose(*home, QPoint(cells.left + 20, cells.top + 5), QStringLiteral("属性(R)"));
    }
    return home->GetOptionSheet();
  }

  // The K-line chart of the home list's first stock, and its sheet.
  CTechAnaView* KLine() {
    if (!kline_) kline_ = OpenKLineView(*frame, Home()->GetStockTable().GetStocks().front());
    if (kline_) {
      kline_->Activate();
      kline_->grab();  // painting lays the panes out
    }
    return kline_;
  }
  QPoint KLinePane(int pane) {
    CTechPanel& panel = *KLine()->GetPanel();
    return Centre(panel.GetPane(std::min(pane, panel.GetPaneCount() - 1))->Axis().GetPlotRect());
  }
  QDialog* KLineSheet() {
    if (!KLine()) return nullptr;
    if (!kline_->GetOptionSheet()) hollis::test::RightClickAndChoose(*kline_, KLinePane(0), QStringLiteral("属性(R)"));
    return kline_->GetOptionSheet();
  }

  // The intraday chart of the same stock, and its sheet.
  QDialog* IntradaySheet() {
    if (!intraday_) {
      const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
      intraday_ = qobject_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
      if (!intraday_) return nullptr;
    }
    intraday_->Activate();
    intraday_->grab();
    if (!intraday_->GetOptionSheet()) {
      const QPoint at = Centre(intraday_->GetChart().GetPricePane()->GetRect());
      hollis::test::RightClickAndChoose(*intraday_, at, QStringLiteral("属性(R)"));
    }
    return intraday_->GetOptionSheet();
  }

  CTechAnaView* kline_ = nullptr;
  CRealAnaView* intraday_ = nullptr;
};

}  // namespace

// Every setting a page, dialog or menu item writes at once or on its
// button, taken while the disk refuses the file: one box in the program's
// words for each refused save, the file as it was, and what the user chose
// still shown.
TEST_F(SettingsSaveTest, ASettingTheDiskRefusesIsToldAndLeavesItsFileWhole) {
  const std::string config = ProgramFile("config/config.ini");
  const std::string blue = GetSchemeFilePath("Blue");
  const std::string night = GetSchemeFilePath("Night");
  const std::string tech = TechIniPath(platform::ProgramFolder());
  const std::string table = CTable::GetSettingsPath();
  // Each file has something to keep.
  for (const std::string& file : {config, tech, table})
    if (!Exists(file)) hollis::test::WriteFile(file, "[Keep]\r\nKeep=1\r\n");

  // A check box of a page, clicked: it shows the click although the file
  // did not take it.
  const auto clickBox = [](QWidget* page, int id) {
    auto* box = Find<QCheckBox>(page, id);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    const bool was = box->isChecked();
    Click(box);
    EXPECT_NE(box->isChecked(), was) << "the box keeps the click";
  };
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> texts;  // every box in order: the failure once, and any question the road asks
    std::vector<int> answers;        // to the boxes in order, then each box's default
    std::function<void()> act;
  };
  const Case cases[] = {
      {"列设置: a column switched off", table, {"列设置无法保存到Table.ini。"}, {},
       [&] {
         auto* page = ShowPage<CTableOptDlg>(QuoteSheet(), CTableOptDlg::kTitle);
         auto* columns = Find<CCheckDragListBox>(page, CTableOptDlg::IDC_LIST);
         ASSERT_NE(columns, nullptr);
         QTest::keyClick(columns, Qt::Key_Down);
         const int row = columns->currentRow();
         const bool was = columns->GetCheck(row);
         QTest::keyClick(columns, Qt::Key_Space);
         EXPECT_NE(columns->GetCheck(row), was) << "the column keeps the click";
       }},
      {"表格线", table, {"表格线设置无法保存到Table.ini。"}, {},
       [&] { clickBox(ShowPage<CQuoteOptDlg>(QuoteSheet(), "画面设置"), CQuoteOptDlg::IDC_HLINES); }},
      {"单元格大小: the row height", config, {"单元格大小无法保存到config.ini。"}, {},
       [&] {
         auto* page = ShowPage<CSetCellRectDlg>(QuoteSheet(), CSetCellRectDlg::kTitle);
         auto* height = Find<QSlider>(page, CSetCellRectDlg::IDC_ROW_HEIGHT);
         ASSERT_NE(height, nullptr);
         const int was = height->value();
         QTest::keyClick(height, was < height->maximum() ? Qt::Key_PageUp : Qt::Key_PageDown);
         EXPECT_NE(height->value(), was) << "the slider stays where it was moved";
       }},
      {"标签风格", config, {"标签风格设置无法保存到config.ini。"}, {},
       [&] { clickBox(ShowPage<COtherUIOptDlg>(QuoteSheet(), "其它界面"), COtherUIOptDlg::IDC_TAB_STYLE); }},
      {"the scheme's save: a bold table font", blue, {"方案文件保存出错！"}, {},
       [&] {
         auto* page = ShowPage<CQuoteOptDlg>(QuoteSheet(), "画面设置");
         auto* bold = Find<CButtonEx>(page, CQuoteOptDlg::IDC_BOLD);
         ASSERT_NE(bold, nullptr);
         const bool was = bold->IsPushed();
         Click(bold);
         EXPECT_NE(bold->IsPushed(), was);
         EXPECT_EQ(page->GetSchemeCombo()->currentText(), QStringLiteral("Blue"));
       }},
      {"the scheme's 另保存为 over another scheme", night,
       {"方案[Night]已经存在！是否确认要覆盖它？", "方案文件保存出错！"}, {platform::IDYES},
       [&] {
         auto* page = ShowPage<CQuoteOptDlg>(QuoteSheet(), "画面设置");
         ASSERT_NE(page, nullptr);
         bool named = false;
         WhenModal<CInputDlg>([&](CInputDlg& dialog) {
           QTest::keyClicks(Find<QLineEdit>(&dialog, CInputDlg::IDC_INPUT), QStringLiteral("Night"));
           Click(Find<QPushButton>(&dialog, 1));
           named = true;
         });
         Click(Find<QPushButton>(page, CBaseUIOptDlg::IDC_SAVE_AS));
         EXPECT_TRUE(named);
         QComboBox* schemes = page->GetSchemeCombo();
         EXPECT_EQ(schemes->currentText(), QStringLiteral("Blue")) << "the scheme box goes back";
         EXPECT_GE(schemes->findText(QStringLiteral("Night")), 0);
       }},
      {"设为首页 on the K-line chart", config, {"首页设置无法保存到config.ini。"}, {},
       [&] {
         ASSERT_NE(KLine(), nullptr);
         EXPECT_TRUE(hollis::test::RightClickAndChoose(*kline_, KLinePane(0), QStringLiteral("设为首页")));
       }},
      {"设为常用", tech, {kCommonSaveFailedText}, {},
       [&] {
         ASSERT_NE(KLine(), nullptr);
         const QPoint at = KLinePane(1);
         // The right click chooses the pane whose indicator the item names.
         hollis::test::RightClickAndRun(*kline_, at, [](QMenu& menu) {
           menu.close();
           return true;
         });
         const QString caption = QString::fromStdString(kline_->GetPanel()->CommonToggleCaption());
         EXPECT_TRUE(hollis::test::RightClickAndFollow(*kline_, at,
                                                       {QStringLiteral("指标"), QString(caption).remove('&')}));
         EXPECT_EQ(QString::fromStdString(kline_->GetPanel()->CommonToggleCaption()), caption)
             << "the common list is as the file holds it";
       }},
      {"K线布局: 显示股票名称", config, {"K线布局设置无法保存到config.ini。"}, {},
       [&] { clickBox(ShowPage<CTechLayoutOptDlg>(KLineSheet(), "布局设置"), 1079); }},
      {"筹码分布", config, {"筹码分布设置无法保存到config.ini。"}, {},
       [&] {
         ASSERT_NE(KLine(), nullptr);
         CPricePanelTech& panel = *kline_->GetPricePanel();
         hollis::test::ClickView(*kline_, Centre(panel.GetTabStrip()->GetTabRect(CPricePanelTech::kTabCyq)));
         ASSERT_TRUE(panel.GetCyq()->IsVisible());
         kline_->grab();
         bool stayedOpen = false, keptChoice = false;
         WhenModal<CCyqOptDlg>([&](CCyqOptDlg& dialog) {
           auto* triangular = Find<QRadioButton>(&dialog, CCyqOptDlg::IDC_TRIANGULAR);
           auto* uniform = Find<QRadioButton>(&dialog, CCyqOptDlg::IDC_UNIFORM);
           QRadioButton* other = triangular->isChecked() ? uniform : triangular;
           Click(other);
           Click(Find<QPushButton>(&dialog, 1));
           stayedOpen = dialog.isVisible();
           keptChoice = other->isChecked();
           Click(Find<QPushButton>(&dialog, 2));
         });
         // A double click as a window system sends it: a click, then the
         // second press, which arrives as the double click, and its release.
         const QPoint chips = Centre(panel.GetCyq()->GetRect());
         hollis::test::ClickView(*kline_, chips);
         QTest::mouseDClick(kline_, Qt::LeftButton, {}, chips);
         QTest::mouseRelease(kline_, Qt::LeftButton, {}, chips);
         EXPECT_TRUE(stayedOpen) << "OK left the dialog";
         EXPECT_TRUE(keptChoice);
       }},
      {"线宽", config, {"线宽设置无法保存到config.ini。"}, {},
       [&] {
         auto* page = ShowPage<CRealUIOptDlg>(IntradaySheet(), "界面设置");
         auto* width = Find<QComboBox>(page, 1003);  // 分价线 线宽
         ASSERT_NE(width, nullptr);
         const int was = width->currentIndex();
         QTest::keyClick(width, was == 0 ? Qt::Key_Down : Qt::Key_Up);
         EXPECT_NE(width->currentIndex(), was) << "the box keeps the width";
       }},
      {"刻度", config, {"刻度设置无法保存到config.ini。"}, {},
       [&] { clickBox(ShowPage<COthRealUIOptDlg>(IntradaySheet(), "其他界面"), COthRealUIOptDlg::IDC_DRAW_SCALE); }},
      {"状态栏属性", config, {"状态栏设置无法保存到config.ini。"}, {},
       [&] {
         bool stayedOpen = false;
         const HookedDialogs hooked(*frame, [&](QDialog& dialog) {
           dialog.show();
           auto* shown = Find<QCheckBox>(&dialog, 1017);
           const bool was = shown->isChecked();
           Click(shown);
           Click(Find<QPushButton>(&dialog, 1));
           stayedOpen = dialog.isVisible() && shown->isChecked() != was;
           Click(Find<QPushButton>(&dialog, 2));
           return dialog.result();
         });
         EXPECT_TRUE(ChooseFromMenuBar(*frame, "查看", "状态栏属性"));
         EXPECT_TRUE(stayedOpen) << "OK left the dialog or the box";
       }},
      // 保存, then the other row answered 是 to "是否保存数据?", then 退出
      // answered 否: two saves, each refused once.
      {"监视栏属性", config,
       {"指数栏设置无法保存到config目录。", "是否保存数据?", "指数栏设置无法保存到config目录。", "是否保存数据?"},
       {platform::IDOK, platform::IDYES, platform::IDOK, platform::IDNO},
       [&] {
         const StockEntry31 stock = frame->GetMarketDirectory().GetMarketAt(0)->GetStockTableAt(1)->GetStocks()[4];
         const HookedDialogs hooked(*frame, [&](QDialog& dialog) {
           auto* picker = dynamic_cast<shell::CIndexStatusOptDlg*>(&dialog);
           if (!picker) return static_cast<int>(QDialog::Rejected);
           picker->show();
           const std::size_t before = picker->GetChosenItems().size();
           QTest::keyClicks(picker->GetInput(), QString::fromLatin1(stock.key.code, 6));
           Click(Find<QPushButton>(picker, monitor::CStockSelectDlg::IDC_ADD));
           const std::vector<std::string> chosen = picker->GetChosenItems();
           EXPECT_EQ(chosen.size(), before + 1);
           Click(picker->GetSaveButton());
           EXPECT_TRUE(picker->GetSaveButton()->isEnabled()) << "保存 stays on";
           auto* rows = Find<QComboBox>(picker, shell::CIndexStatusOptDlg::IDC_ROW);
           QTest::keyClick(rows, Qt::Key_Down);
           EXPECT_EQ(rows->currentIndex(), 0) << "the row whose save failed stays chosen";
           EXPECT_EQ(picker->GetChosenItems(), chosen);
           EXPECT_TRUE(picker->GetSaveButton()->isEnabled());
           Click(Find<QPushButton>(picker, monitor::CStockSelectDlg::IDC_CANCEL));
           return dialog.result();
         });
         EXPECT_TRUE(ChooseFromMenuBar(*frame, "查看", "监视栏属性"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = hollis::test::ReadFile(c.file);
    platform::ScriptedMessageBoxes boxes(c.answers);
    {
      const platform::WriteFault full(c.file);
      c.act();
    }
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& box : boxes.Shown()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.texts) << "one failure, one box";
    EXPECT_TRUE(hollis::test::ReadFile(c.file) == stored) << "the file changed";
  }
}
