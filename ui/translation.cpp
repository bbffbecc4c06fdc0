#include "ui/translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace tivaro::ui {

QTranslator* InstallTranslation(QCoreApplication& app, const QLocale& locale) {
    const QString name = QStringLiteral("tivaro-translation");
    for (auto* before : app.findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(before);
        before->setObjectName(QString()); // gone, though its deletion waits for the event loop
        before->deleteLater();
    }
    auto translator = std::make_unique<QTranslator>();
    translator->setObjectName(name);
    // tivaro_en_US, then tivaro_en...; a Portuguese locale finds none and keeps the source texts.
    if (!translator->load(locale, QStringLiteral("tivaro"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return nullptr;
    translator->setParent(&app);
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

QLocale LocaleFor(const std::string& language) {
    if (language == "pt") return QLocale(QLocale::Portuguese, QLocale::Brazil);
    if (language == "en") return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale::system();
}

} // namespace tivaro::ui
