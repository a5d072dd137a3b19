// The amount boxes of the fund pages, the business page's amount or
// shares and the investment plan's amount, take only what their keys
// could have typed, by every road a paste takes.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>

#include "client/funds/FoundBuy.h"
#include "client/funds/InvestPlanDlg.h"
#include "platform/qt/FindControl.h"
#include "testing/FakePageServices.h"
#include "testing/PasteRoads.h"

namespace funds {
namespace {

void ExpectPastesRefused(QLineEdit& box, const QString& held, const QString& tooFine) {
  hollis::test::ExpectNoFigureGetsIn(box, held);
  for (const hollis::test::PasteRoad road : hollis::test::kPasteRoads) {
    box.clear();
    hollis::test::PasteInto(box, tooFine, road);
    EXPECT_EQ(box.text(), "") << hollis::test::NameOf(road) << " " << tooFine.toStdString();
    hollis::test::PasteInto(box, held, road);
    EXPECT_EQ(box.text(), held) << hollis::test::NameOf(road) << " takes a figure";
  }
}

TEST(FundAmountBoxes, APasteTheKeysCouldNotTypeIsRefused) {
  hollis::test::FakePageServices owner;
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    CFoundBuy page(owner, FundPageKindOf(mode), nullptr, 1000);
    page.show();
    ExpectPastesRefused(*platform::FindControlAs<QLineEdit>(&page, CFoundBuy::kAmountId), "1000.125", "1000.1255");
  }
  CInvestPlanDlg plan(owner, 0, trade::InvestPlanRow{}, nullptr);
  plan.show();
  // The plan's amount goes out in whole cents.
  ExpectPastesRefused(*platform::FindControlAs<QLineEdit>(&plan, CInvestPlanDlg::kAmountId), "500.25", "500.125");
}

}  // namespace
}  // namespace funds
