// The welcome page of the main frame (page type 14): a greeting in the
// emphasis colour above a read-only text with the server's notices, the
// customer's risk level and the branch notice, whose web addresses open
// in the desktop's browser. The frame never refreshes it.
#pragma once

#include <string>

#include <QString>

#include "client/widgets/FramePage.h"

class CColorLabel;
class QTextBrowser;
class QUrl;

// What the start page asks of the frame.
class CStartPageOwner {
 public:
  // The page's text (UTF-8); with the risk level line once the frame has
  // a notice or the customer's risk grade for it.
  virtual std::string StartPageText(bool withRiskLevel) = 0;
  // False when the branch notice file could not be written.
  [[nodiscard]] virtual bool SaveBranchNotice() = 0;

 protected:
  ~CStartPageOwner() = default;
};

class CStartPage : public CFramePage {
 public:
  static constexpr int kTopBand = 53;

  CStartPage(CStartPageOwner& owner, bool skinned, QWidget* parent);

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  // The text shown, as plain text.
  QString Text() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowText(const std::string& text);
  void OnLink(const QUrl& link);

  CStartPageOwner& owner_;
  CColorLabel* greeting_;
  CColorLabel* subtitle_;
  QTextBrowser* text_;
};

// A plain text as HTML with its web addresses (http://, https://, www.)
// made links; line breaks kept.
QString LinkifyText(const QString& text);
