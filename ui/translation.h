#pragma once
// The program's texts are Portuguese, the source language; other languages come from Qt translation files
// built into the program (English so far), chosen by the user's locale. Texts that go on the wire are never
// translated.

#include <QLocale>

class QCoreApplication;
class QTranslator;

namespace tivaro::ui {

//! Installs the translation that fits locale, if there is one (owned by app); null when none fits.
QTranslator* InstallTranslation(QCoreApplication& app, const QLocale& locale = QLocale::system());

} // namespace tivaro::ui
