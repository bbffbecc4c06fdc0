#pragma once
// The help: a page of ours installed with the media ("Media/Help/ajuda.html"), shown in a small window of
// its own. Its pages link to each other; an address outside them goes to the desktop's browser.

#include "ui/link_opener.h"

#include <QWebEngineView>
#include <filesystem>

namespace tivaro::ui {

class HelpWindow : public QWebEngineView {
    Q_OBJECT
public:
    //! media: the folder that holds the Media tree.
    explicit HelpWindow(const std::filesystem::path& media, QWidget* parent = nullptr);
    //! Shows the help's first page (loaded once), brought to the front.
    void Open();
    const QUrl& Home() const { return home_; }

    LinkOpener open = DesktopOpener();

private:
    QUrl home_;
};

} // namespace tivaro::ui
