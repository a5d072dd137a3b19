// The small views that show one detail table over their whole client
// area: the ticks of a stock (view kind 8), the minutes of an index (12)
// and the trades of a K-line bar (11). The table is made when the view
// gets its stock and follows every resize; F1 and F2 open the neighbouring
// detail views.
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/objects/TableCommands.h"
#include "quillon/quotes/DetailTable.h"

#include <memory>

class CDetailSideView : public CBaseView {
  Q_OBJECT

 public:
  explicit CDetailSideView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CDetailSideView() override;

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  // A key: the view's own F1 and F2, then the base's.
  void KeyDown(unsigned key, unsigned flags);
  CDetailTable* GetTable() const { return table_.get(); }
  // The table's "属性" and export commands, then the base's.
  bool OnCommand(unsigned id) override;
  const CTableCommands& GetTableCommands() const { return commands_; }

 protected:
  // The table for the stock, and the view's title.
  virtual std::unique_ptr<CDetailTable> MakeTable(const StockEntry31& stock) = 0;
  // The view a function key opens: its kind and sub-kind; false when the
  // key opens none.
  virtual bool KeyTarget(unsigned key, int& kind, int& sub) const = 0;
  // What the view opened for a key.
  virtual void OnOpened(CBaseView*) {}
  // Hands the K-line request of this view's table (a Source) to the table
  // of the opened view when that one is a Target: the two bar views show
  // the same bars.
  template <typename Source, typename Target>
  void PassBarRequest(CBaseView* opened) const {
    const auto* own = dynamic_cast<const Source*>(table_.get());
    const auto* view = dynamic_cast<CDetailSideView*>(opened);
    auto* target = view ? dynamic_cast<Target*>(view->GetTable()) : nullptr;
    if (own && target) target->SetBar(own->GetBarRequest().data(), own->GetBarRequest().size());
  }
  void OpenForKey(unsigned key);

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlaceTable();

  std::unique_ptr<CDetailTable> table_;
  CTableCommands commands_{this};
};

// The day's ticks of one stock.
class CTDetailView : public CDetailSideView {
 public:
  using CDetailSideView::CDetailSideView;

 protected:
  std::unique_ptr<CDetailTable> MakeTable(const StockEntry31& stock) override;
  bool KeyTarget(unsigned key, int& kind, int& sub) const override;
};

// The day's minutes of an index, in the mode of the view's page sub-kind.
class CIndexDetailView : public CDetailSideView {
 public:
  using CDetailSideView::CDetailSideView;

 protected:
  std::unique_ptr<CDetailTable> MakeTable(const StockEntry31& stock) override;
  bool KeyTarget(unsigned key, int& kind, int& sub) const override;
};

// The trades of one K-line bar; the opener hands the table the bar's
// K-line request.
class CKLineTDetailView : public CDetailSideView {
 public:
  using CDetailSideView::CDetailSideView;

 protected:
  std::unique_ptr<CDetailTable> MakeTable(const StockEntry31& stock) override;
  bool KeyTarget(unsigned key, int& kind, int& sub) const override;
  // The price distribution opened with F2 counts the same bars.
  void OnOpened(CBaseView* view) override;
};
