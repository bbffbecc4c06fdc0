#pragma once
// The roles screen readers are told for widgets of ours whose Qt role would mislead: the Announcer is a
// notification (spoken as it shows), the Conversas window a window (a frame, not a filler).

namespace tivaro::ui {

//! Installs them, once; each such widget calls it before it is first shown.
void InstallAccessibleRoles();

} // namespace tivaro::ui
