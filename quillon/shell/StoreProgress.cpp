#include "quillon/shell/StoreProgress.h"

#include <QPointer>

#include "quillon/uikit/ProgressDlg.h"

namespace shell {

namespace {

class CStoreProgress : public DiskProgress {
 public:
  CStoreProgress(const std::string& caption, const std::string& text)
      : dialog_(new CProgressDlg(caption, text)) {}
  ~CStoreProgress() override { delete dialog_.data(); }

  bool IsWindow() const override { return !dialog_.isNull(); }
  void SetStatusText(const std::string& text) override {
    if (dialog_) dialog_->SetStatus(text);
  }
  void Show() override {
    if (dialog_) dialog_->show();
  }
  void Hide() override {
    if (dialog_) dialog_->hide();
  }
  void SetRange(int lower, int upper) override {
    if (dialog_) dialog_->SetRange(lower, upper);
  }
  void SetStep(int step) override {
    if (dialog_) dialog_->SetStep(step);
  }
  void SetPos(int pos) override {
    if (dialog_) dialog_->SetPos(pos);
  }
  void StepIt() override {
    if (dialog_) dialog_->StepIt();
  }

 private:
  // The dialog has no parent; a guarded pointer because the user may
  // close it while the store still holds it.
  QPointer<CProgressDlg> dialog_;
};

}  // namespace

std::unique_ptr<DiskProgress> MakeStoreProgress(const std::string& caption, const std::string& text) {
  return std::make_unique<CStoreProgress>(caption, text);
}

}  // namespace shell
