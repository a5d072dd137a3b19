// The option pages on the scheme base, their sheet and the scheme chooser:
// edits of the built-in scheme, saving and deleting named schemes, what
// each page stores and refuses, and what the configured window is told.
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "quillon/uikit/InfoUIOptDlg.h"
#include "quillon/uikit/OptionsWindow.h"
#include "quillon/uikit/OthRealUIOptDlg.h"
#include "quillon/uikit/OtherUIOptDlg.h"
#include "quillon/uikit/PageSecondsEdit.h"
#include "quillon/uikit/StyleDlg.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::ScriptedMessageBoxes;

// A configured window that records what it is told.
class RecordingWindow : public QWidget, public COptionsWindow {
 public:
  void OnSchemeChanged() override { ++schemeChanges; }
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM, platform::LPARAM) override {
    messages.push_back(message);
    // The QPointer turns null when its page is destroyed, so this records whether the page was
    // already gone when the message came. It also reads true if no page was set to be watched.
    pagesGoneAtMessage = watchedPage.isNull();
    return 0;
  }
  int schemeChanges = 0;
  std::vector<std::uint32_t> messages;
  QPointer<QWidget> watchedPage;
  bool pagesGoneAtMessage = false;
};

// An information page whose "另保存为" takes names from a list.
class NamedInfoPage : public CInfoUIOptDlg {
 public:
  using CInfoUIOptDlg::CInfoUIOptDlg;
  std::vector<std::string> names;

 protected:
  // Hands out the names front first, one for each question. An empty list returns false, as if no
  // name had been given.
  bool AskSchemeName(std::string& name) override {
    if (names.empty()) return false;
    name = names.front();
    names.erase(names.begin());
    return true;
  }
};

// deleteLater only posts an event, and these tests run no event loop of their own, so the pending
// deletions are carried out here before a test looks at its QPointer.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool SchemeFileExists(const std::string& name) { return std::filesystem::exists(GetSchemeFilePath(name)); }

// Each test starts on the built-in scheme with no stored scheme.
class OptionPagesTest : public ::testing::Test {
 protected:
  // The folder is emptied before the scheme is loaded, so a scheme left by an earlier test cannot
  // become the current one. The empty ini file makes the pages start without stored settings.
  void SetUp() override {
    std::filesystem::remove_all(GetSchemeFolder());
    scheme.LoadCurrentScheme();
    hollis::test::WriteFile(GetConfigIniPath(folder), "");
  }
  void TearDown() override { std::filesystem::remove_all(GetSchemeFolder()); }

  CFontColor scheme;  // the scheme the pages edit and the window draws with
  RecordingWindow window;
  const std::string folder = hollis::test::MakeTempDir("optpages");
};

// Follows colour 49 through button 1088: two edits must end in one temporary scheme holding the
// second value, and choosing the built-in scheme again must bring its own colour back to both the
// scheme and the button.
TEST_F(OptionPagesTest, EditsOfTheBuiltInSchemeBecomeTheTemporaryScheme) {
  CInfoUIOptDlg page(scheme, &window);
  page.OnInitDialog();
  QComboBox* schemes = page.GetSchemeCombo();
  ASSERT_EQ(schemes->currentText().toStdString(), kBuiltinSchemeName);
  CColorButton* infoText = page.GetColourButton(1088);
  ASSERT_NE(infoText, nullptr);

  // Two edits are needed: the first adds the temporary scheme to the box, the second shows that it
  // is not added again. Each one tells the window, which makes the count 2.
  infoText->OnPopupSelEndOk(0x123456);
  infoText->OnPopupSelEndOk(0x654321);
  EXPECT_EQ(scheme.GetColor(49), 0x654321u);
  EXPECT_EQ(schemes->currentText().toStdString(), kTemporarySchemeName);
  EXPECT_EQ(schemes->count(), 2) << "the temporary scheme is added once";
  EXPECT_TRUE(SchemeFileExists(kTemporarySchemeName));
  EXPECT_EQ(GetCurrentSchemeName(), kTemporarySchemeName);
  EXPECT_EQ(window.schemeChanges, 2);

  // The built-in scheme is as it was when chosen again.
  schemes->setCurrentIndex(0);
  // Setting the index from code does not emit activated, so the handler is called by hand.
  page.OnSchemeChange();
  EXPECT_EQ(scheme.GetColor(49), GetBuiltinSchemeColor(49));
  EXPECT_EQ(infoText->GetColor(), GetBuiltinSchemeColor(49));
  EXPECT_EQ(window.schemeChanges, 3);
}

// Runs OnSaveAs four times on one page: a refused name, a new name, the same name answered No, and
// a name no file can have. The box counts and the combo entries carry over from step to step, so
// the order matters.
TEST_F(OptionPagesTest, SaveAsRefusesTheBuiltInNameAndAsksBeforeOverwriting) {
  NamedInfoPage page(scheme, &window);
  page.OnInitDialog();
  QComboBox* schemes = page.GetSchemeCombo();
  // The first answer closes the refusal of the built-in name and the second declines the
  // overwrite. Saving under a new name shows no box, so it uses up no answer.
  ScriptedMessageBoxes boxes({platform::IDOK, platform::IDNO});

  page.names = {kBuiltinSchemeName};
  page.OnSaveAs();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "不能存为系统默认， 请保存为别的方案名！");
  EXPECT_EQ(schemes->count(), 1);

  page.names = {"蓝色"};
  page.OnSaveAs();
  ASSERT_TRUE(SchemeFileExists("蓝色"));
  EXPECT_EQ(schemes->currentText(), QStringLiteral("蓝色"));
  EXPECT_EQ(GetCurrentSchemeName(), "蓝色");
  const std::string stored = hollis::test::ReadFile(GetSchemeFilePath("蓝色"));

  // The same name again, answered No: box and file stay as they are.
  scheme.SetColor(49, 0x010203);
  page.names = {"蓝色"};
  page.OnSaveAs();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "方案[蓝色]已经存在！是否确认要覆盖它？");
  EXPECT_EQ(schemes->count(), 2);
  EXPECT_EQ(hollis::test::ReadFile(GetSchemeFilePath("蓝色")), stored);

  // A name that cannot be a file: both messages, and the box goes back.
  page.names = {"a:b"};
  page.OnSaveAs();
  // Two boxes from the earlier steps and two from this one; the text of the last is checked.
  ASSERT_EQ(boxes.Shown().size(), 4u);
  EXPECT_EQ(boxes.Shown()[3].text, "方案文件保存出错！");
  EXPECT_EQ(schemes->findText(QStringLiteral("a:b")), -1);
  EXPECT_EQ(schemes->currentText(), QStringLiteral("蓝色"));
}

TEST_F(OptionPagesTest, DeletingASchemeRemovesItsFileAndGoesBackToTheBuiltIn) {
  scheme.SetColor(49, 0x0A0B0C);
  // Saving also makes the scheme current, which is why the page opens on it.
  ASSERT_TRUE(scheme.SaveScheme("绿色"));
  CInfoUIOptDlg page(scheme, &window);
  page.OnInitDialog();
  QComboBox* schemes = page.GetSchemeCombo();
  ASSERT_EQ(schemes->currentText(), QStringLiteral("绿色"));
  // One answer for each of the first two deletions. The first must leave the file alone, the
  // second removes it.
  ScriptedMessageBoxes boxes({platform::IDNO, platform::IDYES});

  page.OnDelete();
  EXPECT_TRUE(SchemeFileExists("绿色")) << "answered No";

  page.OnDelete();
  EXPECT_FALSE(SchemeFileExists("绿色"));
  EXPECT_EQ(schemes->findText(QStringLiteral("绿色")), -1);
  EXPECT_EQ(schemes->currentIndex(), 0);
  EXPECT_EQ(GetCurrentSchemeName(), kBuiltinSchemeName);
  EXPECT_EQ(scheme.GetColor(49), GetBuiltinSchemeColor(49));
  EXPECT_EQ(page.GetColourButton(1088)->GetColor(), GetBuiltinSchemeColor(49));

  // The built-in scheme cannot be deleted.
  page.OnDelete();
  // The No, the Yes and the refusal make three boxes. The refusal comes without a question about
  // deleting.
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[2].text, "不能删除  [系统默认]  方案!");
  EXPECT_EQ(schemes->count(), 1);
}

// 删除 answered Yes while the folder keeps the scheme's file: the box says
// so once, the scheme stays listed and chosen with its colours, and a
// page opened again lists it; with the folder back the same click deletes.
TEST_F(OptionPagesTest, ASchemeWhoseFileCannotBeDeletedStaysListed) {
  scheme.SetColor(49, 0x0A0B0C);
  ASSERT_TRUE(scheme.SaveScheme("绿色"));
  CInfoUIOptDlg page(scheme, &window);
  page.OnInitDialog();
  page.show();
  QComboBox* schemes = page.GetSchemeCombo();
  ASSERT_EQ(schemes->currentText(), QStringLiteral("绿色"));
  auto* remove = platform::FindControlAs<QPushButton>(&page, CBaseUIOptDlg::IDC_DELETE);
  ASSERT_NE(remove, nullptr);
  // In order: Yes to the first question, OK to the error box, and Yes to the question of the
  // second click.
  ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK, platform::IDYES});
  {
    // The fault lasts only for this block. Once it is destroyed, the second click below can delete
    // the file.
    const platform::WriteFault fault(GetSchemeFolder());
    QTest::mouseClick(remove, Qt::LeftButton);
  }
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "方案文件保存出错！");
  EXPECT_TRUE(SchemeFileExists("绿色"));
  // The combo box, the stored scheme name, the scheme's colour and the button are checked one by
  // one, since a page that had gone halfway back to the built-in scheme would differ in one of
  // them.
  EXPECT_EQ(schemes->currentText(), QStringLiteral("绿色"));
  EXPECT_EQ(GetCurrentSchemeName(), "绿色");
  EXPECT_EQ(scheme.GetColor(49), 0x0A0B0Cu);
  EXPECT_EQ(page.GetColourButton(1088)->GetColor(), 0x0A0B0Cu);
  {
    // A new page fills its own combo box, so this shows that the scheme is still found in storage
    // and not merely left over in the first page's list.
    CInfoUIOptDlg reopened(scheme, &window);
    reopened.OnInitDialog();
    EXPECT_NE(reopened.GetSchemeCombo()->findText(QStringLiteral("绿色")), -1);
  }

  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_EQ(boxes.Shown().size(), 3u);
  EXPECT_FALSE(SchemeFileExists("绿色"));
  EXPECT_EQ(schemes->findText(QStringLiteral("绿色")), -1);
}

// Uses font row 0, which is scheme font 10 in the page's table, and sets face, size and the first
// style button in turn.
TEST_F(OptionPagesTest, AFontRowMakesItsSchemeFontAtOnce) {
  CInfoUIOptDlg page(scheme, &window);
  page.OnInitDialog();
  CFontPreviewCombo* face = page.GetFaceCombo(0);
  ASSERT_GT(face->count(), 0);
  face->setCurrentIndex(0);
  QComboBox* size = page.GetSizeCombo(0);
  size->setCurrentIndex(size->findText("14"));
  // setCurrentIndex does not emit activated, the signal of a user's choice, so the test emits it.
  emit size->activated(size->currentIndex());
  page.GetStyleButton(0, 0)->click();
  const LOGFONT* font = scheme.GetFont(10);
  ASSERT_NE(font, nullptr);
  // A negative lfHeight gives the character height rather than the cell height, so size 14 is
  // stored as -14. Weight 700 is bold, set by the style button.
  EXPECT_EQ(font->lfHeight, -14);
  EXPECT_EQ(font->lfWeight, 700);
  EXPECT_EQ(GetFaceName(*font), face->currentText().toStdString());
  EXPECT_EQ(GetCurrentSchemeName(), kTemporarySchemeName);
}

TEST_F(OptionPagesTest, ClosingTheSheetTellsItsOwnerOnceAfterThePagesAreGone) {
  // Sheet and page are on the heap because accepting the sheet deletes both. On the stack they
  // would be destroyed twice.
  auto* sheet = new COptPropSheet("F10公告信息画面设置", &window);
  auto* page = new CInfoUIOptDlg(scheme, &window);
  window.watchedPage = page;
  sheet->AddPage(page, "界面设置");
  QPointer<COptPropSheet> alive = sheet;
  sheet->show();
  sheet->accept();
  DeleteClosedWindows();
  EXPECT_TRUE(alive.isNull()) << "OK closes and deletes the sheet";
  EXPECT_EQ(window.messages, std::vector<std::uint32_t>{WM_OPTIONS_CHANGED});
  EXPECT_TRUE(window.pagesGoneAtMessage);

  // A sheet whose owner goes first tells nobody.
  auto* orphan = new COptPropSheet("属性设置", &window);
  // Has to come before the delete, or the window could be told a second time; the count below
  // stays at the 1 of the first sheet.
  orphan->ForgetOwner();
  delete orphan;
  EXPECT_EQ(window.messages.size(), 1u);
}

TEST_F(OptionPagesTest, PagesShowWhatOtherPagesOfTheSheetChanged) {
  CInfoUIOptDlg info(scheme, &window);
  info.OnInitDialog();
  COthRealUIOptDlg other(scheme, &window, nullptr, folder);
  other.OnInitDialog();
  info.GetColourButton(1074)->OnPopupSelEndOk(0x00ABCDEF);
  // The second page was filled before the edit and keeps its old colour until show() makes it read
  // the scheme again.
  EXPECT_NE(other.GetColourButton(1074)->GetColor(), 0x00ABCDEFu);
  other.show();
  EXPECT_EQ(other.GetColourButton(1074)->GetColor(), 0x00ABCDEFu);
  EXPECT_FALSE(other.GetSchemeCombo()->isEnabled());
  EXPECT_EQ(other.GetSchemeCombo()->currentText().toStdString(), kTemporarySchemeName)
      << "the scheme the other page stored is listed and shown";
  // Its own edits go on into that scheme.
  other.GetColourButton(1008)->OnPopupSelEndOk(0x00010101);
  EXPECT_EQ(GetCurrentSchemeName(), kTemporarySchemeName);
  // Button 1008 edits colour 22, the same value that RiseColor returns.
  EXPECT_EQ(scheme.GetColor(22), 0x00010101u);
  EXPECT_EQ(scheme.RiseColor(), 0x00010101u);
}

// The quote list's or intraday view's side of the pages.
struct RecordingOwner : COtherUIOptOwner, COthRealUIOptOwner {
  bool hasStrip = true;
  std::vector<int> tabStyles;  // 2 for the second style, 1 for the first
  std::vector<int> seconds;
  std::vector<int> panels;
  std::vector<std::pair<int, int>> axes;
  std::vector<int> drawScales;

  bool SetTabStyle(bool secondStyle) override {
    // Without a strip nothing is recorded and false is returned, which tells the page that the
    // style was not taken.
    if (hasStrip) tabStyles.push_back(secondStyle ? 2 : 1);
    return hasStrip;
  }
  bool SetPageDownSeconds(int value) override {
    seconds.push_back(value);
    return true;
  }
  void ShowPricePanel(bool shown) override { panels.push_back(shown); }
  void SetTrendAxis(int type, int percent) override { axes.emplace_back(type, percent); }
  void SetDrawScale(bool drawn) override { drawScales.push_back(drawn); }
  // Writes to the same vector as SetPageDownSeconds, so one expectation fits both pages.
  void SetTrendPageDownCount(int value) override { seconds.push_back(value); }
};

// The check box stands for the first style: stored values 1 and 3 show it checked, while 2 and an
// empty value show it clear. Four colour buttons are enabled only while it is checked; button 1017
// does not depend on it.
TEST_F(OptionPagesTest, TheTabStyleCheckShowsTheStoredStyleAndStoresItWithoutAStrip) {
  struct Case {
    const char* stored;
    bool checked;
  };
  const Case cases[] = {{"", false}, {"1", true}, {"2", false}, {"3", true}};
  for (const Case& c : cases) {
    // The file is written as text so that an empty value can be tried too.
    hollis::test::WriteFile(GetConfigIniPath(folder), std::string("[TabObjEx]\r\nStyle=") + c.stored + "\r\n");
    COtherUIOptDlg page(scheme, &window, nullptr, folder);
    page.OnInitDialog();
    auto* check = platform::FindControlAs<QCheckBox>(&page, COtherUIOptDlg::IDC_TAB_STYLE);
    EXPECT_EQ(check->isChecked(), c.checked) << c.stored;
    for (int id : {1021, 1018, 1019, 1020}) EXPECT_EQ(page.GetColourButton(id)->isEnabled(), c.checked) << id;
    EXPECT_TRUE(page.GetColourButton(1017)->isEnabled());
    // Without a tab strip the click is stored for the next one.
    check->click();
    // The click turns the box over: a checked one is cleared and stores 2, a clear one is checked
    // and stores 1.
    EXPECT_EQ(CConfigIni(folder).GetTabObjExStyle(), c.checked ? 2 : 1) << c.stored;
    EXPECT_EQ(page.GetColourButton(1021)->isEnabled(), !c.checked);
  }

  RecordingOwner owner;
  COtherUIOptDlg page(scheme, &window, &owner, folder);
  page.OnInitDialog();
  // The last case began with 3, which is checked, and its click stored 2. This page therefore
  // opens unchecked, and its click must send the owner 1, the first style.
  const int stored = CConfigIni(folder).GetTabObjExStyle();
  platform::FindControlAs<QCheckBox>(&page, COtherUIOptDlg::IDC_TAB_STYLE)->click();
  EXPECT_EQ(owner.tabStyles, std::vector<int>{stored == 2 ? 1 : 2}) << "the strip takes and keeps the style";
}

TEST_F(OptionPagesTest, PageTurnSecondsOfOneToNineAreRefused) {
  EXPECT_TRUE(CConfigIni(folder).SetQuotePageDownCount(30));
  EXPECT_TRUE(CConfigIni(folder).SetTrendPageDownCount(30));
  RecordingOwner owner;
  COtherUIOptDlg quotePage(scheme, &window, &owner, folder);
  quotePage.OnInitDialog();
  COthRealUIOptDlg realPage(scheme, &window, &owner, folder);
  realPage.OnInitDialog();
  struct Case {
    const char* typed;
    bool refused;
    int kept;
  };
  // The rows build on each other: 5 and 1 are refused and 30 comes back, 0 is accepted, 9 is
  // refused and falls back to that 0, and 10 is accepted. Another order would need other kept
  // values.
  const Case cases[] = {{"5", true, 30}, {"1", true, 30}, {"0", false, 0}, {"9", true, 0}, {"10", false, 10}};
  for (CBaseUIOptDlg* page : std::initializer_list<CBaseUIOptDlg*>{&quotePage, &realPage}) {
    auto* edit = platform::FindControlAs<CPageSecondsEdit>(page, CPageSecondsEdit::IDC_PAGE_SECONDS);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("30"));
    // Drops what the first page reported, so the second page is judged on its own calls.
    owner.seconds.clear();
    std::vector<int> expected;
    for (const Case& c : cases) {
      // A new script for each case starts the count of shown boxes from zero.
      ScriptedMessageBoxes boxes;
      edit->setText(c.typed);
      if (page == &quotePage) quotePage.OnPageSecondsChanged();
      else realPage.OnPageSecondsChanged();
      ASSERT_EQ(boxes.Shown().size(), c.refused ? 1u : 0u) << c.typed;
      if (c.refused) EXPECT_EQ(boxes.Shown()[0].text, "最小秒数为10秒, 如不自动翻页请设为0秒.");
      else expected.push_back(c.kept);
      EXPECT_EQ(edit->text(), QString::number(c.kept)) << c.typed;
    }
    // Only the accepted values reach the owner, here 0 and then 10.
    EXPECT_EQ(owner.seconds, expected);
  }
}

TEST_F(OptionPagesTest, TheIntradayPageStartsFromTheSettingsAndSetsTheAxis) {
  // Each value is chosen so that the control states below can be told apart: panel off, scale on,
  // percent axis with 50.
  CConfigIni config(folder);
  EXPECT_TRUE(config.SetShowQuoteBoard(0));
  EXPECT_TRUE(config.SetDrawScale(1));
  EXPECT_TRUE(config.SetTrendAxisType(1));
  EXPECT_TRUE(config.SetTrendPercent(50));
  RecordingOwner owner;
  COthRealUIOptDlg page(scheme, &window, &owner, folder);
  page.OnInitDialog();
  auto* panel = platform::FindControlAs<QCheckBox>(&page, COthRealUIOptDlg::IDC_PRICE_PANEL);
  auto* drawScale = platform::FindControlAs<QCheckBox>(&page, COthRealUIOptDlg::IDC_DRAW_SCALE);
  auto* plain = platform::FindControlAs<QRadioButton>(&page, COthRealUIOptDlg::IDC_AXIS_PLAIN);
  auto* percentAxis = platform::FindControlAs<QRadioButton>(&page, COthRealUIOptDlg::IDC_AXIS_PERCENT);
  auto* percent = platform::FindControlAs<QLineEdit>(&page, COthRealUIOptDlg::IDC_PERCENT);
  EXPECT_FALSE(panel->isChecked());
  EXPECT_TRUE(drawScale->isChecked());
  EXPECT_TRUE(percentAxis->isChecked());
  EXPECT_EQ(percent->text(), QStringLiteral("50"));
  EXPECT_TRUE(percent->isEnabled());

  // A percent outside 1 to 99 becomes 10.
  const std::pair<const char*, int> percents[] = {{"0", 10}, {"100", 10}, {"45", 45}};
  for (const auto& [typed, taken] : percents) {
    percent->setText(typed);
    page.OnDisplayChange();
    // The axis type stays 1 while only the percent is corrected, and the edit box must show the
    // corrected number as well.
    EXPECT_EQ(owner.axes.back(), std::make_pair(1, taken)) << typed;
    EXPECT_EQ(percent->text(), QString::number(taken));
  }
  // The panel started unchecked, so one click shows it.
  panel->click();
  EXPECT_EQ(owner.panels.back(), 1);
  plain->click();
  EXPECT_EQ(owner.axes.back().first, 0);
  // The percent has no use on the plain axis, so its edit box is disabled with the switch.
  EXPECT_FALSE(percent->isEnabled());
  drawScale->click();
  // The box started checked, so its single click reports one 0. Comparing the whole vector also
  // shows that the earlier changes did not report the scale.
  EXPECT_EQ(owner.drawScales, std::vector<int>{0});

  // Another stored axis type checks neither radio, and a change then only
  // shows or hides the panel.
  EXPECT_TRUE(config.SetTrendAxisType(2));
  COthRealUIOptDlg other(scheme, &window, &owner, folder);
  other.OnInitDialog();
  // The owner already holds calls from the first page, so the test compares the count before and
  // after instead of expecting an empty vector.
  const std::size_t axes = owner.axes.size();
  other.OnDisplayChange();
  EXPECT_EQ(owner.axes.size(), axes);
}

TEST_F(OptionPagesTest, TheSchemeChooserMakesTheChosenSchemeCurrent) {
  scheme.SetColor(0, 0x00102030);
  ASSERT_TRUE(scheme.SaveScheme("夜间"));
  // Saving made the new scheme current, so the built-in one is chosen again. A false return is
  // accepted as long as the built-in scheme is the current one afterwards.
  ASSERT_TRUE(scheme.SelectScheme(kBuiltinSchemeName) || GetCurrentSchemeName() == kBuiltinSchemeName);
  // On the heap because the exit button makes the dialog delete itself, which the QPointer shows
  // at the end.
  auto* dialog = new CStyleDlg(scheme, &window, nullptr);
  QPointer<CStyleDlg> alive = dialog;
  QListWidget* list = dialog->GetSchemeList();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentItem()->text().toStdString(), kBuiltinSchemeName);
  // Moving to the row is enough: scheme, stored name and window must have changed before the
  // dialog is closed.
  list->setCurrentRow(1);
  EXPECT_EQ(GetCurrentSchemeName(), "夜间");
  EXPECT_EQ(scheme.GetColor(0), 0x00102030u);
  EXPECT_EQ(window.schemeChanges, 1);
  dialog->show();
  platform::FindControlAs<QPushButton>(dialog, CStyleDlg::IDC_EXIT)->click();
  DeleteClosedWindows();
  EXPECT_TRUE(alive.isNull());
}

}  // namespace
