// What a click does, called as the windows' own operations (as every window system's input comes
// to them): a row clicked once or twice, a column's title, a menu item, a command bar button and
// key hint, the caption's OK; and the terminal's mouse on a key hint, which runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CCeCommandBar.h"
#include "afx/CCeDocList.h"
#include "afx/CDialog.h"
#include "afx/CListCtrl.h"
#include "afx/CMenuPopup.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CTerminalCommandBarPeer.h"
#include "afx/CTerminalWindowSystem.h"
#include "frame/CMainFrame.h"
#include "res/Resource.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

const std::vector<CLineItem> kTwoItems = {CTestSession::Item(u"Tile", 3, 10, 30), CTestSession::Item(u"Grout", 2, 5, 10)};

// The dialog on top, if any, is noted and called off; 0 when there is none.
UINT TakeDialog() {
    CDialog* pDialog = CTestSession::ActiveDialog();
    if (!pDialog) return 0;
    const UINT id = pDialog->m_nIDHelp;
    pDialog->EndDialog(IDCANCEL);
    return id ? id : 1;
}

CMenuPopup* MenuShown() { return dynamic_cast<CMenuPopup*>(CWnd::GetFocus()); }

// The loops take an event (none) before the next step of the script, so that a window that was
// told to end has ended by then.
void LetTheLoopsRun(CTestSession& s) { s.FrontEnd().PushNext(CEvent()); }

}  // namespace

// Two clicks on one row are a double click (NM_DBLCLK: the view's Change); on two rows, or one
// click each, they only choose.
TEST(WindowOperations, TwoClicksOnOneRowAreADoubleClick) {
    struct Case {
        const char* name;
        int first, second, clicks;
        UINT dialog;  // what opens: the item dialog, or nothing
        int focus;    // the row with the focus after; -2: as the list opened
    };
    const Case cases[] = {
        {"a double click", 1, 1, 2, IDD_LIST_MAINT, 1},
        {"the second press on another row", 0, 1, 2, 0, 1},
        {"two single clicks", 1, 1, 1, 0, 1},
        {"a double click below the rows", 9, 9, 2, 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), kTwoItems);
        int focus = -2, opened = -2;
        UINT dialog = 99;
        s.Call([&] {
            CListCtrl& list = s.View()->GetListCtrl();
            opened = list.GetFocusItem();
            list.ClickItem(c.first, 1);
            list.ClickItem(c.second, c.clicks);
        });
        s.Call([&] {
            dialog = TakeDialog();
            focus = s.View()->GetListCtrl().GetFocusItem();
        });
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        EXPECT_EQ(dialog, c.dialog);
        EXPECT_EQ(focus, c.focus == -2 ? opened : c.focus);
    }
}

// A click on a column's title of the document list sorts by that column.
TEST(WindowOperations, AColumnTitleClickedSortsTheDocumentList) {
    const CCeDocList::SortKey byColumn[] = {CCeDocList::sortName, CCeDocList::sortFolder, CCeDocList::sortDate,
                                            CCeDocList::sortSize};
    for (int c = 3; c >= 0; --c) {
        SCOPED_TRACE(c);
        CTestSession s;
        CCeDocList::SortKey key = CCeDocList::sortName;
        s.Call([&] {
            CCeDocList* pList = s.DocList();
            ASSERT_NE(pList, nullptr);
            for (CWnd* pChild : pList->GetChildren())
                if (auto* pRows = dynamic_cast<CListCtrl*>(pChild)) pRows->ClickColumn(c);
            key = pList->GetSortKey();
        });
        EXPECT_EQ(s.Run(), 0);
        EXPECT_EQ(key, byColumn[c]);
    }
}

// A command bar button opens its menu; an item chosen there sends its command, a separator does
// nothing and leaves the menu open, a press beside the menu closes it. Called as the operations,
// and as the terminal's presses at the cells where the button and the item are drawn.
TEST(WindowOperations, AMenuButtonPressedThenAnItemChosen) {
    struct Case {
        const char* name;
        bool terminal;  // pressed at cells, else called
        int button, item;  // item -1: beside the menu
        UINT dialog;       // the dialog the command opens
        bool stillOpen;    // the menu is still there after the choice
    };
    const Case cases[] = {
        {"List > Add", false, 1, 0, IDD_LIST_MAINT, false},
        {"Profile > My Profile", false, 2, 0, IDD_MY_PROFILE, false},
        {"Tools > About", false, 0, 2, IDD_ABOUTBOX, false},
        {"the separator of Tools", false, 0, 1, 0, true},
        {"past the last item", false, 1, 7, 0, true},
        {"pressed: List > Add", true, 1, 0, IDD_LIST_MAINT, false},
        {"pressed: Tools > About", true, 0, 2, IDD_ABOUTBOX, false},
        {"pressed: the separator of Tools", true, 0, 1, 0, true},
        {"pressed: beside the List menu", true, 1, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), kTwoItems);
        std::string title;
        bool open = false;
        UINT dialog = 99;
        s.Call([&] {
            CCeCommandBar& bar = s.Frame()->m_wndCommandBar;
            const CRect r = dynamic_cast<CTerminalCommandBarPeer&>(*bar.GetPeer()).GetButtonRect(c.button);
            if (c.terminal) s.FrontEnd().PushNext(CEvent::Mouse(r.top, r.left + 1));
            else bar.PressButton(c.button);
        });
        s.Call([&] {
            CMenuPopup* pMenu = MenuShown();
            ASSERT_NE(pMenu, nullptr);
            title = CString(pMenu->GetPopup().lpszText).ToUtf8();
            const CRect& r = pMenu->GetWindowRect();
            if (!c.terminal) pMenu->Choose(c.item);
            else s.FrontEnd().PushNext(c.item < 0 ? CEvent::Mouse(r.top + 1, r.right) : CEvent::Mouse(r.top + 1 + c.item, r.left + 2));
            LetTheLoopsRun(s);
        });
        s.Call([&] {
            open = MenuShown() != nullptr;
            if (open) MenuShown()->Close();
            LetTheLoopsRun(s);
        });
        s.Call([&] { dialog = TakeDialog(); });
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        EXPECT_EQ(title, c.button == 0 ? "Tools" : c.button == 1 ? "List" : "Profile");
        EXPECT_EQ(open, c.stillOpen);
        EXPECT_EQ(dialog, c.dialog);
    }
}

// On the terminal a menu stands on the rows above its button, from the button's left edge, and
// stays there while the terminal's size changes under it.
TEST(WindowOperations, AMenuStandsAboveItsButtonAtEverySize) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), kTwoItems);
    std::vector<std::pair<CRect, CRect>> seen;  // the menu, and its button
    const auto look = [&] {
        CMenuPopup* pMenu = MenuShown();
        ASSERT_NE(pMenu, nullptr);
        const auto& bar = dynamic_cast<CTerminalCommandBarPeer&>(*pMenu->GetCommandBar().GetPeer());
        seen.emplace_back(pMenu->GetWindowRect(), bar.GetButtonRect(pMenu->GetButton()));
    };
    s.Call([&] { s.Frame()->m_wndCommandBar.PressButton(2); });
    s.Call(look).Resize(30, 100).Call(look).Resize(18, 50).Call(look);
    s.Call([&] {
        if (CMenuPopup* pMenu = MenuShown()) pMenu->Close();
        LetTheLoopsRun(s);
    });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    const int barRows[] = {23, 29, 17};
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [menu, button] = seen[i];
        EXPECT_EQ(button.top, barRows[i]);
        EXPECT_EQ(menu.bottom, button.top);
        EXPECT_EQ(menu.left, button.left);
        EXPECT_GT(menu.Width(), button.Width());
    }
}

// The terminal's frame: the title on the top row, the bar on the bottom row, the client between,
// which a frame of one or two rows leaves empty rather than upside down.
TEST(WindowOperations, TheTerminalLaysOutAFrameInRows) {
    struct Case {
        int rows;
        CRect body, client, bar;
    };
    const Case cases[] = {
        {24, CRect(0, 1, 80, 24), CRect(0, 1, 80, 23), CRect(0, 23, 80, 24)},
        {2, CRect(0, 1, 80, 2), CRect(0, 1, 80, 1), CRect(0, 1, 80, 2)},
        {1, CRect(0, 1, 80, 1), CRect(0, 1, 80, 1), CRect(0, 0, 80, 1)},
    };
    CHeadlessFrontEnd frontEnd(24, 80);
    const CTerminalWindowSystem system(frontEnd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const CWindowSystem::CFrameLayout layout = system.LayoutFrame(CRect(0, 0, 80, c.rows));
        EXPECT_EQ(layout.rcBody, c.body);
        EXPECT_EQ(layout.rcClient, c.client);
        EXPECT_EQ(layout.rcBar, c.bar);
    }
}

// The About box's caption OK closes it, as its OK does.
TEST(WindowOperations, TheCaptionOkClosesTheAboutBox) {
    CTestSession s;
    UINT shown = 0, after = 99;
    s.Call([&] { s.Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT); });
    s.Call([&] {
        CDialog* pDialog = CTestSession::ActiveDialog();
        ASSERT_NE(pDialog, nullptr);
        shown = pDialog->m_nIDHelp;
        pDialog->OnCaptionOk();
        LetTheLoopsRun(s);
    });
    s.Call([&] { after = TakeDialog(); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(shown, IDD_ABOUTBOX);
    EXPECT_EQ(after, 0u);
}

// The list screen's key hints: each one's key, label and tooltip, and what pressing it does,
// which is what its key does.
TEST(WindowOperations, EachKeyHintOfTheListScreenIsACommand) {
    struct Case {
        int hint;
        const char* key;
        const char* label;
        const char* tip;
        UINT dialog;        // the dialog it opens (1: a message box), or 0
        const char* shows;  // on the screen once pressed
    };
    const Case cases[] = {
        {0, "Ins", "Add", "Add (Ins)", IDD_LIST_MAINT, "Price:"},
        {1, "Enter", "Change", "Change (Enter)", IDD_LIST_MAINT, "Price:"},
        {2, "Del", "Delete", "Delete (Del)", 1, "Are you sure"},
        {3, "F10", "Menu", "Menu (F10)", 0, "Save As..."},
        {4, "^S", "Save", "Save (Ctrl+S)", 0, "Saved"},
        {5, "F1", "Help", "Help (F1)", 0, "Keys: List screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), kTwoItems);
        std::string key, label, tip;
        bool shown = false;
        UINT dialog = 99;
        s.Call([&] {
            CCeCommandBar& bar = s.Frame()->m_wndCommandBar;
            EXPECT_EQ(bar.GetHintCount(), 7);
            key = bar.GetHintKey(c.hint).ToUtf8();
            label = bar.GetHintLabel(c.hint).ToUtf8();
            tip = bar.GetHintToolTip(c.hint).ToUtf8();
            s.View()->GetListCtrl().ClickItem(0);
            LetTheLoopsRun(s);
            bar.PressHint(c.hint);
        });
        s.Call([&] {
            shown = s.Shows(c.shows);
            dialog = TakeDialog();
            if (!dialog && MenuShown()) MenuShown()->Close();
        });
        if (c.hint == 5) s.Type(u"\x1B");  // the key screen
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(tip, c.tip);
        EXPECT_EQ(dialog, c.dialog);
        EXPECT_TRUE(shown);
    }
}

// Key names as the hints write them, and names that are no key.
TEST(WindowOperations, HintKeyNamesReadAsTheirKeys) {
    struct Case {
        const char16_t* name;
        int key;
        UINT mods;
    };
    const Case cases[] = {
        {u"Ins", AfxKey::Insert, 0}, {u"Del", AfxKey::Delete, 0}, {u"Enter", AfxKey::Enter, 0},
        {u"F1", AfxKey::F1, 0},      {u"F12", AfxKey::F1 + 11, 0}, {u"^S", 's', MOD_CONTROL},
        {u"/", '/', 0},              {u"F13", 0, 0},               {u"F0", 0, 0},
        {u"^1", 0, 0},               {u"", 0, 0},                  {u"Open", 0, 0},
        {u"F1x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        const CEvent e = CCeCommandBar::HintKeyEvent(c.name);
        EXPECT_EQ(e.type == CEvent::key ? e.nKey : 0, c.key);
        EXPECT_EQ(e.type == CEvent::key ? e.nMods : 0u, c.mods);
    }
}

// The hint that names F10, the key the frame takes to open the menus, is the menu hint; another
// key, F10 with a modifier or a place past the hints is none.
TEST(WindowOperations, OnlyTheF10HintIsTheMenuHint) {
    CCeCommandBar bar;
    bar.SetKeyHints(CString(u"Ins Add  F10 Menu  F1 Help  |  F11 More"));
    std::vector<bool> menu;
    for (int i = -1; i <= bar.GetHintCount(); ++i) menu.push_back(bar.IsMenuHint(i) != FALSE);
    EXPECT_EQ(menu, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_TRUE(CCeCommandBar::IsMenuKey(CEvent::Key(AfxKey::F10)));
    EXPECT_FALSE(CCeCommandBar::IsMenuKey(CEvent::Key(AfxKey::F10, MOD_SHIFT)));
    EXPECT_FALSE(CCeCommandBar::IsMenuKey(CEvent::Key(AfxKey::F1 + 8)));
}

// A hint table's line: a command takes the key that sends it, "^" for Ctrl; a command that no key
// sends shows no hint; the entry without a label is the mark. Each hint shown keeps its icon's name.
TEST(WindowOperations, KeyHintsFromATableNameEachCommandsKey) {
    const AFX_KEY_HINT hints[] = {
        {ID_LIST_ADD, 0, 0, u"Add", u"list-add"}, {ID_PROFILE_MYPROFILE, 0, 0, u"Profile", nullptr},
        {ID_FILE_SAVE, 0, 0, u"Save", nullptr},  {0, 0, 0, nullptr, nullptr},
        {0, AfxKey::F1 + 5, 0, u"Sort", nullptr}, {0, 'f', MOD_CONTROL, u"Find", u"edit-find"},
    };
    CCeCommandBar bar;
    bar.SetKeyHints(hints);
    EXPECT_EQ(bar.GetKeyHints().ToUtf8(), "Ins Add  ^S Save  |  F6 Sort  ^F Find");
    EXPECT_EQ(bar.GetFirstKeptHint(), 2);
    const std::vector<std::string> icons = {bar.GetHintIcon(0).ToUtf8(), bar.GetHintIcon(1).ToUtf8(), bar.GetHintIcon(3).ToUtf8()};
    EXPECT_EQ(icons, (std::vector<std::string>{"list-add", "", "edit-find"}));
}

// On the terminal a press on a key hint of the bar runs it; a press between two hints does nothing.
TEST(WindowOperations, ATerminalClickOnAKeyHintRunsIt) {
    struct Case {
        const char* hint;
        int offset;         // columns into the hint's text
        const char* shows;  // once clicked; nullptr: the screen stays as it was
    };
    const Case cases[] = {
        {"Ins Add", 0, "Price:"},
        {"Del Delete", 9, "Are you sure"},
        {"F1 Help", 3, "Keys: List screen"},
        {"F1 Help", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + " at " + std::to_string(c.offset));
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), kTwoItems);
        std::string before, after;
        s.Call([&] {
            s.View()->GetListCtrl().ClickItem(0);
            before = s.FrontEnd().GetLine(23);
            const size_t at = before.find(c.hint);
            ASSERT_NE(at, std::string::npos) << before;
            s.FrontEnd().PushNext(CEvent::Mouse(23, static_cast<int>(at) + c.offset));
        });
        s.Call([&] {
            after = c.shows ? s.Screen() : s.FrontEnd().GetLine(23);
            TakeDialog();
        });
        s.Type(u"\x1B");
        EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
        if (c.shows) EXPECT_NE(after.find(c.shows), std::string::npos) << after;
        else EXPECT_EQ(after, before) << after;
    }
}

// On the terminal a press on a column's title of the document list sorts by it.
TEST(WindowOperations, ATerminalPressOnAColumnTitleSorts) {
    const CCeDocList::SortKey byColumn[] = {CCeDocList::sortName, CCeDocList::sortFolder, CCeDocList::sortDate,
                                            CCeDocList::sortSize};
    for (int c = 3; c >= 0; --c) {
        SCOPED_TRACE(c);
        CTestSession s;
        CTestSession::WriteList(s.PathOf("a.tx"), kTwoItems);
        CCeDocList::SortKey key = CCeDocList::sortName;
        s.Call([&] {
            for (CWnd* pChild : s.DocList()->GetChildren())
                if (auto* pRows = dynamic_cast<CListCtrl*>(pChild))
                    s.FrontEnd().PushNext(CEvent::Mouse(pRows->GetWindowRect().top, pRows->GetWindowRect().left + pRows->GetColumnLeft(c)));
        });
        s.Call([&] { key = s.DocList()->GetSortKey(); });
        EXPECT_EQ(s.Run(), 0);
        EXPECT_EQ(key, byColumn[c]);
    }
}
