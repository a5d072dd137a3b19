// The query pages offscreen over a frame of the test's own: the requests
// they send, the answers handed to them, the lists they fill, and the
// printing of a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/login/LoginResult.h"
#include "client/orders/OrderPrompts.h"
#include "client/orders/SortReportListCtrl.h"
#include "client/queries/GDList.h"
#include "client/queries/ListPrintJob.h"
#include "client/queries/QueryPageOwner.h"
#include "client/shell/ClientDoc.h"
#include "common/LoginAnswer.h"
#include "platform/CodePage.h"
#include "testing/TestSupport.h"

namespace {

JY::LoginRecord Account(const char* code, char market, const char* name, int32_t customer) {
  JY::LoginRecord record{};
  std::memcpy(record.shareholderCode, code, std::min(std::strlen(code), sizeof record.shareholderCode));
  record.market = market;
  record.currency = '1';
  record.customerNumber = customer;
  const std::string ansi = platform::Utf8ToAnsi(name);
  std::strncpy(record.name, ansi.c_str(), sizeof record.name - 1);
  record.mainShareholder = '1';
  return record;
}

// The frame as far as the pages need it: requests are kept, the answer
// handed over is the test's.
class FakeOwner : public CQueryPageOwner {
 public:
  explicit FakeOwner(std::vector<JY::LoginRecord> accounts = {}) {
    LoginAnswer login;
    login.outcome = LoginOutcome::Accepted;
    login.fundAccount = "800100000001";
    login.accounts = std::move(accounts);
    login_.TakeAnswer(login, "site");
  }
  virtual ~FakeOwner() = default;

  int SendTradeRequest(const TradeRequest& request, platform::HWND) override {
    sent.push_back(request);
    return kSubmitSent;
  }
  std::span<const uint8_t> LastTradeAnswer() const override { return answer; }
  const CLoginResult& LoginResult() const override { return login_; }
  CClientDoc& Document() override { return document_; }
  COrderPrompts& Prompts() override { return prompts_; }
  std::string FundAccount() const override { return "800100000001"; }
  std::span<const uint8_t> SecurityTable() const override { return {}; }
  bool Skinned() const override { return false; }

  std::vector<TradeRequest> sent;
  std::vector<uint8_t> answer;

 private:
  CLoginResult login_;
  CClientDoc document_;
  COrderPrompts prompts_;
};

TEST(ShareholderList, OneRowAnAccountInLoginOrder) {
  FakeOwner owner({Account("A100000001", '1', "演示客户", 12), Account("0100000001", '2', "演示客户", 3)});
  CGDList page(owner, nullptr);
  const CSortReportListCtrl& list = page.List();
  ASSERT_EQ(list.GetColumnCount(), 10);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(0, 0), "A100000001");
  EXPECT_EQ(list.CellText(0, 1), "沪Ａ");
  EXPECT_EQ(list.CellText(1, 1), "深Ａ");
  EXPECT_EQ(list.CellText(1, 2), "人民币");
  EXPECT_EQ(list.CellText(1, 3), "演示客户");
  EXPECT_EQ(list.CellText(1, 5), "1");
  EXPECT_EQ(list.CellText(0, 8), "12");
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(list.columnWidth(9), 0);  // the filler
  EXPECT_TRUE(list.topLevelItem(0)->isSelected());

  FakeOwner none;
  CGDList empty(none, nullptr);
  EXPECT_EQ(empty.List().GetColumnCount(), 10);
  EXPECT_EQ(empty.List().RowCount(), 0);
}

TEST(ListPrintJob, EveryRowPrintsPageByPage) {
  CSortReportListCtrl list;
  const char* titles[] = {"委托号", "证券代码", ""};
  list.ResetColumns(titles, Qt::AlignRight);
  for (int i = 0; i < 150; ++i) list.AddRow({std::to_string(1000 + i), "000003", ""});
  const std::string path = hollis::test::MakeTempDir() + "/list.pdf";
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  CListPrintJob job;
  job.SetTitle(QStringLiteral("特别提示：以下资料仅供参考。\r\n\r\n****** 您的委托查询结果为 ******"));
  job.SetList(&list);
  ASSERT_TRUE(job.Print(printer));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 3);
}

}  // namespace
