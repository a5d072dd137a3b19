#pragma once

#include <QComboBox>

namespace funds {

// The fund-code box of the fund pages: an editable combo over the funds
// the server lists.
class CFundCodeCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CFundCodeCombo(QWidget* parent = nullptr);
};

} // namespace funds
