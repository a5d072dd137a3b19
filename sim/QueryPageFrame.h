// The page services a query page under test against jysim is given, and
// the set-up of such a test.
#pragma once

#include <QPrinter>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/PkgSession.h"
#include "common/TradeRequestQueue.h"
#include "sim/TradeTestSession.h"
#include "testing/FakePageServices.h"
#include "testing/RegistryFixture.h"

namespace jysim::test {

// The main frame as far as a query page under test against jysim needs
// it: the page services' fake, with the requests going out through the
// session's request list and its answers routed to the window that asked,
// and the demo customer's fund account.
class QueryPageFrame : public AnswerRoutingWindow, public hollis::test::FakePageServices {
 public:
  QueryPageFrame() { fundAccount = DemoCustomer().fundAccount; }

  int SendTradeRequest(const TradeRequest& request, platform::HWND window) override {
    return SubmitRequest(&request, sizeof request, 0, window);
  }
  int SendFieldListRequest(std::span<const uint8_t> request, platform::HWND window) override {
    return SubmitRequest(request.data(), request.size(), 1, window);
  }
  std::span<const uint8_t> LastTradeAnswer() const override { return TradeRequests().LastAnswer(); }
  platform::HWND FrameWindow() const override { return this->GetHandle(); }
};

// A page whose statistics menu, save dialog and printer are scripted: the
// menu answers `menuChoice` (-1: none), the save dialog `savePath` (empty:
// cancel), and the printer prints to the PDF file `pdfPath`.
template <typename Page>
class ScriptedPage : public Page {
 public:
  using Page::Page;
  int menuChoice = -1;
  std::vector<std::string> menu;
  std::string savePath, pdfPath;
  std::vector<std::string> proposed;

 protected:
  int AskStatisticsEntry(const std::vector<std::string>& entries) override {
    menu = entries;
    return menuChoice;
  }
  bool AskSaveFileName(const std::string& name, std::string& chosen) override {
    proposed.push_back(name);
    chosen = savePath;
    return !savePath.empty();
  }
  bool AskPrinter(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    return true;
  }
};

// A page test's set-up: the gateway keeping the requests it receives, a
// session that has exchanged keys with it, the demo customer's login in
// the frame, and the frame routing the answers.
template <typename Frame>
class QueryPageSessionTest : public hollis::test::RegistryFixture {
 protected:
  static constexpr int kSessionWaitMs = 5000;

  QueryPageSessionTest() : gateway_(GatewayTestKeys().gateway) {}

  void SetUp() override {
    RegistryFixture::SetUp();
    gateway_.KeepBodies();
    ASSERT_TRUE(gateway_.Start());
    ConnectTradeSession(session_, sessionOwner_, gateway_.Port(), kSessionWaitMs);
    frame_.login.TakeAnswer(DemoLoginAnswer(), "演示营业部");
    TradeRequests().SetCurrentSession(&session_);
    TradeRequests().SetAnswerDelivery(&frame_);
    SetTradeAnswerWindow(frame_.GetHandle());
  }
  void TearDown() override {
    TradeRequests().SetCurrentSession(nullptr);
    TradeRequests().SetAnswerDelivery(nullptr);
  }

  std::vector<TradeRequest> RequestsOf(uint8_t function) const { return test::RequestsOf(gateway_, function); }

  JySim gateway_;
  platform::MessageWindow sessionOwner_;
  JY::CPkgSession session_{JY::PkgVariant::TradingClient};
  Frame frame_;
};

}  // namespace jysim::test
