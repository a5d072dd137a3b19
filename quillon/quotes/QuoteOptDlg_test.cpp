/*
 * Drives the options page over a real table, a built-in scheme, two demo markets and a temporary
 * program folder, then checks what reached each of them. OpenPage constructs a page and runs
 * OnInitDialog, so the controls are loaded when a test starts. Opening a second page on the same
 * fixture shows whether a choice was stored or merely displayed. Combo handlers are called by hand
 * because setCurrentIndex does not emit activated.
 */
#include "quillon/quotes/QuoteOptDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/quotes/QuoteTable.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/ColorButton.h"
#include "testing/BuiltinScheme.h"
#include "testing/DemoMarket.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// The page over a table and the two demo markets, with a program folder
// of its own.
class QuoteOptDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests address the markets by position, 0 and 1, so the order in which they are applied
    // here matters.
    for (int market : {0, 1}) {
      const std::vector<std::uint8_t>& image = demo.GetMarketInit(market);
      ASSERT_EQ(directory.ApplyMarketInit(image.data(), image.size(), folder), MarketInitResult::kRebuilt);
    }
    // An empty config.ini names no board, so the page has to fall back on its defaults.
    hollis::test::WriteFile(GetConfigIniPath(folder), "");
    // The complement turns on the style bits other than title and outline.
    table.Create(~unsigned{kTableTitle | kTableOutline});
  }
  std::unique_ptr<CQuoteOptDlg> OpenPage() {
    auto page = std::make_unique<CQuoteOptDlg>(scheme, &table, nullptr, directory, folder);
    page->OnInitDialog();
    return page;
  }
  // Opens the file anew at each call, so a test sees what was committed and not what a combo
  // shows.
  std::string Board(const char* key) const {
    return CIniFile(GetConfigIniPath(folder)).ReadString(key, "BoardSet", "");
  }

  const DemoMarket demo;
  MarketDirectory directory;
  const std::string folder = hollis::test::MakeTempDir("quoteopt");
  hollis::test::BuiltinScheme scheme;
  CQuoteTable table{nullptr, 2026};
};

TEST_F(QuoteOptDlgTest, DefaultQuotePageStartsAtTheLastMarketAndIsSavedOnChange) {
  auto page = OpenPage();
  auto* market = platform::FindControlAs<QComboBox>(page.get(), CQuoteOptDlg::IDC_MARKET);
  auto* cls = platform::FindControlAs<QComboBox>(page.get(), CQuoteOptDlg::IDC_CLASS);
  ASSERT_TRUE(market && cls);
  // With no saved name the page picks the last of the two markets, index 1, and that market's
  // first class.
  EXPECT_EQ(market->currentText().toStdString(), directory.GetMarketAt(1)->GetName());
  EXPECT_EQ(cls->currentIndex(), 0);
  EXPECT_EQ(cls->count(), directory.GetMarketAt(1)->GetClassCount());
  EXPECT_EQ(Board("Type"), "") << "nothing is written until a combo changes";

  market->setCurrentIndex(0);
  // Refills the classes for market 0 and saves at once, which the next two checks look at.
  page->OnMarketChange();
  EXPECT_EQ(cls->count(), directory.GetMarketAt(0)->GetClassCount());
  EXPECT_EQ(Board("Type"), directory.GetMarketAt(0)->GetName());
  cls->setCurrentIndex(2);
  page->OnClassChange();
  EXPECT_EQ(Board("Block"), directory.GetMarketAt(0)->GetStockTableAt(2)->GetName());

  // A page opened afterwards shows the saved board.
  auto again = OpenPage();
  EXPECT_EQ(platform::FindControlAs<QComboBox>(again.get(), CQuoteOptDlg::IDC_MARKET)->currentIndex(), 0);
  EXPECT_EQ(platform::FindControlAs<QComboBox>(again.get(), CQuoteOptDlg::IDC_CLASS)->currentIndex(), 2);
}

TEST_F(QuoteOptDlgTest, GridLinesApplyAtOnceAndGreyTheirColour) {
  // Unticking a line below makes the table save its settings; the folder is made first so that the
  // save does not fail and raise the message box.
  std::filesystem::create_directories(std::filesystem::path(CTable::GetSettingsPath()).parent_path());
  ASSERT_TRUE(table.SetGridLines(true, true, false));
  auto page = OpenPage();
  auto* vertical = platform::FindControlAs<QCheckBox>(page.get(), CQuoteOptDlg::IDC_VLINES);
  auto* colour = platform::FindControl(page.get(), CQuoteOptDlg::IDC_VLINE_COLOUR);
  ASSERT_TRUE(vertical && colour);
  EXPECT_TRUE(vertical->isChecked());
  EXPECT_TRUE(colour->isEnabled());
  // setChecked emits toggled, so OnGridLines runs here without a direct call.
  vertical->setChecked(false);
  EXPECT_FALSE(colour->isEnabled());
  EXPECT_EQ(table.GetStyle() & kTableVLines, 0u);
  EXPECT_NE(table.GetStyle() & kTableHLines, 0u);
  // The horizontal line is still ticked, so its colour stays open to editing.
  EXPECT_TRUE(platform::FindControl(page.get(), CQuoteOptDlg::IDC_HLINE_COLOUR)->isEnabled());
}

TEST_F(QuoteOptDlgTest, BoldSizeMakesTheTableFontAndComesBack) {
  auto page = OpenPage();
  auto* size = platform::FindControlAs<QComboBox>(page.get(), CQuoteOptDlg::IDC_FONT_SIZE);
  auto* bold = platform::FindControlAs<CButtonEx>(page.get(), CQuoteOptDlg::IDC_BOLD);
  ASSERT_TRUE(size && bold);
  // Choosing a size applies nothing by itself; the OnBold call below carries it into the scheme.
  size->setCurrentIndex(size->findText("12"));
  const bool wasBold = bold->IsPushed();
  page->OnBold();
  // OnBold toggles. If bold was already on, the first call cleared it and this one restores it, so
  // the test ends with bold on either way.
  if (wasBold) page->OnBold();
  const LOGFONT* font = scheme.GetFont(6);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->lfHeight, -12);
  EXPECT_EQ(font->lfWeight, 700);
  EXPECT_TRUE(page->IsModified());

  auto again = OpenPage();
  EXPECT_EQ(platform::FindControlAs<QComboBox>(again.get(), CQuoteOptDlg::IDC_FONT_SIZE)->currentText(), "12");
  EXPECT_TRUE(platform::FindControlAs<CButtonEx>(again.get(), CQuoteOptDlg::IDC_BOLD)->IsPushed());
}

TEST_F(QuoteOptDlgTest, ColoursGoToTheSchemeInPlace) {
  auto page = OpenPage();
  const COLORREF before = scheme.GetColor(44);
  // Control 1003 stands for scheme colour 44 and control 1004 for 43, as kColourControls pairs
  // them.
  page->SetColour(1003, RGB(1, 2, 3));
  page->ApplyChanges();
  EXPECT_EQ(scheme.GetColor(44), RGB(1, 2, 3));
  page->SetColour(1003, before);
  page->ApplyChanges();
  EXPECT_EQ(scheme.GetColor(44), before);
  // A colour chosen in the button's popup applies at once.
  platform::FindControlAs<CColorButton>(page.get(), 1004)->OnPopupSelEndOk(RGB(4, 5, 6));
  // No ApplyChanges call is needed here, since the button's SelEndOk signal is connected to it.
  EXPECT_EQ(scheme.GetColor(43), RGB(4, 5, 6));
}

}  // namespace
