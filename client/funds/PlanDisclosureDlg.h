// The dialog in which the customer reads a managed plan's risk disclosure
// and then its electronic contract before signing. The gateway delivers
// each page in pieces; the assembled page is kept in the document for the
// session and shown without scripts or loads from the network. Beside it
// the dialog asks the customer's risk match for the plan, which the
// signing carries. OK leads from the disclosure to the contract and from
// the contract out; it is offered only once the stage's page is shown and
// the risk match has arrived.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <QDialog>

#include "platform/qt/MessageWindow.h"

class QLabel;
class QPushButton;
class CPageServices;

namespace services {
class CHtmlCtrl;
}

namespace funds {

// The reading dialogs lie over the page they were opened from (or take a
// size of their own), with the page area above the statement and the two
// buttons: the statement `statementTop` above the bottom.
void CoverPage(QDialog& dialog, QWidget* page);
void LayOutReading(const QDialog& dialog, QWidget& html, QWidget& statement, QWidget& ok, QWidget& cancel,
                   int statementTop, int statementHeight);

class CPlanDisclosureDlg : public QDialog, public platform::MessageWindow {
 public:
  static constexpr int kHtmlId = 1183;
  static constexpr int kStatementId = 1069;
  static constexpr char kDisclosureCaption[] = "岚曜证券集合资产管理计划风险揭示书";
  static constexpr char kContractCaption[] = "岚曜证券集合资产管理计划电子合同";

  // The plan code is ANSI; `page` is the page the dialog covers, or null.
  CPlanDisclosureDlg(CPageServices& owner, std::string planCode, QWidget* page);
  ~CPlanDisclosureDlg() override;

  // The first row of the risk-match answer, ANSI; read after OK.
  const std::string& ResultText() const { return resultText_; }
  services::CHtmlCtrl& Html() const { return *html_; }
  QPushButton& OkButton() const { return *ok_; }
  // The page shown last, as the gateway delivered it (ANSI).
  const std::string& ShownPage() const { return shownPage_; }

  void OnOK();
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RequestRiskMatch();
  void RequestPage(int page);
  // True when the cache held the page, which is then shown.
  bool ShowCachedPage(int page);
  void ShowPageBytes(const std::string& page);
  void OnAnswer(std::span<const uint8_t> answer);
  void OnPagePart(std::span<const uint8_t> answer);
  void OnRiskPart(std::span<const uint8_t> answer);
  void RefusePage();

  CPageServices& owner_;
  std::string planCode_;
  std::string resultText_;
  std::string shownPage_;
  services::CHtmlCtrl* html_;
  QLabel* statement_;
  QPushButton* ok_;
  QPushButton* cancel_;
  std::vector<uint8_t> pieces_;  // the pieces of the page on its way
  bool riskArrived_ = false;
  bool pageLoaded_ = false;
};

}  // namespace funds
