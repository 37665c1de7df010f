// The edit field's keys on its own text: the shell's line-editing keys beside the plain ones.
#include <gtest/gtest.h>

#include "afx/CEdit.h"

namespace {

struct EditCase {
    const char* name;
    std::u16string text;
    int nCaret;
    int nKey;
    UINT nMods;
    std::u16string after;
    int nCaretAfter;
};

TEST(EditField, LineEditingKeys) {
    const EditCase cases[] = {
        {"Ctrl+A goes to the start", u"12.50", 3, 'a', MOD_CONTROL, u"12.50", 0},
        {"Ctrl+E goes to the end", u"12.50", 1, 'e', MOD_CONTROL, u"12.50", 5},
        {"Ctrl+K cuts after the caret", u"Grout 5 kg", 5, 'k', MOD_CONTROL, u"Grout", 5},
        {"Ctrl+U cuts before the caret", u"Grout 5 kg", 6, 'u', MOD_CONTROL, u"5 kg", 0},
        {"Ctrl+W cuts the word before", u"Grout 5 kg", 10, 'w', MOD_CONTROL, u"Grout 5 ", 8},
        {"Ctrl+W takes the spaces too", u"Grout 5   ", 10, 'w', MOD_CONTROL, u"Grout ", 6},
        {"Ctrl+W at the start", u"Grout", 0, 'w', MOD_CONTROL, u"Grout", 0},
        {"Ctrl+U at the start", u"Grout", 0, 'u', MOD_CONTROL, u"Grout", 0},
        {"Ctrl+K at the end", u"Grout", 5, 'k', MOD_CONTROL, u"Grout", 5},
        {"Ctrl with another letter is not the field's", u"Grout", 2, 'x', MOD_CONTROL, u"Grout", 2},
        {"Ctrl+Alt+K is not the field's", u"Grout", 2, 'k', MOD_CONTROL | MOD_ALT, u"Grout", 2},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEdit edit;
        edit.SetWindowText(CString(c.text));
        edit.SetSel(c.nCaret, c.nCaret);
        CEvent e;
        e.type = CEvent::key;
        e.nKey = c.nKey;
        e.nMods = c.nMods;
        const BOOL taken = edit.OnKey(e);
        EXPECT_EQ(edit.GetWindowText().Str(), c.after);
        EXPECT_EQ(edit.GetCaret(), c.nCaretAfter);
        EXPECT_EQ(edit.GetModify(), c.after != c.text);
        EXPECT_EQ(taken != FALSE, c.nMods == MOD_CONTROL && c.nKey != 'x');
    }
}

}  // namespace
