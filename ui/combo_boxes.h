#pragma once
// What the window's combo boxes share.

class QComboBox;

namespace tivaro::ui {

//! A combo box's value read afresh by a screen reader when it changes: on Linux Qt names a combo box by
//! its value (its caption comes through the label's relation) and says nothing when that changes, so a
//! reader would go on reading the old one.
void AnnounceValueChanges(QComboBox* box);

} // namespace tivaro::ui
