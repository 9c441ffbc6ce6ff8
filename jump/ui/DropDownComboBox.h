#pragma once

#include <QComboBox>

namespace jump {

// A combo box that says when its drop-down list closes, so the window can take the focus
// away and the number-pad keys do not change the selection.
class DropDownComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void popupClosed();
};

} // namespace jump
