#include "ui/translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace tivaro::ui {

QTranslator* InstallTranslation(QCoreApplication& app, const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    // tivaro_en_US, then tivaro_en...; a Portuguese locale finds none and keeps the source texts.
    if (!translator->load(locale, QStringLiteral("tivaro"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return nullptr;
    translator->setParent(&app);
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

} // namespace tivaro::ui
