// The display option pages and the sheet that holds them. A page edits
// part of the colour and font scheme: it offers the named schemes (combo
// 1034 with "系统默认" and the stored ones, "另保存为" 1032, "删除" 1033)
// and the apply cycle, in which the page first stores its values into the
// scheme and the base then refreshes the cached values, repaints the
// window it configures and saves the scheme. Pages apply every change at
// once; there is no separate apply step and closing undoes nothing.
#pragma once

#include "platform/GdiTypes.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class CButtonEx;
class CColorButton;
class CFontColor;
class CFontPreviewCombo;
class QComboBox;
class QGridLayout;
class QLabel;
class QTabWidget;

class CBaseUIOptDlg : public QWidget {
  Q_OBJECT

 public:
  enum { IDC_SAVE_AS = 1032, IDC_DELETE = 1033, IDC_SCHEME = 1034 };

  // One colour button of a page: its control, the scheme colour it edits
  // and its caption.
  struct ColourSetting {
    int id;
    int scheme;
    const char* label;
  };
  // One font row: face box, size box and the bold, underline and italic
  // toggles, the scheme font they edit and the row's caption.
  struct FontSetting {
    int faceId;
    int sizeId;
    int boldId;
    int underlineId;
    int italicId;
    int scheme;
    const char* label;
  };

  // scheme: the scheme the page edits, which the view draws with; view:
  // the window whose display the page configures.
  CBaseUIOptDlg(int dialogId, CFontColor& scheme, QWidget* view, QWidget* parent = nullptr);

  int GetDialogId() const { return dialogId_; }
  // Fills the scheme combo and selects the current scheme (the first
  // item when the current name is not stored).
  virtual void OnInitDialog();
  // Pages store their own controls first, then call the base, which
  // stores the colour buttons and font rows it keeps.
  virtual void ApplyChanges();
  // Loads the page's controls from the scheme; the base loads the colour
  // buttons and font rows it keeps.
  virtual void LoadSettings();
  // Back to the built-in scheme, shown and drawn.
  virtual void SelectDefaultScheme();
  bool IsModified() const { return modified_; }
  QComboBox* GetSchemeCombo() const { return schemes_; }
  // The scheme chosen in the combo; empty when none is.
  std::string GetSelectedScheme() const;
  // The configured window takes the changed scheme and repaints, with
  // every other view and the status bars.
  void RepaintConfiguredWindow();

  // The scheme chosen in the combo becomes the current one.
  void OnSchemeChange();
  // Stores the scheme under a name the user gives.
  void OnSaveAs();
  // Deletes the stored scheme chosen in the combo.
  void OnDelete();

  // The colour button and the font controls a page made from its tables.
  CColorButton* GetColourButton(int id) const;
  CFontPreviewCombo* GetFaceCombo(int row) const;
  QComboBox* GetSizeCombo(int row) const;
  // Style toggles: 0 bold, 1 underlined, 2 italic.
  CButtonEx* GetStyleButton(int row, int style) const;

 protected:
  // Asks the new scheme's name; false when the user cancels.
  virtual bool AskSchemeName(std::string& name);
  QWidget* GetView() const { return view_.data(); }
  CFontColor& GetScheme() const { return scheme_; }
  // The box shows the current scheme only: pages that do not choose
  // schemes. Such a page follows the scheme each time it is shown: it
  // lists the stored schemes again, selects the current name (the first
  // item when none has it) and loads its controls, so it shows what the
  // sheet's other pages changed.
  void ShowSchemeNameOnly();
  void showEvent(QShowEvent* event) override;

  // Colour buttons and font rows kept by the base: made into the grid
  // (a colour is a caption and its button, a font row a caption and five
  // controls), applied at once when the user changes them, loaded from
  // and stored into the scheme.
  void AddColourButtons(const ColourSetting* settings, int count, QGridLayout* grid, int columns);
  void AddFontRows(const FontSetting* settings, int count, QGridLayout* grid, int firstRow);
  // Fills the face boxes with the installed fonts and the size boxes with
  // 8 to 72, each on its first item.
  void InitFontBoxes();

 private:
  struct ColourButton {
    CColorButton* button;
    int scheme;
  };
  struct FontRow {
    CFontPreviewCombo* face;
    QComboBox* size;
    std::array<CButtonEx*, 3> styles;
    int scheme;
  };

  void FillSchemes();
  void SelectSchemeText(const QString& name);
  void StoreColoursAndFonts();

  int dialogId_;
  CFontColor& scheme_;
  QPointer<QWidget> view_;
  QLabel* schemeLabel_ = nullptr;  // owned by the page
  QComboBox* schemes_ = nullptr;   // owned by the page
  std::vector<ColourButton> colours_;
  std::vector<FontRow> fonts_;
  bool modified_ = false;
  bool followScheme_ = false;
};

// A modeless sheet of option pages; it owns its pages. When its window
// goes it deletes its pages and then sends WM_OPTIONS_CHANGED to the
// window that opened it, while that window exists.
class COptPropSheet : public QDialog {
  Q_OBJECT

 public:
  COptPropSheet(const std::string& caption, QWidget* owner, int firstPage = 0);
  ~COptPropSheet() override;

  // Adds the page under its title; the sheet takes it. Pages on the
  // scheme base are started here, other pages by their creator.
  void AddPage(QWidget* page, const std::string& title);
  int GetPageCount() const;
  QWidget* GetPageWidget(int index) const;
  // The page at index when it is a scheme page, else null.
  CBaseUIOptDlg* GetPage(int index) const;
  // The owner is going away: the sheet will not tell it.
  void ForgetOwner() { owner_ = nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* pages_ = nullptr;  // owned by the sheet
  QPointer<QWidget> owner_;
  int firstPage_;
};
