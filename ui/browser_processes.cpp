/*
 * Appends a one-renderer-process limit to the browser's flags environment variable, leaving any
 * limit already set there untouched.
 */
#include "ui/browser_processes.h"

#include <QByteArray>
#include <QtGlobal>

namespace tivaro::ui {

void ShareOneRendererProcess() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--renderer-process-limit")) return;
    flags += flags.isEmpty() ? "--renderer-process-limit=1" : " --renderer-process-limit=1";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace tivaro::ui
