#pragma once
// The program's texts are Portuguese, the source language; other languages come from Qt translation files
// built into the program (English so far), chosen by the user's locale. Texts that go on the wire are never
// translated.

#include <QLocale>
#include <string>

class QCoreApplication;
class QTranslator;

namespace tivaro::ui {

//! Installs the translation that fits locale, in place of one installed before, if there is one (owned by
//! app); null when none fits (the Portuguese source texts show).
QTranslator* InstallTranslation(QCoreApplication& app, const QLocale& locale = QLocale::system());
//! The locale of the user's language choice ("pt", "en"; anything else: the desktop's).
QLocale LocaleFor(const std::string& language);

} // namespace tivaro::ui
