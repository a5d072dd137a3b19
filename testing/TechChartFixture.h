// What the technical-analysis tests and benchmarks share: a formula engine
// with the default library, formulas added in code, bars made in code, and
// a K-line chart of a demo stock in a plain view whose requests the demo
// quote server answers.
#pragma once

#include "quillon/formula/FormuEngine.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/BaseView.h"
#include "quillon/techanalysis/TechPanel.h"
#include "sim/HqDemoHistory.h"
#include "testing/DemoMarket.h"
#include "testing/FakeFrame.h"
#include "testing/TechFormulas.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace techtest {

// n day bars from 2024-01-02 on, a slow zigzag around 10; every fifth bar
// is flat.
inline std::vector<KLineBar> MakeBars(int n) {
  std::vector<KLineBar> bars;
  float price = 10;
  for (int i = 0; i < n; ++i) {
    const float open = price;
    const float close = i % 5 == 4 ? open : open + static_cast<float>((i * 7) % 11 - 5) * 0.05f;
    KLineBar bar{static_cast<uint32_t>(20240102 + (i / 20) * 100 + i % 20), open, std::max(open, close) + 0.1f,
                 std::min(open, close) - 0.1f, close, 1000.0f + static_cast<float>(37 * (i % 13)), 0};
    bar.amount = bar.volume * close * 100;
    bars.push_back(bar);
    price = close;
  }
  return bars;
}

// The demo markets in the frame's directory, and the config folder of its
// program folder.
inline void LoadDemoMarkets(DemoMarket& demo, hollis::test::FakeFrame& frame) {
  for (int market : {0, 1}) {
    auto table = std::make_unique<MarketTable>();
    const std::vector<uint8_t>& image = demo.GetMarketInit(market);
    table->LoadFromReply(image.data(), image.size(), frame.programFolder);
    frame.directory.AddMarket(std::move(table));
  }
  QDir().mkpath(QString::fromStdString(frame.programFolder + "/config"));
}

// Answers the K-line and ex-rights requests sent so far as the demo quote
// server does, handing each reply to deliver(packet, length).
template <typename Deliver>
void AnswerDemoRequests(DemoMarket& demo, hollis::test::FakeFrame& frame, Deliver deliver) {
  std::vector<std::vector<uint8_t>> requests;
  requests.swap(frame.requests);
  for (const auto& body : requests) {
    const uint16_t type = ReadAt<uint16_t>(body.data(), 2);
    std::vector<hqsim::Body> replies;
    if (type == HQ_KLINE) replies = hqsim::AnswerDemoKLine(demo, body.data(), body.size());
    if (type == HQ_EXRIGHTS_EX) replies = hqsim::AnswerDemoExRights(demo, body.data(), body.size());
    for (const auto& reply : replies) deliver(reply.data(), reply.size());
  }
}

// A view that shows one panel as its whole layout and passes it replies and
// its layout changes, keeping the messages the panel sends.
class ChartView : public CBaseView {
 public:
  explicit ChartView(MainFrameServices& frame) : CBaseView(frame) {}

  CTechPanel* panel = nullptr;
  std::vector<std::tuple<std::uint32_t, platform::WPARAM, platform::LPARAM>> messages;
  std::vector<std::pair<std::string, unsigned>> menuItems;  // text and command of every item shown
  unsigned menuAnswer = 0;
  std::function<void()> duringMenu;  // what happens while a menu is up
  std::vector<unsigned> commands;

 private:
  void KeepItems(const QMenu& menu) {
    for (QAction* action : menu.actions()) {
      if (action->menu()) {
        KeepItems(*action->menu());
      } else if (!action->isSeparator()) {
        menuItems.emplace_back(action->text().toStdString(), action->data().toUInt());
      }
    }
  }

 public:

  void OnLayoutChanged() override {
    if (panel) panel->LayoutPanes();
  }
  void OnReply(const std::uint8_t* packet, std::size_t length) override {
    if (panel) panel->OnReply(packet, length);
  }
  // Menus are not shown: their items are kept, and the scripted answer is
  // the command chosen.
  unsigned TrackPopupMenu(QMenu& menu, const QPoint&) override {
    menuItems.clear();
    KeepItems(menu);
    if (duringMenu) duringMenu();
    return menuAnswer;
  }
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return CBaseView::OnCommand(id);
  }
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    messages.emplace_back(message, wParam, lParam);
    return CBaseView::WindowProc(message, wParam, lParam);
  }
};

// A full-mode chart of three panes and the date row over a demo stock.
struct DemoChart {
  // scheme: the frame's colours and fonts; the frame's own when null.
  explicit DemoChart(int stockIndex = 100, int width = 800, int height = 600, CFontColor* scheme = nullptr)
      : view(frame) {
    frame.scheme = scheme;
    LoadDemoMarkets(demo, frame);
    LoadDefaultFormulas(engine);
    stock = demo.GetStocks().GetStocks()[stockIndex];
    view.resize(width, height);
    panel = std::make_unique<CTechPanel>(&view, frame, engine, family, stock);
    panel->SetFullMode(true);
    panel->CreatePanes(3, true);
    panel->AttachToView();
    view.panel = panel.get();
    view.SetRootObject(&panel->GetSplitter());
  }
  ~DemoChart() {
    view.panel = nullptr;
    view.RemoveAllObjects();
  }

  // Answers every request sent so far as the demo quote server does.
  void Serve() {
    AnswerDemoRequests(demo, frame, [this](const uint8_t* reply, size_t length) { panel->OnReply(reply, length); });
  }

  // The view painted as it shows; painting lays the panes out.
  QImage Paint() {
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view.DrawObjects(painter, QRect(QPoint(0, 0), view.size()));
    return image;
  }

  // Shows the stock: asks for its bars and takes the answers.
  void Open() {
    panel->SetStock(stock);
    panel->RequestData(true);
    Serve();
  }

  DemoMarket demo;
  hollis::test::FakeFrame frame;
  CFormuEngine engine;
  std::shared_ptr<TechPanelFamily> family = std::make_shared<TechPanelFamily>();
  ChartView view;
  StockEntry31 stock;
  std::unique_ptr<CTechPanel> panel;
};

}  // namespace techtest
