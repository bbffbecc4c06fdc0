#pragma once
// Runs a script in a web view's page and waits for its value.

#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace tivaro::testing_support {

//! The script runs in the page's own world (where a line's markup would run, were it let). The answer may
//! come after the wait gave up, so it lands in storage of its own; the wait sleeps between looks, so it
//! costs no processor time in a benchmark's figures.
inline QVariant eval(QWebEngineView& view, const QString& js, int ms = 10000) {
    auto result = std::make_shared<std::optional<QVariant>>();
    view.page()->runJavaScript(js, [result](const QVariant& v) { *result = v; });
    QEventLoop loop;
    QTimer look, limit;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (result->has_value()) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start(5);
    limit.setSingleShot(true);
    limit.start(ms);
    if (!result->has_value()) loop.exec();
    return result->value_or(QVariant());
}

} // namespace tivaro::testing_support
