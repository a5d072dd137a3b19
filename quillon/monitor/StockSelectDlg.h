// The modal stock picker ("股票选择对话框基类"): a category tree chooses
// which stocks the list offers, a type-ahead box finds a row, and the list
// on the right collects the chosen stocks in an order the user can change.
// Callers read the chosen lines after the dialog ended with Accepted; the
// dialogs built on it keep its control ids and store the chosen list in
// OnSave.
#pragma once

#include "quillon/monitor/StockPicker.h"

#include <QDialog>

#include <string>
#include <vector>

class CDragListBoxEx;
class CTreeCombo;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace monitor {

class CStockSelectDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 139,
    IDC_INPUT = 1000,
    IDC_STOCKS = 1001,
    IDC_ADD = 1002,
    IDC_TREE = 1003,
    IDC_REMOVE = 1004,
    IDC_CHOSEN = 1005,
    IDC_REMOVE_ALL = 1007,
    IDC_ADD_ALL = 1011,
    IDC_SAVE = 1012,
    IDC_CANCEL = 1015,
    IDC_CONFIRM = 1016,
    IDC_UP = 1020,
    IDC_DOWN = 1032,
    IDC_CODE_ORDER = 1042,
    IDC_PATH = 1110,
  };
  // The longest type-ahead text.
  static constexpr int kMaxInput = 15;

  CStockSelectDlg(const MarketDirectory& directory, std::string programFolder, QWidget* parent = nullptr,
                  int templateId = IDD);

  // Fills the tree with the market and user-list paths, chooses 全部 and
  // lists its stocks.
  void FillCategoryTree();
  // Lists the stocks of the path chosen in the tree.
  void FillStockList();
  // Chooses a tree path and lists its stocks, as the user's choice does.
  void SelectCategory(const std::string& path);
  // Adds the stock of a stock-list row; nothing for -1.
  void AddListItem(int row);
  // Lists the stocks; true when any line was new.
  bool AddStocks(const std::vector<StockEntry31>& stocks);
  // The stock of a key text (code or pinyin), name and market id.
  virtual int AddStockByText(const std::string& key, const std::string& name, int market);
  // Stores the chosen list; the picker itself only disables Save.
  virtual void OnSave();
  bool IsChosen(const std::string& line) const { return picker_.IsChosen(line); }

  // The buttons and keys.
  virtual void OnAdd();
  void OnAddAll();
  void OnRemove();
  void OnRemoveAll();
  void OnUp();
  void OnDown();
  virtual void OnCodeOrder();
  virtual void OnConfirm();
  void OnCancel();
  void reject() override { OnCancel(); }

  // After Confirm, the chosen lines in list order.
  const std::vector<std::string>& GetChosenLines() const { return m_chosenLines; }
  const StockPicker& GetPicker() const { return picker_; }
  QListWidget* GetStockList() const { return stocks_; }
  CDragListBoxEx* GetChosenList() const { return chosen_; }
  QLineEdit* GetInput() const { return input_; }
  QPushButton* GetSaveButton() const { return save_; }

 protected:
  // A push button with its control id that Enter does not press.
  static QPushButton* MakeButton(QWidget* parent, const char* text, int id);
  // Shows the model's chosen lines and its selected one.
  virtual void ShowChosen();
  void EnableSave(bool enable);
  bool IsSaveEnabled() const;
  void SetCodeOrderState(bool on);
  // Run before Add, Enter and Add all take stocks.
  virtual void BeforeAdding() {}
  void keyPressEvent(QKeyEvent* event) override;

  StockPicker picker_;
  int m_codeOrder = 0;
  std::vector<std::string> m_chosenLines;
  // Children, owned by the dialog's widget tree.
  CTreeCombo* tree_;
  QLabel* path_;
  QLineEdit* input_;
  QListWidget* stocks_;
  CDragListBoxEx* chosen_;
  QCheckBox* codeOrder_;
  QPushButton* save_;
  QPushButton* confirm_;
  QPushButton* cancel_;
  QPushButton* up_;
  QPushButton* down_;
  QLabel* chosenLabel_;
  QGridLayout* layout_;
  // The column right of the chosen list where dialogs built on the picker
  // place their own controls.
  QGridLayout* extra_;

 private:
  void OnTyped(const QString& text);
  void OnChosenMoved(int from, int to);
};

}  // namespace monitor
