// The demo customer's open-end fund business as the gateway keeps it: the
// funds the firm sells with their companies, the customer's registrar
// accounts, fund shares, fund orders and deals, regular-investment
// agreements, risk grade and counter record, and the managed plans with
// their electronic contracts and pages. An order is taken as the
// registrar takes it: a subscription or purchase holds its cash in the
// customer's ledger (sim/DemoLedger.h), a redemption or conversion its
// shares (they leave the fund's available shares for its frozen ones),
// and the order stays cancellable, which gives them back, until it is
// confirmed. Confirmation moves the money and the shares (a purchase buys
// shares at the fund's value, a redemption sells them for cash, a
// conversion moves them into another fund of the same company at the two
// funds' values) and writes the fund deal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "common/trade/FundRows.h"
#include "sim/DemoLedger.h"
#include "sim/GatewayAnswers.h"

namespace jysim {

// The server's texts, UTF-8 (sent as GB2312).
inline constexpr const char* kNoRegistrarAccountText = "客户未开通该基金登记公司";
inline constexpr const char* kUnknownFundText = "基金代码不存在!";
inline constexpr const char* kNotInIssueText = "该基金不在认购期!";
inline constexpr const char* kBadFundAmountText = "委托金额或份额不合法!";
inline constexpr const char* kNotEnoughSharesText = "可用份额不足!";
// A conversion goes into another fund of the same fund company, one the
// demo funds know.
inline constexpr const char* kSameTargetFundText = "转入基金不能与转出基金相同";
inline constexpr const char* kOtherCompanyTargetText = "转入基金与转出基金不属于同一基金公司";
inline constexpr const char* kUnknownTargetText = "转入基金代码不存在!";
inline constexpr const char* kFundNotCancellableText = "该委托已不能撤单!";
inline constexpr const char* kPastEndDateText = "到期日期必须大于当前日期";
inline constexpr const char* kUnknownPlanText = "协议不存在!";
inline constexpr const char* kIdMismatchText = "证件号码与柜台信息不符!";
inline constexpr const char* kAccountExistsText = "该基金登记公司已开户!";
inline constexpr const char* kAlreadySignedText = "客户已经签署集合资产管理计划";
inline constexpr const char* kUnknownProductText = "没有该理财产品!";

// The demo funds: registrars 1 and 2 hold an account of the customer,
// registrar 3 none (its purchase is refused until an account is opened).
// 000123 is in its issue ("发行"); JH0001 and JH0002 are managed plans.
struct DemoFund {
  int32_t productId;
  int32_t registrarNo;
  const char* code;
  const char* name;     // UTF-8
  const char* company;  // UTF-8
  float nav;
  const char* chargeModes;
  const char* status;    // UTF-8
  const char* category;  // UTF-8
  int32_t riskGrade;
};
inline constexpr DemoFund kDemoFunds[] = {
    {1001, 1, "519001", "稳健增长", "岚曜基金管理有限公司", 1.25f, "01", "正常", "混合型", 3},
    {1002, 1, "519002", "货币增利", "岚曜基金管理有限公司", 1.0f, "0", "正常", "货币型", 1},
    {123, 2, "000123", "稳健成长", "澄川基金管理有限公司", 1.0f, "02", "发行", "股票型", 4},
    {1005, 3, "519005", "岚曜优选", "岚曜资产管理有限公司", 2.0f, "1", "正常", "债券型", 2},
    {3001, 1, "JH0001", "岚曜稳健1号", "岚曜基金管理有限公司", 1.0f, "0", "正常", "集合理财", 4},
    {3002, 1, "JH0002", "岚曜安享2号", "岚曜基金管理有限公司", 1.0f, "0", "正常", "集合理财", 2},
};
struct DemoFundCompany {
  int32_t registrarNo;
  const char* name;      // UTF-8
  const char* fullName;  // UTF-8
  char state;
};
inline constexpr DemoFundCompany kDemoFundCompanies[] = {
    {1, "岚曜基金", "岚曜基金管理有限公司", '0'},
    {2, "澄川基金", "澄川基金管理有限公司", '0'},
    {3, "岚曜资产", "岚曜资产管理有限公司", '1'},
};
// The customer's on-exchange structured fund: the parent and its two
// classes, one parent share made of half a share of each class. A merge
// of N parent shares takes N/2 of each class, a split gives them back;
// N must be even. The family shows in the fund shares once it changed.
struct DemoExchangeFund {
  const char* code;
  const char* name;  // UTF-8
  int32_t held;
};
inline constexpr DemoExchangeFund kDemoExchangeFunds[] = {
    {"184101", "岚曜分级", 2000}, {"184102", "岚曜分级A", 1000}, {"184103", "岚曜分级B", 1000}};
inline constexpr char kMergeSubCode = 5;
inline constexpr char kSplitSubCode = 6;
inline constexpr const char* kNotParentFundText = "该基金不能合并或分拆!";
inline constexpr const char* kBadMergeQuantityText = "合并或分拆数量必须是2的整数倍!";
inline constexpr const char* kNotEnoughHeldText = "可用数量不足!";

// The customer's counter record and risk grade.
inline constexpr const char* kDemoIdNumber = "110101199001011234";
inline constexpr int32_t kDemoRiskGrade = 3;
// The most cash one subscription or purchase may take.
inline constexpr double kDemoFundCash = 100000.0;
// The first order number the book gives.
inline constexpr int32_t kFirstFundOrderNumber = 2001;

class DemoFundBook {
 public:
  DemoFundBook(const DemoCustomer& customer, int day);

  // Rows of one answer part of the order, deal and page answers.
  void SetPartRows(size_t rows) { partRows_ = rows > 0 ? rows : 1; }

  // True for the fund requests; their answers are appended in sending
  // order. Requests of other accounts are left to the gateway (false).
  bool Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer, DemoLedger& ledger,
              std::vector<std::vector<uint8_t>>& answers);
  // Confirms every open order taken no later than `placedBy`.
  void Confirm(DemoLedger& ledger, std::chrono::steady_clock::time_point placedBy);

 private:
  struct Order {
    trade::FundOrderRow row;
    // The shares the order adds to its fund (negative: takes from it) and
    // to the target fund once it is confirmed, and the cash it holds.
    double shares;
    double targetShares;
    double frozenCash;
    bool cancellable;  // open: neither confirmed nor cancelled
    std::chrono::steady_clock::time_point placed;
  };
  using Answers = std::vector<std::vector<uint8_t>>;

  std::vector<uint8_t> Query(const std::vector<uint8_t>& request) const;
  Answers PartedQuery(const std::vector<uint8_t>& request) const;
  std::vector<uint8_t> Business(const std::vector<uint8_t>& request, DemoLedger& ledger);
  std::vector<uint8_t> Cancel(const std::vector<uint8_t>& request, DemoLedger& ledger);
  void AddDeal(const Order& order, const DemoFund& fund, double amount);
  std::vector<uint8_t> PlanChange(const std::vector<uint8_t>& request);
  std::vector<uint8_t> OpenAccount(const std::vector<uint8_t>& request);
  std::vector<uint8_t> Sign(const std::vector<uint8_t>& request);
  std::vector<uint8_t> RiskMatch(const std::vector<uint8_t>& request) const;
  Answers PlanPage(const std::vector<uint8_t>& request) const;
  // The largest merge or split ('o') and the order ('n') of the structured fund.
  std::vector<uint8_t> ExchangeFundMax(const std::vector<uint8_t>& request) const;
  std::vector<uint8_t> MergeOrSplit(const std::vector<uint8_t>& request);
  int32_t LargestMergeOrSplit(char subCode) const;

  bool HasAccountAt(int32_t registrarNo) const;
  trade::FundShareRow* ShareOf(const std::string& code);
  void AddShares(const DemoFund& fund, double shares);
  std::vector<uint8_t> Taken(const std::vector<uint8_t>& request, const DemoFund& fund, double amount,
                             const char* business, double shares, double targetShares, const char* targetCode);

  std::string account_;
  std::string day_;
  size_t partRows_ = 3;
  int32_t nextOrder_ = kFirstFundOrderNumber;
  int nextPlan_ = 2;
  int nextApplication_ = 1;
  std::vector<trade::FundAccountRow> accounts_;
  std::vector<trade::FundShareRow> shares_;
  std::vector<Order> orders_;
  std::vector<trade::FundDealRow> deals_;
  std::vector<trade::InvestPlanRow> plans_;
  std::vector<trade::SignedContractRow> contracts_;
  // Held shares of kDemoExchangeFunds, in its order.
  int32_t exchangeHeld_[std::size(kDemoExchangeFunds)] = {};
};

}  // namespace jysim
