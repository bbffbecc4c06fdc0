#pragma once
// Addresses that come from other users or from servers are opened by the desktop's own handler, never
// through a shell, and only web, FTP and mail addresses: javascript:, file:, a command line and the like are
// refused (and logged).

#include <QString>
#include <QUrl>
#include <functional>

namespace tivaro::ui {

//! Opens an address that passed the check (the desktop's handler; tests record instead).
using LinkOpener = std::function<void(const QUrl&)>;

//! Whether url is a web page (http or https, with a host): all the banner may show, the strictest part
//! of what may be opened.
bool IsWebPage(const QUrl& url);
//! The address as a URL that may be opened, or an empty URL: http, https, ftp and mailto only.
QUrl OpenableLink(const QString& address);
//! Opens it with opener if it may be opened; false (and a log line) when refused.
bool OpenLink(const QString& address, const LinkOpener& opener);
//! QDesktopServices::openUrl.
LinkOpener DesktopOpener();

} // namespace tivaro::ui
