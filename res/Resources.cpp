// The program's resources: string table, menus, menu bars, accelerators, the terminal's extra keys
// and the version information. The dialog templates live with their dialogs, the icon's images in
// a source made from res/icons/ at build time.
#include "res/Resources.h"

#include "afx/AfxRes.h"
#include "afx/CCeCommandBar.h"
#include "afx/CEvent.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CFindDlg.h"
#include "dialogs/CListMaintDlg.h"
#include "dialogs/CProfileDlg.h"
#include "res/Resource.h"
#include "view/CTallivexView.h"

namespace {

constexpr AFX_STRING_ENTRY kStrings[] = {
    {IDS_TOOLS, u"Tools"},
    {IDR_MAINFRAME, u"Tallivex\n\nTallivex\n\n\nTallivex.Document\nTallivex Document"},
    {IDS_LIST, u"List"},
    {IDS_PROFILE, u"Profile"},
    {IDS_TIP_NEW, u"New"},
    {IDS_TIP_FILE, u"File"},
    {IDS_TIP_HELP, u"Help"},
    {IDS_TIP_CUT, u"Cut"},
    {IDS_TIP_COPY, u"Copy"},
    {IDS_TIP_PASTE, u"Paste"},
    {IDS_TIP_OK, u"Close the list"},
    // The document list's texts about lists, and the Rename dialog's.
    {AFX_IDS_DOCLIST_EMPTY, u"There are no lists here yet."},
    {AFX_IDS_DOCLIST_START, u"Press Ctrl+N, or choose New in the command bar, to start one."},
    {AFX_IDS_DOCLIST_KEPT, u"Lists are kept in:"},
    {AFX_IDS_DOCLIST_LOOKING, u"Looking for lists..."},
    {AFX_IDS_DOCLIST_FOUND, u"%d lists found in %d folders so far."},
    {AFX_IDS_DOCLIST_NO_MATCH, u"No list name holds \"%s\"."},
    {AFX_IDS_DOCLIST_SHOW_ALL, u"Press Esc to show every list."},
    {AFX_IDS_DOCLIST_STOPPED, u"The search was stopped: some lists may be missing. Ctrl+O reads again."},
    {AFX_IDS_DOCLIST_DELETE_FAILED, u"Unable to delete the list!"},
    {AFX_IDS_DOCLIST_TRASH_FAILED, u"Unable to move the list to the trash!"},
    {AFX_IDS_PRINT_UNAVAILABLE,
     u"The terminal cannot print.\r\nTo print the list, make a PDF of it:\r\ntallivex sheet FILE.tx --format pdf > quote.pdf"},
    {AFX_IDS_RENAME_EMPTY, u"Please type the list's new name."},
    {AFX_IDS_RENAME_SLASH, u"A list name cannot hold \"/\"."},
    {AFX_IDS_RENAME_DOT, u"A list name cannot start with \".\"."},
    {AFX_IDS_RENAME_FAILED, u"Unable to rename the list!"},
    // The framework's standard strings.
    {AFX_IDS_IDLEMESSAGE, u"Ready"},
    {57604, u"Save the active document with a new name\nSave As"},
    {57632, u"Erase the selection\nErase"},
    {57633, u"Erase everything\nErase All"},
    {57634, u"Copy the selection and put it on the Clipboard\nCopy"},
    {57635, u"Cut the selection and put it on the Clipboard\nCut"},
    {57636, u"Find the specified text\nFind"},
    {57637, u"Insert Clipboard contents\nPaste"},
    {57640, u"Repeat the last action\nRepeat"},
    {57641, u"Replace specific text with different text\nReplace"},
    {57642, u"Select the entire document\nSelect All"},
    {57643, u"Undo the last action\nUndo"},
    {57644, u"Redo the previously undone action\nRedo"},
    {57653, u"Split the active window into panes\nSplit"},
    {57664, u"Display program information, version number and copyright\nAbout"},
    {57665, u"Quit the application; prompts to save documents\nExit"},
    {57680, u"Switch to the next window pane\nNext Pane"},
    {57681, u"Switch back to the previous window pane\nPrevious Pane"},
    {59137, u"CAP"},
    {61190, u"Close the active window and prompt to save the documents"},
    {61203, u"Activate Task List"},
};

// The entry with ID 0 carries no command; it only stands between Save As and About. About has the
// same ID in the document list's Tools menu, so one handler can serve both.
constexpr AFX_MENU_ITEM kToolsItems[] = {{ID_FILE_SAVE_AS, u"Save As..."}, {0, u""}, {ID_APP_ABOUT, u"About Tallivex..."}};
// These are the IDs that the Insert, Enter and Delete bindings in TallivexModule send, so menu and
// keyboard end in the same commands. A new ID here needs the same change there.
constexpr AFX_MENU_ITEM kListItems[] = {{ID_LIST_ADD, u"Add"}, {ID_LIST_CHANGE, u"Change"}, {ID_LIST_DELETE, u"Delete"}};
constexpr AFX_MENU_ITEM kProfileItems[] = {{ID_PROFILE_MYPROFILE, u"My Profile"}};
// A pop-up is known to the menu bar by its position in this array: Tools is 0, List 1 and Profile
// 2. Reordering the array without the bar's bytes would open the wrong menu. The titles also stand
// in kStrings, under IDS_TOOLS, IDS_LIST and IDS_PROFILE, so a renamed menu has to change in both
// places.
constexpr AFX_MENU_POPUP kMainPopups[] = {{u"Tools", kToolsItems}, {u"List", kListItems}, {u"Profile", kProfileItems}};
// The document list has its own Tools menu, with About alone; Save As is offered only in the main
// menu.
constexpr AFX_MENU_ITEM kDocListToolsItems[] = {{ID_APP_ABOUT, u"About Tallivex..."}};
constexpr AFX_MENU_POPUP kDocListPopups[] = {{u"Tools", kDocListToolsItems}};
// Each menu is filed under the ID that its bar has in kRcData, and the two tables have to list the
// same IDs: the bar supplies the buttons, this table what they drop down.
constexpr AFX_MENU kMenus[] = {{IDR_MAINFRAME, kMainPopups}, {IDM_DOCLIST, kDocListPopups}};

// Menu bars: the menu's ID and the button count, then per button its image (none), ID, state
// (enabled), style (drop-down, auto-size), label string, 0, and pop-up index; 16-bit little-endian.
constexpr BYTE kMainMenuBar[46] = {
    0x80, 0x00, 0x03, 0x00,
    0xFE, 0xFF, 0x6A, 0x00, 0x04, 0x00, 0x18, 0x00, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xFE, 0xFF, 0x03, 0x80, 0x04, 0x00, 0x18, 0x00, 0x05, 0x80, 0x00, 0x00, 0x01, 0x00,
    0xFE, 0xFF, 0x09, 0x80, 0x04, 0x00, 0x18, 0x00, 0x0B, 0x80, 0x00, 0x00, 0x02, 0x00,
};
// The size follows from the layout above: two 16-bit fields in front make 4 bytes and each
// button's seven fields 14, so one button gives 18 and the main bar's three give 46. A button
// added needs 14 more bytes and a higher count.
constexpr BYTE kDocListMenuBar[18] = {
    0x6C, 0x00, 0x01, 0x00,
    0xFE, 0xFF, 0x6B, 0x00, 0x04, 0x00, 0x18, 0x00, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00,
};
// The ID here and the menu ID at the start of the bar's bytes are separate copies, so a renumbered
// menu has to change in both.
constexpr AFX_RCDATA kRcData[] = {{IDR_MAINFRAME, kMainMenuBar}, {IDM_DOCLIST, kDocListMenuBar}};

constexpr BYTE kCtrlKey = FVIRTKEY | FCONTROL;
constexpr ACCEL kMainAccelerators[] = {
    {kCtrlKey, 0x4E, ID_FILE_NEW},   {kCtrlKey, 0x4F, ID_FILE_OPEN},  {kCtrlKey, 0x53, ID_FILE_SAVE},
    {kCtrlKey, 0x51, ID_APP_EXIT},   {kCtrlKey, 0x5A, ID_EDIT_UNDO},  {kCtrlKey, 0x58, ID_EDIT_CUT},
    {kCtrlKey, 0x43, ID_EDIT_COPY},  {kCtrlKey, 0x50, ID_FILE_PRINT}, {kCtrlKey | FSHIFT, 0x5A, ID_EDIT_REDO},
    {kCtrlKey, 0x59, ID_EDIT_REDO},  {kCtrlKey | FSHIFT, 0x53, ID_FILE_SAVE_AS},
    {kCtrlKey | AFX_ACCEL_LAST, 0x56, ID_EDIT_PASTE},
};
// The one accelerator table is filed under IDR_MAINFRAME; IDM_DOCLIST, which has a menu and a bar,
// has no table of its own.
constexpr AFX_ACCEL_TABLE kAccelerators[] = {{IDR_MAINFRAME, kMainAccelerators}};

// Every key of every screen, in the order --help, the key screen and the manual give them.
constexpr AFX_KEY_HELP kKeyHelp[] = {
    {u"Everywhere", u"F1, ?", u"the keys of the screen you are on (? where it cannot be typed into a field)"},
    {u"Everywhere", u"F10", u"open the first menu of the command bar"},
    {u"Everywhere", u"Alt+T, Alt+L, Alt+P", u"open the Tools, List or Profile menu (the document list has Tools alone)"},
    {u"Everywhere", u"Ctrl+N", u"start a new list"},
    {u"Everywhere", u"Ctrl+Q", u"quit (asks first when the open list has unsaved changes); Ctrl+C says so"},
    {u"Document list", u"Up, Down, PgUp, PgDn, Home, End", u"move the selection"},
    {u"Document list", u"Enter", u"open the selected list"},
    {u"Document list", u"Delete", u"move the selected list to the trash (asks first)"},
    {u"Document list", u"F2", u"rename the selected list, in its own folder; never over an existing file"},
    {u"Document list", u"F6",
     u"sort by name, date (the newest first) or size (the largest first), in turn; a click on a column title sorts by it"},
    {u"Document list", u"/", u"filter by name: what is typed narrows the list to the names that hold it"},
    {u"Document list", u"Esc", u"clear the filter; while the folders are read, stop reading them"},
    {u"Document list", u"double click", u"open the list clicked; a click selects it"},
    {u"Document list", u"q", u"quit (no list is open, so nothing can be lost)"},
    {u"List screen", u"Insert", u"List > Add"},
    {u"List screen", u"Enter", u"List > Change, on the selected row"},
    {u"List screen", u"Delete", u"List > Delete, on the selected row (asks first)"},
    {u"List screen", u"double click", u"List > Change, on the row clicked"},
    {u"List screen", u"Up, Down, PgUp, PgDn, Home, End",
     u"move the selection; Shift with them extends it, Space selects or clears a row"},
    {u"List screen", u"Left, Right", u"show the selected item's whole name in the command bar"},
    {u"List screen", u"/, Ctrl+F",
     u"find the next item whose name contains a text, case and accents ignored; the selection moves there"},
    {u"List screen", u"n", u"find the next such item again"},
    {u"List screen", u"Ctrl+Z", u"undo the last Add, Change or Delete, step by step back to the list as it was opened"},
    {u"List screen", u"Ctrl+Shift+Z, Ctrl+Y", u"redo what Ctrl+Z undid"},
    {u"List screen", u"Ctrl+S", u"save the list to its own file (a new list asks for a name); closing then asks nothing"},
    {u"List screen", u"Ctrl+Shift+S",
     u"Tools > Save As (in the window, and in a terminal that tells it from Ctrl+S)"},
    {u"List screen", u"Ctrl+P",
     u"print the costing sheet (in a desktop window; the terminal names the command that makes a PDF of it)"},
    {u"List screen", u"Esc, Ctrl+O",
     u"close the list and go back to the document list, as [ok] does (in the window Ctrl+O alone: Esc leaves the list open)"},
    {u"Menus", u"Up, Down", u"move"},
    {u"Menus", u"Left, Right", u"go to the next menu"},
    {u"Menus", u"Enter, Space", u"choose; the first letter of an item chooses it too"},
    {u"Menus", u"Esc, F10", u"close the menu"},
    {u"Dialogs", u"Tab, Shift+Tab", u"next or previous field or button; also Down, Up"},
    {u"Dialogs", u"Enter", u"OK, or the button that has the focus (Calc, Cancel)"},
    {u"Dialogs", u"Space", u"press the button that has the focus"},
    {u"Dialogs", u"Ctrl+A, Ctrl+E", u"in a field: go to the start or the end of its text"},
    {u"Dialogs", u"Ctrl+K, Ctrl+U, Ctrl+W", u"in a field: cut the text after the caret, before it, or the word before it"},
    {u"Dialogs", u"Esc", u"Cancel; on a question, No (on the close prompt: back to the list, unsaved)"},
    {u"Dialogs", u"y, n", u"answer Yes or No to a question"},
};

// The keys each screen's command bar shows: a command's hint takes its key from the key bindings and
// accelerators; the others name keys the framework or the document list take themselves. The keys
// after the mark always show; the others as many as fit.
constexpr AFX_KEY_HINT kKeptHints = {0, 0, 0, nullptr, nullptr};
constexpr AFX_KEY_HINT kHelpHint = {0, AfxKey::F1, 0, u"Help", u"help-contents"};
constexpr AFX_KEY_HINT kMenuHint = {0, AfxKey::F10, 0, u"Menu", u"open-menu"};
constexpr AFX_KEY_HINT kQuitHint = {ID_APP_EXIT, 0, 0, u"Quit", u"application-exit"};
constexpr AFX_KEY_HINT kListHints[] = {
    {ID_LIST_ADD, 0, 0, u"Add", u"list-add"},
    {ID_LIST_CHANGE, 0, 0, u"Change", u"document-open"},
    {ID_LIST_DELETE, 0, 0, u"Delete", u"edit-delete"},
    kMenuHint,
    {ID_FILE_SAVE, 0, 0, u"Save", u"document-save"},
    kKeptHints,
    kHelpHint,
    kQuitHint,
};
constexpr AFX_KEY_HINT kDocListHints[] = {
    {0, AfxKey::Enter, 0, u"Open", u"document-open"},
    {ID_FILE_NEW, 0, 0, u"New", u"document-new"},
    {0, AfxKey::F1 + 1, 0, u"Rename", u"edit-rename"},
    {0, AfxKey::Delete, 0, u"Delete", u"edit-delete"},
    {0, AfxKey::F1 + 5, 0, u"Sort", u"view-sort-ascending"},
    {0, u'/', 0, u"Filter", u"edit-find"},
    kMenuHint,
    kKeptHints,
    kHelpHint,
    kQuitHint,
};

// FileVersion and ProductVersion are separate entries that hold the same text, so a new version
// number goes into both.
constexpr AFX_VERSION_STRING kVersion[] = {
    {u"FileDescription", u"Tallivex WCE MFC Application"},
    {u"FileVersion", u"1, 0, 0, 1"},
    {u"InternalName", u"Tallivex"},
    {u"OriginalFilename", u"Tallivex.EXE"},
    {u"ProductName", u"Tallivex Application"},
    {u"ProductVersion", u"1, 0, 0, 1"},
};

}  // namespace

std::span<const AFX_KEY_HINT> ListScreenKeyHints() { return kListHints; }

std::span<const AFX_KEY_HINT> DocListKeyHints() { return kDocListHints; }

const AFX_MODULE& TallivexModule() {
    static const AFX_DLGTEMPLATE dialogs[] = {CAboutDlg::GetTemplate(), CListMaintDlg::GetTemplate(),
                                              CProfileDlg::GetTemplate(), CFindDlg::GetTemplate()};
    // In the list, Insert, Enter and Delete send List > Add, Change and Delete.
    static const AFX_KEY_BINDING keys[] = {
        {RUNTIME_CLASS(CTallivexView), AfxKey::Insert, 0, ID_LIST_ADD},
        {RUNTIME_CLASS(CTallivexView), AfxKey::Enter, 0, ID_LIST_CHANGE},
        {RUNTIME_CLASS(CTallivexView), AfxKey::Delete, 0, ID_LIST_DELETE},
        {RUNTIME_CLASS(CTallivexView), U'/', 0, ID_LIST_FIND},
        {RUNTIME_CLASS(CTallivexView), U'f', MOD_CONTROL, ID_LIST_FIND},
        {RUNTIME_CLASS(CTallivexView), U'n', 0, ID_LIST_FIND_NEXT},
        {RUNTIME_CLASS(CTallivexView), AfxKey::Left, 0, ID_LIST_SHOW_NAME},
        {RUNTIME_CLASS(CTallivexView), AfxKey::Right, 0, ID_LIST_SHOW_NAME},
    };
    static const AFX_MODULE module = {
        .lpszAppName = u"Tallivex",
        .lpszCommandName = "tallivex",
        .lpszDocumentsVariable = "TALLIVEX_DOCUMENTS",
        .lpszStateFolder = "tallivex",
        .lpszRecoveryNote = ".tallivex-recovered",
        .lpszHiddenFileTag = ".tvx-",
        .resources = {kStrings, kMenus, kRcData, kAccelerators, dialogs, keys, kVersion, kKeyHelp, TallivexIcons()},
    };
    return module;
}
