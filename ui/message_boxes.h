#pragma once
// Message boxes whose text is shown as it is written: a name, a description or an address from outside
// never becomes markup (a "<img width=3000>" would make a box wider than the screen, "<font size=7>"
// spoofed text).

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tivaro::ui {

//! Shows the box and returns at once: nothing waits for it (the world's traffic goes on); it goes when
//! closed.
void ShowPlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);
//! Asks OK or Cancel and waits for the answer; true for OK.
bool AskPlainQuestion(QWidget* parent, const QString& caption, const QString& text);
//! A tooltip that shows text as it is written (a tooltip that looks like markup is read as markup).
QString PlainToolTip(const QString& text);

} // namespace tivaro::ui
