/*
 * Keeps option pages in step with a colour and font scheme, and holds such pages in a tabbed
 * sheet. A user's change runs from the controls to the scheme: ApplyChanges stores every control,
 * refreshes the cached colours, repaints and saves. Choosing, deleting or resetting a scheme runs
 * the other way: the scheme is selected first and LoadSettings then copies it into the controls.
 * The font boxes must be filled before they are loaded, because loading finds its entries by their
 * text.
 */
#include "quillon/uikit/BaseUIOptDlg.h"

#include "platform/ProgramFolder.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/ColorButton.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "quillon/uikit/InputDlg.h"
#include "quillon/uikit/OptionsWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kBoldWeight = 700;
constexpr int kSmallestSize = 8, kLargestSize = 72;
// The order matches the style indices 0 bold, 1 underlined and 2 italic used for FontRow::styles,
// not the order of the style bits in StoreColoursAndFonts.
constexpr const char* kStyleTexts[3] = {"B", "U", "I"};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void ShowSchemeSaveFailed(QWidget* page) {
  platform::MessageBox(page, "方案文件保存出错！", "出错", platform::MB_ICONERROR);
}

}  // namespace

// The page keeps a reference to the scheme, which must therefore outlive it, but only a guarded
// pointer to the view, which may go first.
CBaseUIOptDlg::CBaseUIOptDlg(int dialogId, CFontColor& scheme, QWidget* view, QWidget* parent)
    : QWidget(parent), dialogId_(dialogId), scheme_(scheme), view_(view) {
  auto* row = new QHBoxLayout;
  schemeLabel_ = new QLabel(QStringLiteral("方案:"), this);
  schemes_ = platform::MakeControl<QComboBox>(this, IDC_SCHEME);
  auto* saveAs = platform::MakeControl<QPushButton>(this, IDC_SAVE_AS, QStringLiteral("另保存为"));
  auto* remove = platform::MakeControl<QPushButton>(this, IDC_DELETE, QStringLiteral("删除"));
  row->addWidget(schemeLabel_);
  row->addWidget(schemes_, 1);
  row->addWidget(saveAs);
  row->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  // activated comes only from the user's choice, not from setCurrentIndex, so the selections made
  // in code below do not load a scheme by themselves.
  connect(schemes_, &QComboBox::activated, this, [this] { OnSchemeChange(); });
  connect(saveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
}

void CBaseUIOptDlg::FillSchemes() {
  schemes_->clear();
  // The built-in name is put in first so that it sits at index 0, which SelectSchemeText and
  // SelectDefaultScheme fall back to.
  std::vector<std::string> names{kBuiltinSchemeName};
  ListSchemes(names);
  for (const std::string& name : names) schemes_->addItem(QString::fromStdString(name));
  SelectSchemeText(QString::fromStdString(GetCurrentSchemeName()));
}

void CBaseUIOptDlg::SelectSchemeText(const QString& name) {
  // findText gives -1 for a name that is not listed, and the built-in entry is then shown.
  const int found = schemes_->findText(name);
  schemes_->setCurrentIndex(found >= 0 ? found : 0);
}

void CBaseUIOptDlg::OnInitDialog() { FillSchemes(); }

void CBaseUIOptDlg::ShowSchemeNameOnly() {
  followScheme_ = true;
  schemeLabel_->setText(QStringLiteral("当前方案:"));
  schemes_->setEnabled(false);
  platform::FindControl(this, IDC_SAVE_AS)->hide();
  platform::FindControl(this, IDC_DELETE)->hide();
}

void CBaseUIOptDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!followScheme_) return;
  // Another page may have stored the scheme that is now current.
  FillSchemes();
  LoadSettings();
}

std::string CBaseUIOptDlg::GetSelectedScheme() const {
  return schemes_->currentIndex() < 0 ? std::string() : schemes_->currentText().toStdString();
}

void CBaseUIOptDlg::RepaintConfiguredWindow() { RepaintForScheme(view_.data(), false); }

void CBaseUIOptDlg::ApplyChanges() {
  // The controls go into the scheme first, since the cached values, the repaint and the saved file
  // must all reflect the new settings.
  StoreColoursAndFonts();
  scheme_.CopySignColors();
  scheme_.CacheChartColors();
  std::string name = GetSelectedScheme();
  // The built-in scheme is never changed on disk: its edits become the
  // temporary scheme.
  if (name == kBuiltinSchemeName) {
    // The first edit under "系统默认" adds the temporary entry and selects it; later edits find it
    // selected and save straight to it, so it is added only once.
    const QString temporary = Text(kTemporarySchemeName);
    if (schemes_->findText(temporary) < 0) schemes_->addItem(temporary);
    schemes_->setCurrentIndex(schemes_->findText(temporary));
    name = kTemporarySchemeName;
  }
  modified_ = true;
  RepaintConfiguredWindow();
  // The change is shown either way; the user hears that it is not kept.
  if (!scheme_.SaveScheme(name)) ShowSchemeSaveFailed(this);
}


void CBaseUIOptDlg::OnSchemeChange() {
  // The built-in scheme loads its defaults although no file is read, so
  // the controls follow whatever the selection gave.
  scheme_.SelectScheme(GetSelectedScheme());
  LoadSettings();
  RepaintConfiguredWindow();
}

// Sets the combo and the scheme separately, because moving the combo in code does not run
// OnSchemeChange.
void CBaseUIOptDlg::SelectDefaultScheme() {
  schemes_->setCurrentIndex(0);
  scheme_.SelectScheme(kBuiltinSchemeName);
  LoadSettings();
  RepaintConfiguredWindow();
}

// On cancel the name is left untouched. Being virtual, the question can be answered by a derived
// page without this dialog.
bool CBaseUIOptDlg::AskSchemeName(std::string& name) {
  CInputDlg dialog("方案保存", "方案名:", this);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.GetText();
  return true;
}

void CBaseUIOptDlg::OnSaveAs() {
  // Kept so that the combo can go back to this scheme when saving fails.
  const QString former = schemes_->currentText();
  std::string name;
  if (!AskSchemeName(name)) return;
  if (name == kBuiltinSchemeName) {
    platform::MessageBox(this, "不能存为系统默认， 请保存为别的方案名！", "警告", platform::MB_ICONINFORMATION);
    return;
  }
  const QString text = QString::fromStdString(name);
  // Remembers whether the entry is new: a failed save takes back only an entry added here and
  // leaves one that was listed before.
  const bool added = schemes_->findText(text) < 0;
  if (!added) {
    const std::string question = "方案[" + name + "]已经存在！是否确认要覆盖它？";
    if (platform::MessageBox(this, question, "警告", platform::MB_ICONQUESTION | platform::MB_YESNO) != platform::IDYES)
      return;
  } else {
    schemes_->addItem(text);
  }
  schemes_->setCurrentIndex(schemes_->findText(text));
  // No ApplyChanges is needed first, as each change of a colour or font control has already been
  // stored in the scheme.
  if (scheme_.SaveScheme(name)) return;
  ShowSchemeSaveFailed(this);
  if (added) schemes_->removeItem(schemes_->findText(text));
  SelectSchemeText(former);
}

void CBaseUIOptDlg::OnDelete() {
  const std::string name = GetSelectedScheme();
  if (name == kBuiltinSchemeName) {
    platform::MessageBox(this, "不能删除  [系统默认]  方案!", "警告", platform::MB_ICONERROR);
    return;
  }
  if (platform::MessageBox(this, "          要删除此方案？", "警告", platform::MB_ICONQUESTION | platform::MB_YESNO) !=
      platform::IDYES)
    return;
  if (name.empty()) {
    platform::MessageBox(this, "请选择删除的方案！", "", platform::MB_ICONINFORMATION);
    return;
  }
  // Only a name that stays inside the scheme folder names a file to remove.
  // A file the folder keeps is still the scheme: it stays listed and chosen.
  if (IsValidSchemeName(name) && !platform::RemoveFile(GetSchemeFilePath(name))) {
    ShowSchemeSaveFailed(this);
    return;
  }
  // Removing the entry only moves the combo's selection. The built-in scheme is then selected and
  // loaded, so that neither the controls nor the window go on showing the deleted one.
  schemes_->removeItem(schemes_->currentIndex());
  SelectDefaultScheme();
}

void CBaseUIOptDlg::AddColourButtons(const ColourSetting* settings, int count, QGridLayout* grid, int columns) {
  for (int i = 0; i < count; ++i) {
    auto* button = platform::MakeControl<CColorButton>(this, settings[i].id);
    colours_.push_back({button, settings[i].scheme});
    // Each setting takes two grid columns, caption and button, filled row by row. With columns =
    // 2, setting 5 lands in row 2 with its caption in column 2 and its button in column 3. columns
    // must be above zero.
    const int row = i / columns, column = i % columns * 2;
    grid->addWidget(new QLabel(Text(settings[i].label), this), row, column);
    grid->addWidget(button, row, column + 1);
    connect(button, &CColorButton::SelEndOk, this, [this] { ApplyChanges(); });
  }
}

void CBaseUIOptDlg::AddFontRows(const FontSetting* settings, int count, QGridLayout* grid, int firstRow) {
  for (int r = 0; r < count; ++r) {
    const FontSetting& setting = settings[r];
    FontRow row{new CFontPreviewCombo(this), new QComboBox(this), {}, setting.scheme};
    platform::SetControlId(row.face, setting.faceId);
    platform::SetControlId(row.size, setting.sizeId);
    grid->addWidget(new QLabel(Text(setting.label), this), firstRow + r, 0);
    grid->addWidget(row.face, firstRow + r, 1);
    grid->addWidget(row.size, firstRow + r, 2);
    const int ids[3] = {setting.boldId, setting.underlineId, setting.italicId};
    for (int s = 0; s < 3; ++s) {
      auto* toggle = platform::MakeControl<CButtonEx>(this, ids[s]);
      toggle->setText(Text(kStyleTexts[s]));
      row.styles[static_cast<std::size_t>(s)] = toggle;
      grid->addWidget(toggle, firstRow + r, 3 + s);
      // Captures the toggle itself, as row is a local that is copied into fonts_ later. The state
      // is flipped before ApplyChanges, which reads it back from the button.
      connect(toggle, &QPushButton::clicked, this, [this, toggle] {
        toggle->SetPushed(!toggle->IsPushed());
        ApplyChanges();
      });
    }
    connect(row.face, &QComboBox::activated, this, [this] { ApplyChanges(); });
    connect(row.size, &QComboBox::activated, this, [this] { ApplyChanges(); });
    // Added only after its three style buttons are set, because fonts_ takes a copy. The position
    // here is the row number that GetFaceCombo and its companions expect, counted on across
    // several AddFontRows calls.
    fonts_.push_back(row);
  }
}

void CBaseUIOptDlg::InitFontBoxes() {
  for (FontRow& row : fonts_) {
    row.face->Init();
    row.size->clear();
    // Both ends are included, which gives 65 entries, 8 at index 0 and 72 at index 64.
    for (int size = kSmallestSize; size <= kLargestSize; ++size) row.size->addItem(QString::number(size));
    row.size->setCurrentIndex(0);
  }
}

void CBaseUIOptDlg::LoadSettings() {
  for (const ColourButton& colour : colours_) colour.button->SetColor(scheme_.GetColor(colour.scheme));
  for (FontRow& row : fonts_) {
    const LOGFONT* font = scheme_.GetFont(row.scheme);
    // A scheme entry without a font leaves the row's controls as they were.
    if (!font) continue;
    // A face that is not installed gives index -1 and an empty choice; StoreColoursAndFonts then
    // skips the row, so the scheme's font is not replaced by another.
    row.face->setCurrentIndex(row.face->findText(QString::fromStdString(GetFaceName(*font))));
    // The height may be negative, so its absolute value is looked up: -14 selects "14". A height
    // outside 8 to 72 selects nothing.
    row.size->setCurrentIndex(row.size->findText(QString::number(std::abs(font->lfHeight))));
    // Only a weight of exactly 700 counts as bold; 600, for example, shows the button released.
    row.styles[0]->SetPushed(font->lfWeight == kBoldWeight);
    row.styles[1]->SetPushed(font->lfUnderline != 0);
    row.styles[2]->SetPushed(font->lfItalic != 0);
  }
}

void CBaseUIOptDlg::StoreColoursAndFonts() {
  for (const ColourButton& colour : colours_) scheme_.SetColor(colour.scheme, colour.button->GetColor());
  for (const FontRow& row : fonts_) {
    // A row without a face or a size keeps its font, and so does a face
    // that gives no font.
    if (row.face->currentIndex() < 0 || row.size->currentIndex() < 0) continue;
    const int size = std::abs(row.size->currentText().toInt());
    // The bits are 1 bold, 2 italic and 4 underlined, while the buttons are kept as bold,
    // underlined, italic, so indices 1 and 2 change places here. Bold with underline gives 1 | 4 =
    // 5.
    const int style = (row.styles[0]->IsPushed() ? 1 : 0) | (row.styles[2]->IsPushed() ? 2 : 0) |
                      (row.styles[1]->IsPushed() ? 4 : 0);
    const std::string face = row.face->currentText().toStdString();
    // The size is passed as a negative height, so 14 becomes -14, the form that LoadSettings turns
    // back with abs.
    std::unique_ptr<LOGFONT> font = CreateSchemeFont(face.c_str(), -size, style);
    if (font) scheme_.SetFont(row.scheme, font);
  }
}

// Gives null when no colour button of this page has the id.
CColorButton* CBaseUIOptDlg::GetColourButton(int id) const {
  for (const ColourButton& colour : colours_)
    if (platform::GetControlId(colour.button) == id) return colour.button;
  return nullptr;
}

CFontPreviewCombo* CBaseUIOptDlg::GetFaceCombo(int row) const {
  return row >= 0 && row < static_cast<int>(fonts_.size()) ? fonts_[static_cast<std::size_t>(row)].face : nullptr;
}

QComboBox* CBaseUIOptDlg::GetSizeCombo(int row) const {
  return row >= 0 && row < static_cast<int>(fonts_.size()) ? fonts_[static_cast<std::size_t>(row)].size : nullptr;
}

CButtonEx* CBaseUIOptDlg::GetStyleButton(int row, int style) const {
  if (row < 0 || row >= static_cast<int>(fonts_.size()) || style < 0 || style > 2) return nullptr;
  return fonts_[static_cast<std::size_t>(row)].styles[static_cast<std::size_t>(style)];
}

COptPropSheet::COptPropSheet(const std::string& caption, QWidget* owner, int firstPage)
    : QDialog(owner), owner_(owner), firstPage_(firstPage) {
  setWindowTitle(QString::fromStdString(caption));
  setModal(false);
  // The sheet deletes itself when closed, so it must be created with new and not held by value.
  setAttribute(Qt::WA_DeleteOnClose);
  pages_ = new QTabWidget(this);
  // The pages apply every change at once: OK and Cancel only close.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Both buttons end the dialog through finished, which is passed on to close(), the call that
  // WA_DeleteOnClose acts on.
  connect(this, &QDialog::finished, this, &QWidget::close);
}

// The pages are deleted here and not left to the base destructor, so that they are gone before the
// owner gets its message. Deleting a page also takes its tab out, which is what lets the loop end.
COptPropSheet::~COptPropSheet() {
  while (pages_->count() > 0) delete pages_->widget(0);
  // A destroyed or forgotten owner reads as null, and one that is not a COptionsWindow fails the
  // cast; neither is told.
  auto* owner = dynamic_cast<COptionsWindow*>(owner_.data());
  if (owner) owner->WindowProc(WM_OPTIONS_CHANGED, 0, 0);
}

void COptPropSheet::AddPage(QWidget* page, const std::string& title) {
  pages_->addTab(page, QString::fromStdString(title));
  // Started here and not in the page's constructor, where a virtual call would not reach a derived
  // page's own OnInitDialog.
  if (auto* schemePage = qobject_cast<CBaseUIOptDlg*>(page)) schemePage->OnInitDialog();
}

void COptPropSheet::showEvent(QShowEvent* event) {
  // The asked page applies to the first show only; it is then set to 0, so a later show keeps the
  // tab the user left. With three pages, 2 opens the last one and 3 is ignored.
  if (firstPage_ > 0 && firstPage_ < pages_->count()) pages_->setCurrentIndex(firstPage_);
  firstPage_ = 0;
  QDialog::showEvent(event);
}

int COptPropSheet::GetPageCount() const { return pages_->count(); }

QWidget* COptPropSheet::GetPageWidget(int index) const { return pages_->widget(index); }

CBaseUIOptDlg* COptPropSheet::GetPage(int index) const { return qobject_cast<CBaseUIOptDlg*>(pages_->widget(index)); }
