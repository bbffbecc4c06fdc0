/*
 * Builds an AskExportFile that opens the desktop's save dialog over parent, starting in the user's
 * documents folder with the suggested name, and offering text or web-page files.
 */
#include "ui/export_question.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace tivaro::ui {

AskExportFile ExportFileDialog(QWidget* parent) {
    return [parent](const QString& suggested) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Without a documents folder, the home folder.
        if (folder.isEmpty()) folder = QDir::homePath();
        return QFileDialog::getSaveFileName(
            parent, QCoreApplication::translate("tivaro::ui::Export", "Exportar conversas"),
            QDir(folder).filePath(suggested),
            QCoreApplication::translate("tivaro::ui::Export", "Texto (*.txt);;Página da web (*.html)"));
    };
}

} // namespace tivaro::ui
