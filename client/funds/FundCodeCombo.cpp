#include "client/funds/FundCodeCombo.h"

namespace funds {

CFundCodeCombo::CFundCodeCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
}

} // namespace funds
