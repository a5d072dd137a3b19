/*
 * Tests the cell-size page against a real settings file and a table whose section name the test
 * chooses. The fixture removes the file before each test, so what is found there later was written
 * by that test. Layout requests are seen by clearing the table's layout flag first and checking
 * whether the page set it again.
 */
#include "quillon/objects/SetCellRectDlg.h"

#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/objects/MultiTable.h"
#include "testing/BuiltinScheme.h"

#include <QSlider>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A multi-block table of the kind the page finds a section for, or none.
class SizedTable : public CMultiTable {
 public:
  explicit SizedTable(const char* section) : CMultiTable(nullptr, StockEntry31()), section_(section) {
    Create(kTableHeader);
  }
  const char* GetCellSection() const override { return section_; }
  // Clears the flag a layout would clear, without doing one, so that NeedsLayout afterwards shows
  // only what the page asked for.
  void MarkLaidOut() { m_bNeedLayout = 0; }

 private:
  const char* section_;
};

class CellSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolderPath("\\config\\");
    // The result is ignored because the file need not exist yet.
    std::remove(GetConfigIniPath().c_str());
  }
  static CIniFile Config() { return CIniFile(GetConfigIniPath()); }
  hollis::test::BuiltinScheme scheme;
};

TEST_F(CellSizeTest, SlidersStartAtTheStoredSizesOrThePagesDefaults) {
  SizedTable table(kTraceDetailSection);
  CSetCellRectDlg fresh(scheme, &table, nullptr);
  fresh.OnInitDialog();
  EXPECT_EQ(fresh.GetRowHeightSlider()->value(), 20);
  EXPECT_EQ(fresh.GetColumnWidthSlider()->value(), 0) << "the table itself still uses its own default";
  EXPECT_EQ(fresh.GetColumnWidthSlider()->maximum(), 100);

  // Written behind the first page's back: sizes are read only in OnInitDialog, so a second page is
  // made to pick them up.
  EXPECT_TRUE(Config().WriteInt(45, "CellHeight", kTraceDetailSection));
  EXPECT_TRUE(Config().WriteInt(30, "CellWidth", kTraceDetailSection));
  CSetCellRectDlg stored(scheme, &table, nullptr);
  stored.OnInitDialog();
  EXPECT_EQ(stored.GetRowHeight(), 45);
  EXPECT_EQ(stored.GetColumnWidthSlider()->value(), 30);
}

TEST_F(CellSizeTest, PageStepsAndDraggingStoreAndRelayOutArrowKeysDoNot) {
  SizedTable table(kKLineDetailSection);
  CSetCellRectDlg page(scheme, &table, nullptr);
  page.OnInitDialog();
  struct Case {
    int code;
    bool height;
    int position;
    bool stored;
  } cases[] = {
      {CSetCellRectDlg::SB_PAGERIGHT, true, 30, true},
      {CSetCellRectDlg::SB_PAGELEFT, false, 10, true},
      {CSetCellRectDlg::SB_THUMBTRACK, false, 64, true},
      {0, true, 31, false},  // a line step by an arrow key
      {1, true, 29, false},
      {8, false, 70, false},  // the thumb released after a jump
  };
  // Both start at -1, the fallback given to ReadInt below, so a key that was never written matches
  // too. After the three stored cases the file holds 30 and 64, and the other codes must leave
  // both alone.
  int height = -1, width = -1;
  for (const Case& c : cases) {
    table.MarkLaidOut();
    page.OnHScroll(c.code, c.position, c.height ? page.GetRowHeightSlider() : page.GetColumnWidthSlider());
    if (c.stored) (c.height ? height : width) = c.position;
    EXPECT_EQ(Config().ReadInt("CellHeight", kKLineDetailSection, -1), height) << c.code;
    EXPECT_EQ(Config().ReadInt("CellWidth", kKLineDetailSection, -1), width) << c.code;
    EXPECT_EQ(table.NeedsLayout(), c.stored) << c.code;
  }
  // The release at 70 did not change the remembered width either.
  EXPECT_EQ(page.GetColumnWidth(), 64);
}

TEST_F(CellSizeTest, ATableWithoutASectionIsLaidOutButNothingIsStored) {
  SizedTable table("");
  CSetCellRectDlg page(scheme, &table, nullptr);
  page.OnInitDialog();
  table.MarkLaidOut();
  // Goes through the slider's own signal rather than calling OnHScroll, so the translation of
  // actions to codes is tested as well.
  page.GetRowHeightSlider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(table.NeedsLayout());
  // The step starts from the default height 20, as the table has no section to read from.
  EXPECT_EQ(page.GetRowHeight(), page.GetRowHeightSlider()->pageStep() + 20);
  std::vector<std::string> sections;
  Config().GetSectionNames(sections);
  EXPECT_TRUE(sections.empty());
}

}  // namespace
