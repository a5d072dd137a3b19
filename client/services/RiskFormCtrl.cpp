/*
 * Passes a posted form's text on as FormText when its address contains kFormAddress, and ignores
 * other posts.
 */
#include "client/services/RiskFormCtrl.h"

namespace services {

void CRiskFormCtrl::OnFormPost(const std::string& url, const std::string& formText) {
  if (url.find(kFormAddress) != std::string::npos) emit FormText(formText);
}

}  // namespace services
