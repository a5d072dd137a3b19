// The batch cancel dialog: the chosen orders, one row each with its order
// number and how its cancel went. "确  认" starts the batch; the cancels go
// out one at a time with the dialog's own window as the one that waits,
// each answer marks its row and sends the next. "退  出" closes it at any
// time; an answer to a cancel still out then reaches no window.
#pragma once

#include <cstdint>
#include <vector>

#include <QDialog>

#include "client/queries/CancelBatch.h"
#include "platform/qt/MessageWindow.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class CPageServices;

class CBatchCancelDlg : public QDialog, public platform::MessageWindow {
 public:
  static constexpr int kTextId = 1069;
  static constexpr int kListId = 1067;

  // `started` is set once the user starts the batch.
  CBatchCancelDlg(CPageServices& owner, std::vector<queries::OrderRow> orders, bool& started,
                  QWidget* parent = nullptr);

  // The "确  认" button.
  void OnConfirm();
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  const queries::CancelBatch& Batch() const { return batch_; }
  const QTreeWidget& List() const { return *list_; }
  QString Text() const;

 private:
  void SendCancel();
  void ShowRows();

  CPageServices& owner_;
  queries::CancelBatch batch_;
  bool& started_;
  QLabel* text_;
  QTreeWidget* list_;
  QPushButton* confirm_;
  QPushButton* quit_;
};
