// The keyboard wizard: the small popup in which the user types a few
// characters anywhere in the program and picks a stock, a chart period, a
// hot key, an indicator, a block, a ranking or a quick-trade command from
// the filtered rows (CKeyRows). Enter sends the choice to the owner. The
// main frame owns one, hidden until the user types; dialogs that pick
// stocks derive from it.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <QPointer>

#include <span>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/shell/FrameParts.h"
#include "quillon/shell/KeyRows.h"

namespace shell {

// What the wizard asks of the window that owns it.
class CKeyDlgOwner {
 public:
  virtual ~CKeyDlgOwner() = default;
  // The choice (WM_WIZARD_RESULT): its kind and text; for a stock the
  // wizard's GetChosenStock holds it.
  virtual void OnWizardResult(int kind, const std::string& text) = 0;
  // Rows that come from the owner's windows: the quote list's rankings
  // (keys beginning with ".") when it is open, and "name\tdescription" of
  // every indicator formula.
  virtual std::vector<std::string> GetWizardRankingRows() = 0;
  virtual std::vector<std::string> GetWizardFormulaRows() = 0;
};

// The edit (1000): the keys that walk the list go to the list.
class CKeyEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CKeyEdit(QWidget* parent);
  void SetList(QWidget* list) { list_ = list; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* list_ = nullptr;
};

// The list (1001): typed characters go back to the edit.
class CKeyList : public QListWidget {
  Q_OBJECT

 public:
  explicit CKeyList(QWidget* parent);
  void SetEdit(QLineEdit* edit) { edit_ = edit; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* edit_ = nullptr;
};

class CKeyDlg : public QDialog, public KeyboardWizard {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 136;
  static constexpr int kEditId = 1000;
  static constexpr int kListId = 1001;

  CKeyDlg(CKeyDlgOwner& owner, const MarketDirectory& directory, std::string programFolder, QWidget* parent,
          int dialogId = kDialogId);

  // Sends the row's choice to the owner; SelectTypedEntry leaves out the
  // quick-trade commands.
  virtual void SelectEntry(const std::string& key, const std::string& caption, int market, int rowKind);
  virtual void SelectTypedEntry(const std::string& key, const std::string& caption, int market, int rowKind);
  // Empties the input and every row, then adds the fixed groups, the
  // rankings, the indicators, the industry indices and the shortcuts.
  virtual void FillList();
  // Empties the edit and the visible list.
  virtual void ClearInput();

  void ShowOrHide(bool show);
  // A character typed in a view or the frame: the wizard shows and the
  // edit takes it.
  void TypeText(const QString& text);
  void AddMarketRows(const StockTable& table);
  void AddStockRows(std::span<const StockEntry31> stocks);
  // The user-block rows anew from the user-block list; false when the list
  // cannot be opened.
  bool UpdateBlockRows();
  // Enter: the selected row's choice goes to the owner.
  void OnOK();

  // KeyboardWizard.
  void SetShortcuts(const std::vector<ShortcutEntry>& records) override;
  void FillRows(const MarketDirectory& directory) override;
  bool GetChosenStock(StockEntry31& stock) override;
  const QuoteRecord129& GetChosenQuote() const { return m_ChosenQuote; }

  CKeyRows& GetRows() { return rows_; }
  CKeyEdit* GetEdit() const { return edit_; }
  CKeyList* GetList() const { return list_; }

  void accept() override { OnOK(); }
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  // Enter, from the edit or the list, chooses the selected row.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void OnTextChanged(const QString& text);
  void Send(const WizardChoice& choice);
  // Enter, Esc or the owner closed the wizard: it hides and the keys go
  // back to the widget they came from.
  void Close();

  CKeyDlgOwner& owner_;
  const MarketDirectory& directory_;
  std::string programFolder_;
  CKeyRows rows_;
  StockEntry31 m_ChosenStock{};
  QuoteRecord129 m_ChosenQuote{};
  bool chosen_ = false;
  CKeyEdit* edit_ = nullptr;  // owned by the dialog
  CKeyList* list_ = nullptr;  // owned by the dialog
  // Rows of the visible list, as positions in rows_.
  std::vector<int> shown_;
  bool placed_ = false;
  QPoint dragOffset_;
  // The widget that had the keyboard when the wizard opened (the view the
  // user typed in); null when that was none or it is gone.
  QPointer<QWidget> keysFrom_;
};

}  // namespace shell
