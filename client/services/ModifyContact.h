// The contact change page: the customer corrects the address, post code,
// telephones and e-mail the firm keeps, filled in from the customer
// information the frame fetched, and confirms with the trading password.
// The change goes to the server as a field-list request; its answer is
// shown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"

class QLineEdit;

namespace services {

// What the page checks before sending, in its order: the first empty
// required text, as the edit's id and the message; {0, ""} when none.
struct ContactCheck {
  int focusId = 0;
  const char* message = "";
};

class CModifyContact : public CRequestPage {
 public:
  static constexpr int kAddressId = 1060;
  static constexpr int kTelId = 1138;
  static constexpr int kMobileId = 1139;
  static constexpr int kZipId = 1137;
  static constexpr int kEmailId = 1140;
  static constexpr int kPasswordId = 1141;
  static constexpr int kIdNumberId = 1150;
  static constexpr int kSendId = 1084;
  static constexpr int kQueryId = 1209;

  CModifyContact(CPageServices& owner, QWidget* parent);

  // The customer information is complete: the five contact texts from its
  // first row.
  void OnCustInfoReady();
  // "确定": checks the texts and sends the change.
  void SendChange();

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;

 private:
  QLineEdit* Edit(int id) const;
};

ContactCheck CheckContact(const std::string& tel, const std::string& mobile, const std::string& zip,
                          const std::string& password);

}  // namespace services
