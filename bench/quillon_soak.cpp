// A soak run of the analysis program: its frame, started as the program
// starts it, against a quote peer, with the quote list, an intraday view
// and a K-line view of the first stock open; the three take turns at being
// the active view (the one whose quotes are pushed). Every interval it
// prints the minutes run and the resident memory (VmRSS: the process's own
// heap and anonymous pages plus the pages of its shared libraries and
// fonts it has touched, each also printed apart), and at the end the
// figure at half time against the last one; scripts/soak.sh runs it.
//
//   quillon_soak --port N [--minutes M] [--every S]
#include "platform/ProgramFolder.h"
#include "platform/qt/Application.h"
#include "platform/qt/ChineseLocale.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/objects/FrameIds.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/shell/MainFrame.h"
#include "quillon/shell/VrelApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The resident figures of /proc/self/status, in kB; -1 where one cannot be
// read.
struct Resident {
  long total = -1;  // VmRSS
  long anon = -1;   // RssAnon: heap, stacks, anonymous maps
  long file = -1;   // RssFile: libraries, fonts and other mapped files
};

Resident ReadResident() {
  Resident resident;
  std::ifstream status("/proc/self/status");
  std::string line;
  const auto take = [&line](const char* key, long& value) {
    if (line.rfind(key, 0) == 0) value = std::atol(line.c_str() + std::strlen(key));
  };
  while (std::getline(status, line)) {
    take("VmRSS:", resident.total);
    take("RssAnon:", resident.anon);
    take("RssFile:", resident.file);
  }
  return resident;
}

double Mb(long kb) { return kb / 1024.0; }

bool WriteSite(int port) {
  CHqSrvRegKey key;
  return key.Open(false) == platform::kRegSuccess && key.SetHqServerCount(1) && key.SetName(0, "soak") &&
         key.SetIP(0, "127.0.0.1") && key.SetPort(0, port) && key.SetUserName(0, "demo") && key.SetCurrentSel(0) &&
         key.SetAutoConnect(1) && key.SetAutoReconnect(1);
}

ViewRequest StockRequest(int kind, const StockEntry31& stock) {
  ViewRequest request;
  request.kind = kind;
  request.stocks.SetStocks({stock});
  request.pages.AddStock(stock);
  request.pages.SetCurrentStock(stock.key);
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  double minutes = 20, every = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--every") == 0) every = std::atof(argv[i + 1]);
  }
  if (port <= 0 || minutes <= 0 || every <= 0) {
    std::fprintf(stderr, "usage: quillon_soak --port N [--minutes M] [--every S]\n");
    return 2;
  }
  platform::Application application(argc, argv);
  platform::UseChineseLocale(application);
  if (!WriteSite(port)) {
    std::fprintf(stderr, "quillon_soak: cannot write the site list\n");
    return 1;
  }
  shell::BuiltInResources resources;
  shell::CVrelApp app(platform::ProgramFolder(), QCoreApplication::applicationFilePath().toStdString(), resources);
  if (!app.InitInstance({"-n"})) return 1;
  shell::CMainFrame& frame = *app.GetMainFrame();

  QElapsedTimer clock;
  clock.start();
  std::array<int, 3> kinds{kQuotationView, kRealAnaViewStock, kTechAnaViewStock};
  StockEntry31 stock{};
  bool opened = false;
  size_t turn = 0;
  std::printf("minutes  rss_mb  anon_mb  file_mb\n");
  std::fflush(stdout);
  const auto report = [&clock] {
    const Resident now = ReadResident();
    std::printf("%7.1f  %6.1f  %7.1f  %7.1f\n", clock.elapsed() / 60000.0, Mb(now.total), Mb(now.anon),
                Mb(now.file));
    std::fflush(stdout);
    return now;
  };
  report();

  // Until the first quotes: look every half second; then the views open
  // and take turns every ten seconds.
  QTimer views;
  QObject::connect(&views, &QTimer::timeout, [&] {
    auto* home = dynamic_cast<CQuotationView*>(frame.GetHomeView());
    if (!opened) {
      if (!home || home->GetPricedRows() == 0) return;
      stock = home->GetStockTable().GetStocks().front();
      for (int kind : kinds) frame.OpenView(StockRequest(kind, stock));
      opened = true;
      views.setInterval(10000);
      return;
    }
    frame.OpenView(StockRequest(kinds[turn++ % kinds.size()], stock));
  });
  views.start(500);
  QTimer sample;
  QObject::connect(&sample, &QTimer::timeout, report);
  sample.start(static_cast<int>(every * 1000));
  Resident half;
  QTimer::singleShot(static_cast<int>(minutes * 30000), [&] { half = ReadResident(); });
  QTimer::singleShot(static_cast<int>(minutes * 60000), [&] {
    sample.stop();
    const Resident last = report();
    std::printf("resident at %.1f minutes %.1f MB, at %.1f minutes %.1f MB, growth %+.1f MB\n", minutes / 2,
                Mb(half.total), minutes, Mb(last.total), Mb(last.total - half.total));
    if (!opened) std::fprintf(stderr, "quillon_soak: no quotes were shown\n");
    QApplication::quit();
  });
  const int result = QApplication::exec();
  app.ExitInstance();
  return opened ? result : 1;
}
