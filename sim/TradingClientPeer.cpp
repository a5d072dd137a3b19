/*
 * Start works through a fixed chain: the key password opens the key container, its image feeds the
 * login, and the finished login supplies the context for the main frame. The first step to fail
 * ends the chain and leaves its reason in the error text. The frame works on members of this
 * object, so the peer must stay alive while the frame is in use.
 */
#include "sim/TradingClientPeer.h"

#include "client/session/KeyContainer.h"
#include "client/shell/StartArguments.h"
#include "platform/ProgramFolder.h"

namespace sim {

TradingClientPeer::TradingClientPeer(int gatewayPort, int analysisWindow)
    : gatewayPort_(gatewayPort), analysisWindow_(analysisWindow) {
  // No lock after idle minutes: nobody moves the mouse here.
  settings_.lockTime = 0;
}

TradingClientPeer::~TradingClientPeer() = default;

bool TradingClientPeer::Start(int timeoutMs, std::string& error) {
  keyPassword_ = shell::KeyContainerPasswordForRun({});
  ClientKeyImage image;
  const int opened = LoadKeyContainer(keyPassword_, image);
  if (opened != kKeyContainerOk) {
    error = "key container: " + std::string(KeyContainerErrorText(opened));
    return false;
  }
  login_.emplace(gatewayPort_, std::span(reinterpret_cast<const uint8_t*>(&image), sizeof image));
  if (!login_->LogIn(timeoutMs)) {
    error = "the login was not accepted";
    return false;
  }
  FrameContext context = login_->FrameContextAfterLogin();
  // frame_ is declared after document_ and settings_, so it is destroyed before the two members it
  // points to.
  context.document = &document_;
  context.settings = &settings_;
  context.programFolder = platform::ProgramFolder();
  context.stockListFolder = context.programFolder;
  context.keyPassword = keyPassword_;
  context.analysisWindow = analysisWindow_;
  frame_ = std::make_unique<CMainFrame>(std::move(context));
  frame_->show();
  return true;
}

}  // namespace sim
