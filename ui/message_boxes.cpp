/*
 * Shows message boxes and builds tooltips so that outside text is displayed literally: one box
 * stays open without blocking, the other blocks until answered.
 */
#include "ui/message_boxes.h"

namespace tivaro::ui {

void ShowPlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    auto* box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent); // freed when closed
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

bool AskPlainQuestion(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

QString PlainToolTip(const QString& text) {
    // Escaping turns markup characters into entities inside a forced rich-text wrapper, so "a<b"
    // becomes "<qt>a&lt;b</qt>" and reads as written.
    return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}

} // namespace tivaro::ui
