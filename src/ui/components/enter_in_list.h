#pragma once

class QComboBox;

namespace ravelto::ui {

// Enter in an editable list of a dialog presses the dialog's default button,
// as in every other control of it. Qt would take the Enter for the list's own
// completion whenever its whole text is selected, which it is after a choice.
void EnterPressesDefaultButton(QComboBox* box);

}  // namespace ravelto::ui
