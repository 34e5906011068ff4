/*
 * Puts every page's run-time values back to their start, so a freshly read wizard holds nothing
 * the user entered.
 */
#include "wizard/WizardScript.h"

void WizardScript::resetRunState()
{
    for (WizardPage &p : pages) {
        for (TextBoxObject &t : p.textBoxes)
            t.currentText = t.contents;
        for (CheckBoxObject &c : p.checkBoxes)
            c.checked = 0;
        for (ListBoxObject &l : p.lists) {
            l.selectedIndex = 0;
            l.selectedText.clear();
        }
    }
}
