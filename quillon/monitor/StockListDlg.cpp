/*
 * Edits the classes of one stock list: the combo picks a class, its stocks fill the chosen list
 * inherited from the base dialog, and saving turns those lines back into stocks for the class that
 * lists_ holds as current. The combo's index, m_nClass and lists_'s current class have to name the
 * same class; LoadClass and AddClass bring them back together. Showing a class empties the chosen
 * list, so unsaved edits are settled through OfferSave before the user moves to another one.
 * Creating and renaming write the file before the combo follows, so a failed write leaves the view
 * as it was.
 */
#include "quillon/monitor/StockListDlg.h"

#include "platform/Trace.h"
#include "platform/Ascii.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/SaveFileDialog.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/DragListBoxEx.h"
#include "quillon/uikit/InputDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace monitor {

namespace {

using platform::MB_ICONINFORMATION;
using platform::MB_ICONQUESTION;
using platform::MB_ICONWARNING;

constexpr char kFirstClass[] = "自选股1";
constexpr char kAskSave[] = "是否保存数据?";
constexpr char kIniFilter[] = "INI (*.ini)";

// The messages of one older edition's import.
struct EditionTexts {
  const char* notInstalled;
  const char* noFile;  // %s: the list file
  const char* noList;
};

// Each noFile text must hold a %s: OnImport replaces it without checking, and a search that found
// nothing would make replace throw. The members point to literals, so the returned copy stays
// valid.
EditionTexts TextsOf(OldEdition edition) {
  switch (edition) {
    case OldEdition::kStandardStocks:
      return {"没有安装过Halden标准版!", "Halden标准版自选股配置文件:%s不存在或打不开!", "Halden标准版没有自选股!"};
    case OldEdition::kStandardBlocks:
      return {"没有安装过Halden标准版!", "Halden标准版板块配置文件:%s不存在或打不开!", "Halden标准版没有板块!"};
    case OldEdition::kProfessional:
      break;
  }
  return {"没有安装过Halden专业版!", "Halden专业版自选股配置文件:%s不存在或打不开!", "Halden专业版没有自选股!"};
}

// The name proposed for an imported list and the label of the question.
void ProposalOf(const OldList& list, OldEdition edition, std::string& proposed, std::string& label) {
  switch (edition) {
    case OldEdition::kStandardStocks:
      proposed = "标准版自选";
      label = "Halden标准版自选股转换为:";
      return;
    case OldEdition::kStandardBlocks:
      proposed = list.name;
      label = "Halden标准版板块[" + list.name + "]转换为:";
      return;
    case OldEdition::kProfessional:
      proposed = list.name;
      label = "Halden专业版自选股:[" + list.name + "]转换为:";
      return;
  }
}

}  // namespace

// The base takes its copy of programFolder before lists_ moves the string away, because bases are
// built before members. The body therefore asks picker_ for the folder and must not use the
// parameter again.
CStockListDlg::CStockListDlg(int kind, const MarketDirectory& directory, std::string programFolder, QWidget* parent)
    : CStockSelectDlg(directory, programFolder, parent, IDD),
      m_kind(kind),
      lists_(kind, directory, std::move(programFolder)) {
  const bool userStocks = kind == kUserStockKind;
  setWindowTitle(QString::fromUtf8(userStocks ? "自选股设置" : "板块股设置"));
  auto* classLabel = platform::MakeControl<QLabel>(this, IDC_CLASS_LABEL, QString::fromUtf8(userStocks ? "自选股分类:" : "板块股分类:"));
  classes_ = platform::MakeControl<QComboBox>(this, IDC_CLASSES);
  extra_->addWidget(classLabel, 0, 0);
  extra_->addWidget(classes_, 1, 0);
  // The class buttons leave Enter to the dialog's default button.
  const auto addButton = [this](const char* text, int id) {
    QPushButton* button = platform::AddButton(this, extra_, text, id);
    button->setAutoDefault(false);
    return button;
  };
  QPushButton* newClass = addButton("新建分类...(&N)", IDC_NEW_CLASS);
  QPushButton* deleteClass = addButton("删除分类", IDC_DELETE_CLASS);
  QPushButton* backup = addButton("自选股导出", IDC_BACKUP);
  QPushButton* restore = addButton("自选股导入", IDC_RESTORE);
  QPushButton* standard = addButton("导入标准版", IDC_IMPORT_STANDARD);
  QPushButton* professional = addButton("导入专业版", IDC_IMPORT_PROFESSIONAL);
  QPushButton* standardBlocks = addButton("导入标准版板块", IDC_IMPORT_STANDARD_BLOCKS);
  standardBlocks->hide();
  auto* note = new QLabel(QString::fromUtf8("提示: 可以用鼠标上下拖动改变位置.\n可以导入Halden专业版和标准版的自选股."), this);
  extra_->addWidget(note, extra_->rowCount(), 0);
  extra_->setRowStretch(extra_->rowCount(), 1);

  // Confirm becomes the renaming of the class; Cancel is the way out.
  confirm_->setText(QString::fromUtf8("分类更名...(&R)"));
  // Drops the base's connections from this button to the dialog. It has to run before the new
  // clicked connection further down, which it would remove as well.
  disconnect(confirm_, nullptr, this, nullptr);
  cancel_->setText(QString::fromUtf8("退出(&X)"));
  save_->show();
  codeOrder_->show();

  // activated comes only from the user's choice, even of the same item, and not from
  // setCurrentIndex; code that moves the combo must call LoadClass itself or set m_nClass.
  connect(classes_, &QComboBox::activated, this, [this] { LoadClass(); });
  connect(confirm_, &QPushButton::clicked, this, &CStockListDlg::OnRenameClass);
  connect(newClass, &QPushButton::clicked, this, &CStockListDlg::OnNewClass);
  connect(deleteClass, &QPushButton::clicked, this, &CStockListDlg::OnDeleteClass);
  connect(backup, &QPushButton::clicked, this, &CStockListDlg::OnBackup);
  connect(restore, &QPushButton::clicked, this, &CStockListDlg::OnRestore);
  connect(standard, &QPushButton::clicked, this, [this] { OnImport(OldEdition::kStandardStocks); });
  connect(professional, &QPushButton::clicked, this, [this] { OnImport(OldEdition::kProfessional); });
  connect(standardBlocks, &QPushButton::clicked, this, [this] { OnImport(OldEdition::kStandardBlocks); });

  SetCodeOrderState(CConfigIni(picker_.GetProgramFolder()).GetUserStockCodeSort() != 0);
  lists_.Open();
  ReloadClasses();
}

void CStockListDlg::ReloadClasses() {
  // OnDeleteClass turns Save off before calling this, since LoadClass would otherwise offer to
  // save edits of the class just removed.
  classes_->clear();
  for (const std::string& name : lists_.GetClassNames()) classes_->addItem(QString::fromStdString(name));
  if (classes_->count() == 0) {
    m_nClass = -1;
    picker_.ClearChosen();
    ShowChosen();
    return;
  }
  classes_->setCurrentIndex(0);
  LoadClass();
}

bool CStockListDlg::OfferSave() {
  // True means the caller may go on: nothing was unsaved, the answer was not Yes, or the save
  // worked. After a No, Save is still enabled, and the caller has to turn it off when it drops the
  // edits.
  if (!IsSaveEnabled() ||
      platform::MessageBox(this, kAskSave, {}, MB_ICONQUESTION | platform::MB_YESNO) != platform::IDYES)
    return true;
  OnSave();
  return !IsSaveEnabled();
}

void CStockListDlg::LoadClass() {
  // The combo already stands on the new class, but the chosen lines and lists_'s current class are
  // still the old ones, so a Yes writes into the class being left. m_nClass may only be updated
  // after this.
  if (!OfferSave()) {
    // The shown class's edits could not be saved: it stays shown.
    classes_->setCurrentIndex(m_nClass);
    return;
  }
  EnableSave(false);
  m_nClass = classes_->currentIndex();
  picker_.ClearChosen();
  if (m_nClass < 0) {
    ShowChosen();
    return;
  }
  ShowClass(classes_->currentText().toStdString());
}

void CStockListDlg::ShowClass(const std::string& name) {
  // AddStocks adds to what is there, so the old lines go first. lists_.LoadClass also makes the
  // class current, which is what a later SaveClass, called without a name, writes to.
  picker_.ClearChosen();
  AddStocks(lists_.LoadClass(name));
}

void CStockListDlg::OnSave() {
  m_changed = 1;
  // A line whose stock has left the directory is dropped from the class.
  std::vector<StockEntry31> stocks;
  for (const std::string& line : picker_.GetChosen()) {
    StockEntry31 stock;
    if (picker_.StockOfLine(line, stock)) stocks.push_back(stock);
  }
  // A class that could not be written keeps Save enabled, so that leaving
  // asks again.
  if (lists_.SaveClass(stocks)) {
    CStockSelectDlg::OnSave();
    return;
  }
  platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, MB_ICONWARNING);
}

void CStockListDlg::EnsureClass() {
  // Has to run before the stock is added: AddClass ends by showing the new, empty class, which
  // clears the chosen list.
  if (classes_->count() == 0) AddClass(kFirstClass);
}

bool CStockListDlg::AddClass(const std::string& name) {
  if (!lists_.CreateClass(name)) {
    platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, MB_ICONWARNING);
    return false;
  }
  classes_->addItem(QString::fromStdString(name));
  classes_->setCurrentIndex(classes_->count() - 1);
  // setCurrentIndex loads nothing by itself, so m_nClass and the shown stocks are brought up to
  // date by hand. Unsaved edits end here, which is why OnNewClass and ImportOldList call OfferSave
  // first.
  m_nClass = classes_->currentIndex();
  m_changed = 1;
  EnableSave(false);
  ShowClass(name);
  return true;
}

int CStockListDlg::ClassIndex(const std::string& name) const {
  for (int i = 0; i < classes_->count(); ++i)
    if (platform::EqualsIgnoringAsciiCase(classes_->itemText(i).toStdString(), name)) return i;
  return -1;
}

bool CStockListDlg::AcceptClassName(const std::string& name, bool allowDash) {
  // Tested before the characters, so a taken name such as 组-乙 is reported as existing even where
  // the dash is refused.
  if (ClassIndex(name) >= 0) {
    platform::MessageBox(this, name + "已经存在", {}, MB_ICONINFORMATION);
    return false;
  }
  // Besides the group dash, the characters that would break the list file.
  for (char c : name) {
    // With allowDash a dash passes both parts; without it the first part fails and the box
    // follows. A ] is found in the set either way. The bytes of non-ASCII UTF-8 characters cannot
    // equal these ASCII ones.
    if ((c != '-' || allowDash) && std::string_view("[];=\r\n").find(c) == std::string_view::npos) continue;
    platform::MessageBox(this, std::string("不能存在字符: ") + c, {}, MB_ICONINFORMATION);
    return false;
  }
  return true;
}

void CStockListDlg::OnNewClass() {
  std::string name;
  if (!AskName("请输入", "名称:", {}, name) || !AcceptClassName(name, true) || !OfferSave()) return;
  AddClass(name);
}

void CStockListDlg::OnRenameClass() {
  std::string name;
  if (m_nClass < 0 || !AskName("请输入", "自选股更名为:", {}, name) || !AcceptClassName(name, false)) return;
  if (!lists_.RenameClass(name)) {
    platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, MB_ICONWARNING);
    return;
  }
  // The renamed class moves to the end of the combo: 甲, 组-乙 with 甲 renamed to 丙 becomes 组-乙, 丙.
  // LoadClass then takes the new index into m_nClass.
  classes_->removeItem(m_nClass);
  classes_->addItem(QString::fromStdString(name));
  classes_->setCurrentIndex(classes_->count() - 1);
  m_changed = 1;
  LoadClass();
}

void CStockListDlg::OnDeleteClass() {
  if (m_nClass < 0) return;
  if (platform::MessageBox(this, "确定删除此类股票?", {}, MB_ICONQUESTION | platform::MB_OKCANCEL) != platform::IDOK)
    return;
  classes_->removeItem(m_nClass);
  const bool deleted = lists_.DeleteClass();
  // The deleted class's unsaved changes have nowhere to go. The classes
  // shown are the file's: one that could not be deleted comes back.
  EnableSave(false);
  ReloadClasses();
  m_changed = 1;
  if (!deleted) platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, MB_ICONWARNING);
}

void CStockListDlg::OnCodeOrder() {
  // The question comes only when the box is ticked; unticking goes straight to off, and a No
  // unticks it again through SetCodeOrderState.
  const bool on = codeOrder_->isChecked() &&
                  platform::MessageBox(this, "所有的自选股将重新按代码排序!是否确定?", {},
                                       MB_ICONINFORMATION | platform::MB_YESNO) == platform::IDYES;
  SetCodeOrderState(on);
  if (on) {
    ShowChosen();
    // Unsaved changes of the shown class are kept, sorted as well.
    if (IsSaveEnabled()) OnSave();
    // Sorts the classes in the file, not the lines in the dialog, so the edits of the shown class
    // have to be saved before it.
    if (!SortAllUserStocks(picker_.GetProgramFolder(), picker_.GetDirectory()))
      platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, MB_ICONWARNING);
    EnableSave(false);
    m_changed = 1;
  }
  // Only the order the dialog opens with next time is lost.
  if (!CConfigIni(picker_.GetProgramFolder()).SetUserStockCodeSort(m_codeOrder))
    platform::Trace("user stocks: the code order was not stored");
}

void CStockListDlg::OnBackup() {
  std::string path;
  if (!AskIniPath(true, path)) return;
  if (BackupUserStocks(picker_.GetProgramFolder(), path)) {
    platform::MessageBox(this, "自选股信息备份成功!", {}, MB_ICONINFORMATION);
  } else {
    platform::MessageBox(this, "自选股信息备份失败!", {}, MB_ICONWARNING);
  }
}

void CStockListDlg::OnRestore() {
  std::string path;
  if (!AskIniPath(false, path)) return;
  if (!RestoreUserStocks(picker_.GetProgramFolder(), path)) {
    platform::MessageBox(this, "自选股信息恢复失败!", {}, MB_ICONWARNING);
    return;
  }
  m_changed = 1;
  platform::MessageBox(this, "自选股信息恢复成功!请重新运行程序!", {}, MB_ICONINFORMATION);
}

void CStockListDlg::OnImport(OldEdition edition) {
  const OldLists read = ReadOldLists(edition);
  const EditionTexts texts = TextsOf(edition);
  switch (read.result) {
    case OldListsResult::kNotInstalled: platform::MessageBox(this, texts.notInstalled, {}, MB_ICONWARNING); return;
    case OldListsResult::kNoFile: {
      std::string text = texts.noFile;
      text.replace(text.find("%s"), 2, read.filePath);
      platform::MessageBox(this, text, "警告", MB_ICONWARNING);
      return;
    }
    case OldListsResult::kNoList: platform::MessageBox(this, texts.noList, "警告", MB_ICONWARNING); return;
    case OldListsResult::kRead: break;
  }
  for (const OldList& list : read.lists) ImportOldList(list, edition);
}

void CStockListDlg::ImportOldList(const OldList& list, OldEdition edition) {
  std::string proposed, label, name;
  ProposalOf(list, edition, proposed, label);
  const auto cancelled = [&] { platform::MessageBox(this, "[" + proposed + "]转换被取消!", "提醒", MB_ICONWARNING); };
  if (!AskName("请输入转换的自选股名称", label, proposed, name)) {
    cancelled();
    return;
  }
  const int existing = ClassIndex(name);
  if (existing < 0) {
    // AcceptClassName, OfferSave and AddClass each show their own box on failure, so none is added
    // here.
    if (!AcceptClassName(name, true) || !OfferSave() || !AddClass(name)) return;
  } else {
    if (platform::MessageBox(this, "[" + name + "]已经存在, 是否加入此自股?", {},
                             MB_ICONINFORMATION | platform::MB_YESNOCANCEL) != platform::IDYES) {
      cancelled();
      return;
    }
    classes_->setCurrentIndex(existing);
    LoadClass();
    // A failed save makes LoadClass put the combo back. With class 0 shown and 2 wanted, m_nClass
    // is still 0, and going on would add the entries to the wrong class.
    if (m_nClass != existing) return;
  }
  m_changed = 1;
  const ImportCount count = lists_.AddOldEntries(list.entries);
  // Read again so that the chosen list shows the added stocks. The typed name may differ from the
  // class's in letter case, so the current class's own name is used.
  ShowClass(lists_.GetCurrentClass());
  if (!count.saved) {
    platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, MB_ICONWARNING);
    return;
  }
  platform::MessageBox(this, ImportReport(proposed, count), "转换统计", MB_ICONINFORMATION);
}

bool CStockListDlg::AskName(const std::string& title, const std::string& label, const std::string& proposed,
                            std::string& name) {
  CInputDlg dialog(title.c_str(), label.c_str(), this);
  dialog.SetText(proposed);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.GetText();
  return true;
}

bool CStockListDlg::AskIniPath(bool save, std::string& path) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!save) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(kIniFilter);
  dialog.setDefaultSuffix("ini");
  platform::UseDefaultLocaleDates(dialog);
  if (save) return platform::ExecSaveDialog(dialog, path);
  // front() needs a non-empty selection, so an accepted dialog without a file counts as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().front().toStdString();
  return true;
}

}  // namespace monitor
