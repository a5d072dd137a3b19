/*
 * Each request to open, rank, edit or handle a key appends one line to calls, so a test can check
 * what a view asked for and in which order. Nothing is really opened: the calls that return a view
 * give null. The area size and the analysis choice are fixed answers and leave no line.
 */
#include "testing/FakeFrame.h"

#include "testing/TestSupport.h"

#include <cstring>

namespace hollis::test {

FakeFrame::FakeFrame() : programFolder(MakeTempDir("program")) {}

void FakeFrame::GetViewAreaSize(int& width, int& height) {
  width = 300;
  height = 200;
}

void FakeFrame::OnViewKeyDown(unsigned key, unsigned) { calls.push_back("Key " + std::to_string(key)); }

void FakeFrame::OnWizardResult(int kind, const std::string& text) {
  calls.push_back("Wizard " + std::to_string(kind) + " " + text);
}

CBaseView* FakeFrame::OpenIndexIntraday(int kind) {
  calls.push_back("Index " + std::to_string(kind));
  return nullptr;
}

void FakeFrame::OpenRanking(int tab, int item) {
  calls.push_back("Ranking " + std::to_string(tab) + " " + std::to_string(item));
}

void FakeFrame::OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) {
  calls.push_back("RankingForKey " + std::to_string(market) + " " + std::to_string(classCode));
}

int FakeFrame::ChooseAnalysisView(int& kind, int& sub, const StockEntry31&) {
  kind = 6;
  sub = -1;
  return 1;
}

CBaseView* FakeFrame::OpenView(const ViewRequest& request) {
  calls.push_back("OpenView " + std::to_string(request.kind));
  // Each call overwrites the request kept here, while calls gains a line every time.
  lastRequest = request;
  return nullptr;
}

bool FakeFrame::SelectStockInHomeList(const StockEntry31&) {
  calls.push_back("SelectInHomeList");
  return homeListHasStock;
}

bool FakeFrame::EditUserStocks(int kind) {
  calls.push_back("EditUserStocks " + std::to_string(kind));
  return true;
}

void FakeFrame::ShowMiniWindow(const StockList& pages, const StockEntry31& stock) {
  // The code ends at a zero or after six characters, so a six-character code needs no terminator.
  calls.push_back("MiniWindow " + std::string(stock.key.code, strnlen(stock.key.code, 6)) + " " +
                  std::to_string(pages.GetCurrentIndex()) + "/" + std::to_string(pages.GetCount()));
}

}  // namespace hollis::test
