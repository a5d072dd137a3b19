// "自选股设置" / "板块股设置": the picker over one user list, the user's own
// classes (kind 131) or the blocks (kind 130). The combo chooses the class
// whose stocks the chosen list shows; the buttons create, rename and
// delete classes, sort every class by code, back up and restore the
// user-stock file, and import the lists of the older editions. The opener
// reads m_changed afterwards and shows the category again when it is set.
#pragma once

#include "quillon/monitor/OldEditionLists.h"
#include "quillon/monitor/StockSelectDlg.h"
#include "quillon/monitor/UserStockClasses.h"

#include <string>

class QComboBox;

namespace monitor {

class CStockListDlg : public CStockSelectDlg {
  Q_OBJECT

 public:
  enum {
    IDD = 147,
    IDC_CLASSES = 1006,
    IDC_NEW_CLASS = 1009,
    IDC_DELETE_CLASS = 1010,
    IDC_CLASS_LABEL = 1014,
    IDC_RENAME_CLASS = IDC_CONFIRM,
    IDC_IMPORT_STANDARD = 1031,
    IDC_IMPORT_PROFESSIONAL = 1033,
    IDC_IMPORT_STANDARD_BLOCKS = 1131,
    IDC_BACKUP = 1161,
    IDC_RESTORE = 1162,
  };
  static constexpr int kUserStockKind = 131;
  static constexpr int kBlockKind = 130;

  CStockListDlg(int kind, const MarketDirectory& directory, std::string programFolder, QWidget* parent = nullptr);

  // Refills the combo from the list file and shows its first class.
  void ReloadClasses();
  // Shows the class chosen in the combo, offering to save the changes of
  // the class shown before.
  void LoadClass();
  void OnSave() override;
  void OnCodeOrder() override;
  void OnNewClass();
  void OnRenameClass();
  void OnDeleteClass();
  void OnBackup();
  void OnRestore();
  void OnImport(OldEdition edition);

  int m_kind;
  int m_changed = 0;

  QComboBox* GetClassCombo() const { return classes_; }

 protected:
  // The one-line input dialog with a proposed text; false when cancelled.
  virtual bool AskName(const std::string& title, const std::string& label, const std::string& proposed,
                       std::string& name);
  // The file dialog of the back-up (save) or the restore; false when
  // cancelled, and for a back-up name that is only an extension (refused
  // with a box).
  virtual bool AskIniPath(bool save, std::string& path);

 private:
  void BeforeAdding() override { EnsureClass(); }
  // Creates the class "自选股1" when there is none yet, so that added
  // stocks have a class to be saved in.
  void EnsureClass();
  // Saves the shown class's changes when the user says so; false when they
  // were to be saved and could not be.
  [[nodiscard]] bool OfferSave();
  // Makes a new class current, lists it in the combo and shows it.
  bool AddClass(const std::string& name);
  // The combo index of a class name (letter case aside, as the list file
  // matches sections), or -1.
  int ClassIndex(const std::string& name) const;
  // A name that no class has and the list file can hold; says why not
  // otherwise.
  bool AcceptClassName(const std::string& name, bool allowDash);
  void ImportOldList(const OldList& list, OldEdition edition);
  void ShowClass(const std::string& name);

  UserStockClasses lists_;
  QComboBox* classes_;
  int m_nClass = -1;
};

}  // namespace monitor
