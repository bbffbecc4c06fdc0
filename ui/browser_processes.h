#pragma once
// How many processes the browser views cost. Chromium starts a renderer process per page by default, each
// tens of MiB; the program's pages (the chat, the banner, the help, the history) are few and ours, so they
// share one. Called before the application object is made.

namespace tivaro::ui {

//! Adds "--renderer-process-limit=1" to the browser's flags (QTWEBENGINE_CHROMIUM_FLAGS), unless the
//! user set a limit there.
void ShareOneRendererProcess();

} // namespace tivaro::ui
