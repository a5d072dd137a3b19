// The chip distribution's options over a config.ini made in the test: the
// crossed keys of the two period lists, the values read back and checked,
// bad input refused without storing, and the default lists.
#include "quillon/intraday/CyqOptDlg.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/ConfigIni.h"
#include "testing/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using List = CCyqSettings::PeriodList;

struct CyqIni {
  std::string folder = hollis::test::MakeTempDir("cyqopt");
  CyqIni() { std::filesystem::create_directories(folder + "/config"); }

  void Store(const char* key, const char* text) const {
    ASSERT_TRUE(CIniFile(GetConfigIniPath(folder)).WriteString(text, key, "CYQ"));
  }
  // The five settings as stored texts.
  void StoreAll(const char* pastList, const char* recentList, const char* calcType, const char* turnover,
                const char* decayRate) const {
    Store("CYQ_Option_TYPE2", pastList);
    Store("CYQ_Option_TYPE1", recentList);
    Store("KEY_CYQ_CalcType", calcType);
    Store("CYQ_Option_Default_Hsl", turnover);
    Store("KEY_CYQ_AttenuationRate", decayRate);
  }
  std::string Stored(const char* key) const {
    return CIniFile(GetConfigIniPath(folder)).ReadString(key, "CYQ", "<missing>");
  }
};

std::vector<std::string> Lines(const QListWidget* list) {
  std::vector<std::string> lines;
  for (int row = 0; row < list->count(); ++row) lines.push_back(list->item(row)->text().toStdString());
  return lines;
}

template <typename T>
T* Control(const QWidget& dialog, int id) {
  T* control = platform::FindControlAs<T>(&dialog, id);
  EXPECT_NE(control, nullptr) << id;
  return control;
}

void Click(const QWidget& dialog, int id) { Control<QPushButton>(dialog, id)->click(); }

void Type(const QWidget& dialog, int id, const char* text) {
  Control<QLineEdit>(dialog, id)->setText(QString::fromUtf8(text));
}

// "火焰山" (mode 1) lives under TYPE2 and "活跃度" (mode 2) under TYPE1,
// both ways, with the lines sorted as text and stored in list order.
TEST(CyqOptDlg, ListsRoundTripThroughTheCrossedKeys) {
  CyqIni ini;
  ini.StoreAll("5,10,0,", "20", "1", "0.5", "2.5");

  CCyqOptDlg dialog(ini.folder);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "筹码分布");
  EXPECT_EQ(Lines(dialog.GetList(List::kPastList)), (std::vector<std::string>{"10天前成本分布", "5天前成本分布"}));
  EXPECT_EQ(Lines(dialog.GetList(List::kRecentList)), std::vector<std::string>{"20天内成本分布"});
  EXPECT_TRUE(Control<QRadioButton>(dialog, CCyqOptDlg::IDC_UNIFORM)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(dialog, CCyqOptDlg::IDC_TURNOVER)->text(), "0.5");
  EXPECT_EQ(Control<QLineEdit>(dialog, CCyqOptDlg::IDC_DECAY_RATE)->text(), "2.5");
  EXPECT_EQ(Control<QLineEdit>(dialog, CCyqOptDlg::IDC_PERIOD)->text(), "10");
  EXPECT_TRUE(dialog.GetList(List::kRecentList)->isHidden());

  // The second tab shows the "活跃度" list and adds to it; a period it
  // already holds is selected, not added again.
  Control<QTabBar>(dialog, CCyqOptDlg::IDC_TAB)->setCurrentIndex(1);
  EXPECT_TRUE(dialog.GetList(List::kPastList)->isHidden());
  EXPECT_FALSE(dialog.GetList(List::kRecentList)->isHidden());
  Type(dialog, CCyqOptDlg::IDC_PERIOD, "7");
  Click(dialog, CCyqOptDlg::IDC_ADD);
  Type(dialog, CCyqOptDlg::IDC_PERIOD, "20");
  Click(dialog, CCyqOptDlg::IDC_ADD);
  EXPECT_EQ(Lines(dialog.GetList(List::kRecentList)), (std::vector<std::string>{"20天内成本分布", "7天内成本分布"}));
  EXPECT_EQ(dialog.GetList(List::kRecentList)->currentRow(), 0);
  // The first tab's delete takes its selected line only.
  Control<QTabBar>(dialog, CCyqOptDlg::IDC_TAB)->setCurrentIndex(0);
  dialog.GetList(List::kPastList)->setCurrentRow(1);
  Click(dialog, CCyqOptDlg::IDC_DELETE);
  EXPECT_EQ(Lines(dialog.GetList(List::kPastList)), std::vector<std::string>{"10天前成本分布"});

  Control<QRadioButton>(dialog, CCyqOptDlg::IDC_TRIANGULAR)->setChecked(true);
  Type(dialog, CCyqOptDlg::IDC_TURNOVER, " 100 ");
  Type(dialog, CCyqOptDlg::IDC_DECAY_RATE, "0.1");
  Click(dialog, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ini.Stored("CYQ_Option_TYPE2"), "10,");
  EXPECT_EQ(ini.Stored("CYQ_Option_TYPE1"), "20,7,");
  EXPECT_EQ(ini.Stored("KEY_CYQ_CalcType"), "0");
  EXPECT_EQ(ini.Stored("CYQ_Option_Default_Hsl"), "100.000000");
  EXPECT_EQ(ini.Stored("KEY_CYQ_AttenuationRate"), "0.100000");

  // A new dialog shows what was stored.
  CCyqOptDlg again(ini.folder);
  EXPECT_EQ(Lines(again.GetList(List::kRecentList)), (std::vector<std::string>{"20天内成本分布", "7天内成本分布"}));
  EXPECT_TRUE(Control<QRadioButton>(again, CCyqOptDlg::IDC_TRIANGULAR)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(again, CCyqOptDlg::IDC_UNIFORM)->isChecked());
}

// Values a hand-edited file holds outside the dialog's ranges read as the
// defaults; periods out of range are left out, an empty list reads as the
// default one.
TEST(CyqOptDlg, ValuesReadBackOutOfRangeShowTheDefaults) {
  CyqIni ini;
  ini.StoreAll("-5,3,100001,", ",,", "7", "250", "nan");
  const CCyqSettings settings(ini.folder);
  EXPECT_EQ(settings.GetPeriods(List::kPastList), std::vector<int>{3});
  EXPECT_EQ(settings.GetPeriods(List::kRecentList), CCyqSettings::DefaultPeriods());
  EXPECT_DOUBLE_EQ(settings.GetDefaultTurnover(), 0.01);
  EXPECT_DOUBLE_EQ(settings.GetDecayRate(), 1);

  CCyqOptDlg dialog(ini.folder);
  EXPECT_EQ(Control<QLineEdit>(dialog, CCyqOptDlg::IDC_TURNOVER)->text(), "0.01");
  EXPECT_EQ(Control<QLineEdit>(dialog, CCyqOptDlg::IDC_DECAY_RATE)->text(), "1");
  // A type other than 0 and 1 checks neither; OK then stores uniform.
  EXPECT_FALSE(Control<QRadioButton>(dialog, CCyqOptDlg::IDC_UNIFORM)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(dialog, CCyqOptDlg::IDC_TRIANGULAR)->isChecked());
  EXPECT_EQ(dialog.GetList(List::kRecentList)->count(), 5);
  Click(dialog, 1);
  EXPECT_EQ(ini.Stored("KEY_CYQ_CalcType"), "1");
  EXPECT_EQ(ini.Stored("CYQ_Option_TYPE2"), "3,");
}

// A bad value in any of the three edits stops Add, OK and the default
// button with a message naming the range; nothing is added or stored.
TEST(CyqOptDlg, BadValuesAreRefusedAndNothingIsStored) {
  struct Case {
    int edit;
    const char* text;
    const char* range;
  };
  const Case cases[] = {
      {CCyqOptDlg::IDC_TURNOVER, "100.5", "0 和 100"}, {CCyqOptDlg::IDC_TURNOVER, "-1", "0 和 100"},
      {CCyqOptDlg::IDC_TURNOVER, "1,5", "0 和 100"},   {CCyqOptDlg::IDC_DECAY_RATE, "0.09", "0.1 和 10"},
      {CCyqOptDlg::IDC_DECAY_RATE, "", "0.1 和 10"},   {CCyqOptDlg::IDC_PERIOD, "0", "1 和 100000"},
      {CCyqOptDlg::IDC_PERIOD, "100001", "1 和 100000"}, {CCyqOptDlg::IDC_PERIOD, "2.5", "1 和 100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.edit));
    CyqIni ini;
    CCyqOptDlg dialog(ini.folder);
    Type(dialog, c.edit, c.text);
    platform::ScriptedMessageBoxes boxes;
    for (int button : {static_cast<int>(CCyqOptDlg::IDC_ADD), 1, static_cast<int>(CCyqOptDlg::IDC_DEFAULTS)})
      Click(dialog, button);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_NE(boxes.Shown()[0].text.find(c.range), std::string::npos) << boxes.Shown()[0].text;
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetList(List::kPastList)->count(), 5);
    for (const char* key : {"CYQ_Option_TYPE1", "CYQ_Option_TYPE2", "CYQ_Option_Default_Hsl", "KEY_CYQ_CalcType",
                            "KEY_CYQ_AttenuationRate"})
      EXPECT_EQ(ini.Stored(key), "<missing>") << key;
  }
}

// "默认" stores the default period lists under both keys and closes with
// OK; the lists on screen and the other values are not stored.
TEST(CyqOptDlg, DefaultButtonStoresOnlyTheDefaultLists) {
  CyqIni ini;
  ini.Store("CYQ_Option_TYPE2", "3,");
  ini.Store("CYQ_Option_TYPE1", "4,");
  CCyqOptDlg dialog(ini.folder);
  Type(dialog, CCyqOptDlg::IDC_TURNOVER, "5");
  Click(dialog, CCyqOptDlg::IDC_DEFAULTS);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ini.Stored("CYQ_Option_TYPE1"), "5,10,20,30,60,");
  EXPECT_EQ(ini.Stored("CYQ_Option_TYPE2"), "5,10,20,30,60,");
  EXPECT_EQ(ini.Stored("CYQ_Option_Default_Hsl"), "<missing>");
}

// Without a config folder nothing can be written: OK says so and the
// dialog stays open instead of closing as if the choices were kept.
TEST(CyqOptDlg, AnUnwritableFileKeepsTheDialogOpen) {
  const std::string folder = hollis::test::MakeTempDir("cyqopt");
  CCyqOptDlg dialog(folder);
  platform::ScriptedMessageBoxes boxes;
  Click(dialog, 1);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
