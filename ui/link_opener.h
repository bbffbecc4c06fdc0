#pragma once
// Addresses that come from other users or from servers are opened by the desktop's own handler, never
// through a shell, and only web, FTP and mail addresses: javascript:, file:, a command line and the like are
// refused (and logged).

#include <QString>
#include <QUrl>
#include <functional>

namespace tivaro::ui {

//! Opens an address that passed the check (the desktop's handler; tests record instead); false when no
//! program took it.
using LinkOpener = std::function<bool(const QUrl&)>;

enum class LinkResult { Opened, Refused, NoProgram };

//! Whether url is a web page (http or https, with a host): all the banner may show, the strictest part
//! of what may be opened.
bool IsWebPage(const QUrl& url);
//! The address as a URL that may be opened, or an empty URL: http, https, ftp and mailto only.
QUrl OpenableLink(const QString& address);
//! Opens it with opener if it may be opened; Refused (and a log line) when it may not.
LinkResult OpenLink(const QString& address, const LinkOpener& opener);
//! Why a link the user confirmed was not opened, for a box; empty when it was opened.
QString LinkFailure(LinkResult result, const QString& address);
//! The address as the user is asked about it: as it will be opened, all in ASCII (a host written in other
//! letters in its "xn--" form, those letters beside it), long ones cut in the middle, and bidirectional
//! and invisible characters shown as their codes: nothing in it can pass for something else.
QString ShownAddress(const QString& address);
//! QDesktopServices::openUrl.
LinkOpener DesktopOpener();

} // namespace tivaro::ui
