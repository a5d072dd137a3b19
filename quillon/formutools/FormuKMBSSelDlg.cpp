/*
 * Fills a list with the engine's formulas of one type and keeps the help label in step with the
 * current row. The constructor copies name and description into each item, so afterwards the item
 * text is the source of the choice. OnSelectionChange cuts the name out of it into chosen_, and
 * GetSelectedName looks that name up in the engine again.
 */
#include "quillon/formutools/FormuKMBSSelDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formutools/EditText.h"
#include "quillon/formula/FormuEngine.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CFormuKMBSSelDlg::CFormuKMBSSelDlg(CFormuEngine& engine, int mode, QWidget* parent)
    : QDialog(parent), engine_(engine), mode_(mode) {
  setWindowTitle(QStringLiteral("K线模式指示/智能买卖系统指示"));
  list_ = platform::MakeControl<QListWidget>(this, IDC_LIST);
  help_ = platform::MakeControl<QLabel>(this, IDC_HELP_TEXT, QStringLiteral("说明"));
  help_->setTextFormat(Qt::PlainText);  // a formula's help, as the formula file holds it
  help_->setWordWrap(true);
  help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  help_->setMinimumHeight(80);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addWidget(help_);
  layout->addWidget(buttons);
  resize(360, 360);

  // The loop has no step of its own: GetNextFormu moves `at` on.
  for (FormuPosition at = engine_.GetHeadPosition(GetType()); at;) {
    const FormuSummary* summary = engine_.GetNextFormu(at);
    if (!summary) break;
    list_->addItem(QString::fromUtf8(summary->name) + ',' + QString::fromUtf8(summary->description));
  }
  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelectionChange(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &CFormuKMBSSelDlg::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &CFormuKMBSSelDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CFormuKMBSSelDlg::reject);
  // This must follow the connections: the row change from -1 to 0 runs OnSelectionChange, which
  // fills chosen_ and the help. With an empty list it doesn't run, and chosen_ stays empty.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void CFormuKMBSSelDlg::OnSelectionChange() {
  const QListWidgetItem* item = list_->currentItem();
  const std::string text = item ? item->text().toStdString() : std::string();
  // "K130,text" gives "K130"; without a comma find returns npos and the whole text is taken.
  chosen_ = text.substr(0, text.find(','));
  const char* help = chosen_.empty() ? nullptr : engine_.GetFormuHelpText(GetType(), chosen_);
  help_->setText(help ? formutools::ToEditText(help) : QString());
}

const FormuSummary* CFormuKMBSSelDlg::GetSelectedName() {
  // Looked up again here, so that no other lookup since the choice can
  // have changed the shared buffer.
  return chosen_.empty() ? nullptr : engine_.FindFormuInfo(GetType(), chosen_);
}
