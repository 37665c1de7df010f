// Help where the user is, in whole sessions: the key screen (F1, ?) of each screen from the key
// table, the command bar's keys and messages, the empty list's hint, the keys in the menus, and
// Find on the list screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "afx/AfxResources.h"
#include "afx/CCeCommandBar.h"
#include "afx/CDialog.h"
#include "afx/CListCtrl.h"
#include "frame/CMainFrame.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "res/Resources.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;


std::string LastRow(const CTestSession& s) {
    const std::string screen = s.Screen();
    const size_t end = screen.size() - 1, start = screen.rfind('\n', end - 1) + 1;
    return screen.substr(start, end - start);
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The keys of a screen's table entries, as the key screen lists them.
std::vector<std::string> TableKeys(const char16_t* screen) {
    std::vector<std::string> keys;
    for (const AFX_KEY_HELP& k : AfxGetResources().keyHelp)
        if (CString(k.lpszScreen) == CString(screen)) keys.push_back(CString(k.lpszKeys).ToUtf8());
    return keys;
}

struct KeyScreenCase {
    const char* name;
    bool bInList;
    std::u16string before;  // keys before F1 or ?
    bool bQuestionMark;     // ? instead of F1
    const char* title;
    const char16_t* screen;
    bool bEverywhere;
};

class KeyScreen : public testing::TestWithParam<KeyScreenCase> {};

// Tall enough for the longest screen's keys and those that work everywhere.
TEST_P(KeyScreen, ShowsTheKeysOfTheScreenYouAreOnAndGoesWithEsc) {
    const KeyScreenCase& c = GetParam();
    CTestSession s(60, 100);
    CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    std::string shown, after;
    bool dialogBefore = false, dialogAfter = false;
    s.Type(c.before).Call([&] { dialogBefore = CTestSession::ActiveDialog() != nullptr; });
    if (c.bQuestionMark) s.Type(u"?");
    else s.Key(AfxKey::F1);
    s.Call([&] { shown = s.Screen(); }).Type(u"\x1B").Call([&] {
        after = s.Screen();
        dialogAfter = CTestSession::ActiveDialog() != nullptr;
    });
    EXPECT_EQ(s.Run(c.bInList ? std::vector<std::string>{s.PathOf("list.tx")} : std::vector<std::string>{}), 0);
    EXPECT_NE(shown.find(std::string("Keys: ") + c.title), std::string::npos) << shown;
    for (const std::string& keys : TableKeys(c.screen)) EXPECT_NE(shown.find("  " + keys + "  "), std::string::npos) << keys << "\n" << shown;
    EXPECT_EQ(shown.find("Everywhere") != std::string::npos, c.bEverywhere) << shown;
    // Esc closes the key screen alone: what was open before is open still.
    EXPECT_EQ(after.find("Keys: "), std::string::npos) << after;
    EXPECT_EQ(dialogAfter, dialogBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Session, KeyScreen,
    testing::Values(KeyScreenCase{"ListScreenF1", true, u"", false, "List screen", u"List screen", true},
                    KeyScreenCase{"ListScreenQuestionMark", true, u"", true, "List screen", u"List screen", true},
                    KeyScreenCase{"DocumentListF1", false, u"", false, "Document list", u"Document list", true},
                    KeyScreenCase{"DocumentListQuestionMark", false, u"", true, "Document list", u"Document list", true},
                    KeyScreenCase{"MenuF1", true, F10, false, "Menus", u"Menus", false},
                    KeyScreenCase{"MenuQuestionMark", true, Alt + u"l", true, "Menus", u"Menus", false},
                    KeyScreenCase{"ItemDialogF1", true, Insert, false, "Dialogs", u"Dialogs", false},
                    KeyScreenCase{"QuestionMarkOnADialogButton", true, Insert + u"\t\t\t\t\t", true, "Dialogs", u"Dialogs", false},
                    KeyScreenCase{"DeleteQuestionF1", true, Down + Delete, false, "Dialogs", u"Dialogs", false}),
    CCaseName());

// Where ? can be typed into a field, it is typed; F1 still shows the keys.
TEST(KeyScreen, QuestionMarkIsTypedIntoAField) {
    CTestSession s;
    std::string item, shown;
    s.Type(Ctrl + u"n" + Insert + u"Why?").Call([&] {
        item = s.FieldText(IDC_ITEM);
        shown = s.Screen();
    });
    s.Key(AfxKey::F1).Call([&] { shown = s.Screen(); }).Type(u"\x1B\x1B");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(item, "Why?");
    EXPECT_NE(shown.find("Keys: Dialogs"), std::string::npos) << shown;
}

// The key screen takes its place again when the terminal changes size, and scrolls what does not fit.
TEST(KeyScreen, FollowsAResizeAndScrolls) {
    CTestSession s(40, 100);
    std::string small, scrolled;
    s.Type(Ctrl + u"n").Key(AfxKey::F1).Resize(18, 50).Call([&] { small = s.Screen(); });
    s.Key(AfxKey::End).Call([&] { scrolled = s.Screen(); }).Type(u"\x1B");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_NE(small.find("Keys: List screen"), std::string::npos) << small;
    EXPECT_NE(small.find("PgDn scroll"), std::string::npos) << small;
    EXPECT_EQ(small.find("Ctrl+Q"), std::string::npos) << small;
    EXPECT_NE(scrolled.find("Ctrl+Q"), std::string::npos) << scrolled;
}

struct HintCase {
    const char* name;
    bool bInList;
    int nCols;
    const char* shown;  // the bar's keys, as they stand at its right
};

class CommandBarKeys : public testing::TestWithParam<HintCase> {};

// F1 Help and ^Q Quit always show; the other keys as many as fit, whole, from the first on.
TEST_P(CommandBarKeys, ShowHelpAndQuitAndAsManyOfTheOtherKeysAsFit) {
    const HintCase& c = GetParam();
    CTestSession s(24, c.nCols);
    CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    std::string bar;
    s.Call([&] { bar = LastRow(s); });
    EXPECT_EQ(s.Run(c.bInList ? std::vector<std::string>{s.PathOf("list.tx")} : std::vector<std::string>{}), 0);
    EXPECT_TRUE(Trimmed(bar).ends_with(std::string("   ") + c.shown)) << "\"" << bar << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Session, CommandBarKeys,
    testing::Values(
        HintCase{"ListAt100Columns", true, 100, "Ins Add  Enter Change  Del Delete  F10 Menu  ^S Save  F1 Help  ^Q Quit"},
        HintCase{"ListAt80Columns", true, 80, "Ins Add  Enter Change  Del Delete  F1 Help  ^Q Quit"},
        HintCase{"ListAt50Columns", true, 50, "F1 Help  ^Q Quit"},
        HintCase{"DocumentListAt80Columns", false, 80, "Enter Open  ^N New  F2 Rename  Del Delete  F1 Help  ^Q Quit"},
        HintCase{"DocumentListAt50Columns", false, 50, "Enter Open  F1 Help  ^Q Quit"}),
    CCaseName());

TEST(CommandBarKeys, TheListScreensLineIsTheOneUsersAreToldOf) {
    CCeCommandBar table;
    table.SetKeyHints(ListScreenKeyHints());
    EXPECT_EQ(table.GetKeyHints().ToUtf8(), "Ins Add  Enter Change  Del Delete  F10 Menu  ^S Save  |  F1 Help  ^Q Quit");
    CTestSession s(24, 100);
    std::string bar;
    s.Type(Ctrl + u"n").Call([&] { bar = Trimmed(LastRow(s)); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(bar.ends_with("   Ins Add  Enter Change  Del Delete  F10 Menu  ^S Save  F1 Help  ^Q Quit")) << bar;
}

// The key a click on a command's hint puts back is one that sends the command.
bool SendsCommand(const CEvent& e, UINT nCmdID) {
    for (const AFX_KEY_BINDING& k : AfxGetResources().keys)
        if (k.nCmd == nCmdID && k.nKey == e.nKey && k.nMods == e.nMods) return true;
    for (const AFX_ACCEL_TABLE& table : AfxGetResources().accelerators)
        for (const ACCEL& a : table.entries)
            if (a.cmd == nCmdID && (a.fVirt & FCONTROL) && !(a.fVirt & (FSHIFT | FALT)) && e.nMods == MOD_CONTROL &&
                e.nKey >= 'a' && e.nKey <= 'z' && a.key == e.nKey - 32)
                return true;
    return false;
}

// Every hint of a screen shows: each names a key that the key table gives for that screen or for
// every screen, and a click on a command's hint does what its key does.
TEST(CommandBarKeys, EachHintIsAKeyOfTheKeyTable) {
    const struct {
        std::span<const AFX_KEY_HINT> hints;
        const char16_t* screen;
    } screens[] = {{ListScreenKeyHints(), u"List screen"}, {DocListKeyHints(), u"Document list"}};
    for (const auto& [hints, screen] : screens) {
        CCeCommandBar bar;
        bar.SetKeyHints(hints);
        std::vector<std::string> named;
        for (const char16_t* where : {screen, u"Everywhere"})
            for (const std::string& keys : TableKeys(where))
                for (size_t at = 0; at <= keys.size();) {
                    const size_t end = std::min(keys.find(", ", at), keys.size());
                    named.push_back(keys.substr(at, end - at));
                    at = end + 2;
                }
        std::vector<const AFX_KEY_HINT*> shown;
        for (const AFX_KEY_HINT& hint : hints)
            if (hint.lpszLabel) shown.push_back(&hint);
        ASSERT_EQ(bar.GetHintCount(), static_cast<int>(shown.size())) << bar.GetKeyHints().ToUtf8();
        for (int i = 0; i < bar.GetHintCount(); ++i) {
            const CString key = bar.GetHintKey(i), tip = bar.GetHintToolTip(i);
            std::string spelled = tip.Mid(tip.Find(u'(') + 1).ToUtf8();
            spelled.pop_back();
            if (spelled == "Ins" || spelled == "Del") spelled = spelled == "Ins" ? "Insert" : "Delete";
            EXPECT_NE(std::find(named.begin(), named.end(), spelled), named.end()) << bar.GetHintText(i).ToUtf8();
            const CEvent e = CCeCommandBar::HintKeyEvent(key.View());
            EXPECT_EQ(e.type, CEvent::key) << key.ToUtf8();
            const AFX_KEY_HINT& hint = *shown[static_cast<size_t>(i)];
            if (hint.nCmdID) {
                EXPECT_TRUE(SendsCommand(e, hint.nCmdID)) << bar.GetHintText(i).ToUtf8();
            } else {
                EXPECT_EQ(e.nKey, hint.nKey) << bar.GetHintText(i).ToUtf8();
                EXPECT_EQ(e.nMods, hint.nMods) << bar.GetHintText(i).ToUtf8();
            }
        }
    }
}

// The hint stands under the table while the list has no items, and only then. The item added is
// the one selected, which Del then deletes.
TEST(EmptyList, SaysHowToAddTheFirstItem) {
    CTestSession s;
    std::vector<bool> shown;
    auto look = [&] { shown.push_back(s.Shows("Press Ins, or choose List > Add, to add the first one.")); };
    s.Type(Ctrl + u"n").Call(look).Type(Insert + u"Tile\t3\t10\r").Call(look).Type(Delete + u"y").Call(look);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

// A menu item with a key of its own shows it at the right; one without (Save As: Ctrl+S is the
// plain save, not on a menu) shows none.
TEST(MenuKeys, StandAtTheRightOfTheItemsThatHaveOne) {
    CTestSession s;
    std::string list, tools;
    s.Type(Ctrl + u"n" + Alt + u"l").Call([&] { list = s.Screen(); }).Type(u"\x1B" + Alt + u"t").Call([&] { tools = s.Screen(); }).Type(u"\x1B");
    EXPECT_EQ(s.Run(), 0);
    for (const char* row : {"│ Add       Ins │", "│ Change  Enter │", "│ Delete    Del │"})
        EXPECT_NE(list.find(row), std::string::npos) << row << "\n" << list;
    EXPECT_NE(tools.find("│ Save As...        │"), std::string::npos) << tools;
    EXPECT_EQ(tools.find("Ctrl+"), std::string::npos) << tools;
}

}  // namespace
