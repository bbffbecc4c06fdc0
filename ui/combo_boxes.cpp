/*
 * Makes a combo box tell accessibility clients its new text whenever its current text changes,
 * both as a value change and as a name change.
 */
#include "ui/combo_boxes.h"

#include <QAccessible>
#include <QComboBox>

namespace tivaro::ui {

void AnnounceValueChanges(QComboBox* box) {
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& text) {
        QAccessibleValueChangeEvent value(box, text);
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(box, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    });
}

} // namespace tivaro::ui
