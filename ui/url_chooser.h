#pragma once
// TfrmHTML, "Abrir qual URL?": the links of the last Url message, by title; the one the user picks is
// opened, after a confirmation, by the desktop's handler. Not modal: the world and the chat stay usable,
// and the dialog stays open for further links.

#include "ui/link_opener.h"
#include "world/link.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace tivaro::ui {

class TfrmHTML : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHTML(QWidget* parent = nullptr);

    //! The links a world offers: shows their titles and the dialog.
    void PlayListHtml(const world::Links& links);
    //! "OK" or a double click: the selected line's address, after the user confirms. Nothing without a
    //! selected line.
    void OpenSelected();
    //! Asks about the address, shown as it will be opened, and opens it if the user says so; a refusal or
    //! a desktop without a program for it is told. The chat's links come here too.
    void AskAndOpen(const QString& title, const QString& address);

    //! Asks the user (tests answer instead); true to open.
    std::function<bool(const QString& text)> confirm;
    //! Tells the user a confirmed address was not opened (tests record instead).
    std::function<void(const QString& text)> tell;
    LinkOpener open = DesktopOpener();

    QListWidget* LBhtml = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    world::Links links_;
};

} // namespace tivaro::ui
