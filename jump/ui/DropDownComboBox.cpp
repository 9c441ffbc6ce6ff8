/*
 * Lets the base class close the list first, then emits popupClosed.
 */
#include "jump/ui/DropDownComboBox.h"

namespace jump {

void DropDownComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit popupClosed();
}

} // namespace jump
