#pragma once
// Where chat lines are exported: a file the user names, as a text file or a web page.

#include <QString>
#include <functional>

class QWidget;

namespace tivaro::ui {

//! Asks for a file (suggested: the name offered); empty when the user cancelled.
using AskExportFile = std::function<QString(const QString& suggested)>;
//! The desktop's own file dialog, over parent.
AskExportFile ExportFileDialog(QWidget* parent);

} // namespace tivaro::ui
