// "公式管理": the formula manager. Four tabs for the four formula types,
// under each a tree of the type's groups with their formulas, and buttons
// to create, modify and delete a formula and to restore the default
// formula file. Creating and modifying open the edit dialog, which puts
// its formula back through InsertFormu and ReplaceFormu.
#pragma once

#include "quillon/formutools/ChangeDlg.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class CFormuEngine;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Formuate {

class CFormuLDlg : public QDialog, public CFormuListOwner {
  Q_OBJECT

 public:
  enum {
    IDD = 21001,
    IDC_NEW = 21001,
    IDC_MODIFY = 21000,
    IDC_EXIT = 21003,
    IDC_TABS = 21013,
    IDC_DELETE = 21015,
    IDC_TREE = 21018,
    IDC_RESTORE = 21048,
  };
  static constexpr const char* kRestoreQuestion =
      "注意!公式恢复功能是将公式的参数恢复为原始设置,\n使用此功能后所有自编公式和参数都将丢失!\n是否继续使用该功能?";
  static constexpr const char* kRestoreFailed = "恢复失败!公式文件未能写入";

  explicit CFormuLDlg(CFormuEngine& engine, QWidget* parent = nullptr);

  // Rebuilds the tree for the current tab.
  void FillTree();
  void OnNew();
  void OnModify();
  void OnDelete();
  void OnRestoreDefault();
  // The edit dialog's new formula into the remembered group; false when
  // the store refuses it.
  bool InsertFormu(int32_t type, std::unique_ptr<CFormu> formula) override;
  // The edit dialog's formula in the place of the stored one it was made
  // from; false when the store refuses it (nothing changed then).
  bool ReplaceFormu(int32_t type, const CFormu* old, std::unique_ptr<CFormu> formula) override;

  // The formula type of the current tab.
  int32_t GetType() const;
  QTabBar* GetTabs() const { return tabs_; }
  QTreeWidget* GetTree() const { return tree_; }
  // The formula an item stands for; null for a group item.
  static CFormu* FormulaOf(const QTreeWidgetItem* item);

 private:
  // The edit dialog for a mode, the formula (or null) and the group item it
  // goes into.
  void RunEditDialog(int32_t mode, CFormu* formula, QTreeWidgetItem* group);
  // The formula of the selected item; null, with a message, when a group or
  // nothing is selected.
  CFormu* SelectedFormula();

  CFormuEngine& engine_;
  QTabBar* tabs_;
  QTreeWidget* tree_;
  int32_t groupNumber_ = 0;
};

}  // namespace Formuate
