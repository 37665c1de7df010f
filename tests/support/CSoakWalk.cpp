#include "tests/support/CSoakWalk.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <utility>

#include "afx/AfxRes.h"
#include "afx/AfxUtf.h"
#include "afx/CCeCommandBar.h"
#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDialog.h"
#include "afx/CFrameWnd.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CTerminalCommandBarPeer.h"
#include "afx/CTerminalWindowSystem.h"
#include "app/CTallivexApp.h"
#include "res/Resource.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CHostileNames.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

// The cells of a bar's button, where the terminal draws it and a click presses it.
CRect ButtonCells(CCeCommandBar& bar, int nIndex) {
    const auto* peer = dynamic_cast<const CTerminalCommandBarPeer*>(bar.GetPeer());
    return peer ? peer->GetButtonRect(nIndex) : CRect();
}

struct MenuItem {
    UINT nID;  // 0: a separator
    char cFirst;
};
const std::vector<MenuItem>& MenuItems(CSoakModel::EMenu menu) {
    static const std::vector<MenuItem> items[] = {
        {{ID_FILE_SAVE_AS, 's'}, {0, 0}, {ID_APP_ABOUT, 'a'}},
        {{ID_LIST_ADD, 'a'}, {ID_LIST_CHANGE, 'c'}, {ID_LIST_DELETE, 'd'}},
        {{ID_PROFILE_MYPROFILE, 'm'}},
        {{ID_APP_ABOUT, 'a'}},
    };
    return items[static_cast<int>(menu)];
}

// The keys that move through the document list's files and the table's rows.
constexpr int kMoveKeys[] = {AfxKey::Up,  AfxKey::Down,   AfxKey::Down,     AfxKey::Home,
                             AfxKey::End, AfxKey::PageUp, AfxKey::PageDown, ' '};

// Keys that do nothing on the list screen and the document list.
int IdleKey(CSoakInput& input, UINT& mods) {
    // q quits on the document list: not idle there.
    static const int keys[] = {
        'x',          'z', ' ' + 1, '7', AfxKey::Tab, AfxKey::Backspace, AfxKey::F1 + 7, AfxKey::F1 + 4,
        AfxKey::Left, AfxKey::Right};
    // Ctrl+Z and Ctrl+Y undo and redo on the list screen: not idle there.
    static const int ctrlKeys[] = {'x', 'c', 'v', 'a', 'b', 'w'};
    switch (input.Below(3)) {
    case 0: mods = 0; return keys[input.Below(static_cast<int>(std::size(keys)))];
    case 1: mods = MOD_CONTROL; return ctrlKeys[input.Below(static_cast<int>(std::size(ctrlKeys)))];
    default: mods = MOD_ALT; return 'b' + input.Below(5);
    }
}

std::u32string CodePoints(std::u16string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out += AfxNextCodePoint(text, i);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Runs.

CSoakWalk::CSoakWalk(std::uint64_t nSeed, long nSteps)
    : m_nSeed(nSeed),
      m_nSteps(nSteps),
      m_input(nSeed),
      m_env("TALLIVEX_DOCUMENTS", m_folder.Path().c_str()),
      m_model(m_folder),
      m_checks(m_model) {
    Seed();
}

// The application goes before the terminal it was given.
CSoakWalk::~CSoakWalk() {
    m_pApp.reset();
    m_pFrontEnd.reset();
}

// The documents folder the walk starts from: ordinary lists, one of odd numbers and hostile
// names, a long one, an empty one, one in a subfolder, one cut short, and a profile.
void CSoakWalk::Seed() {
    std::filesystem::create_directories(m_folder.PathOf("sub"));
    const double nan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000ABC});
    const double negativeNan = std::bit_cast<double>(std::uint64_t{0xFFF0000000000001});
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<CLineItem> odd = {
        CTestSession::Item(u"", -0.0, 1e-310, 7, nan, negativeNan),
        CTestSession::Item(u"Big", std::numeric_limits<double>::max(), -inf, -inf,
                           std::numeric_limits<double>::denorm_min(), 0.1 + 0.2),
        CTestSession::Item(u"Lone \xD800 surrogate", nan, 2, nan),
        CTestSession::Item(std::u16string(300, u'\u6F22').c_str(), 1, 1, 1),
    };
    const std::vector<CHostileNames::Name> hostile = CHostileNames::Make(false);
    for (size_t i = 0; i < hostile.size() && i < 12; ++i) {
        CLineItem item = CTestSession::Item(u"", static_cast<double>(i), 1, static_cast<double>(i));
        item.m_strName = CString(hostile[i].text);
        odd.push_back(item);
    }
    std::vector<CLineItem> longList;
    for (int i = 0; i < 150; ++i) {
        const std::u16string name = u"Item " + CString::FromUtf8(std::to_string(i)).Str();
        longList.push_back(CTestSession::Item(name.c_str(), i * 0.25, i % 7, i * 0.25 * (i % 7)));
    }
    const struct {
        const char* name;
        std::vector<CLineItem> items;
    } lists[] = {
        {"Deck.tx", {CTestSession::Item(u"Tile", 3, 10, 30), CTestSession::Item(u"Grout", 2, 5, 99),
                     CTestSession::Item(u"Nails", 0.5, 4, 2)}},
        {"Odd.tx", odd},
        {"Long.tx", longList},
        {"Empty.tx", {}},
        {"sub/Nested.tx", {CTestSession::Item(u"Board", 12.5, 4, 50)}},
    };
    for (const auto& list : lists) {
        CTestSession::WriteList(m_folder.PathOf(list.name), list.items);
        m_model.m_files[m_folder.PathOf(list.name)].items = CTestSession::ReadList(m_folder.PathOf(list.name));
    }
    Bytes cut = CFileBytes::Read(m_folder.PathOf("Deck.tx"));
    cut.resize(cut.size() - 5);
    CFileBytes::Write(m_folder.PathOf("Broken.tx"), cut);
    m_model.m_files[m_folder.PathOf("Broken.tx")].bBroken = true;
    CFileBytes::Write(m_folder.PathOf("notes.txt"), CFileBytes::Hex("41 42 0A"));
    m_model.m_dSalesTax = 8.25;
    m_model.m_dProfitMargin = 20;
    CFileBytes::Write(m_folder.PathOf(CSoakModel::kProfileName), m_model.ProfileBytes());
}

std::string CSoakWalk::Run() {
    // One turn is one whole life of the program. m_nStep counts on across the runs, so the limit
    // holds for the walk and not for a single run. The result is empty when nothing went wrong.
    while (m_strFailure.empty() && m_nStep < m_nSteps) {
        StartRun();
        FinishRun();
    }
    return m_strFailure;
}

void CSoakWalk::StartRun() {
    CSoakModel& m = m_model;
    ++m.m_tally["runs"];
    if (m.m_tally["runs"] > 1) m_input.Size(m.m_nRows, m.m_nCols);
    if (m_input.Chance(300)) {  // start in a workable size, as most terminals do
        m.m_nRows = 24;
        m.m_nCols = 80;
    }
    m_pApp = std::make_unique<CTallivexApp>();
    m_pFrontEnd = std::make_unique<CHeadlessFrontEnd>(m.m_nRows, m.m_nCols);
    m_bKilled = false;
    m.m_bOpen = m.m_bClosing = false;
    m.m_bSaveFromClose = m.m_bAdopt = false;
    m.m_messages.clear();
    m_plan.clear();

    // Started on a list now and then: one of the folder's, or one that is not there.
    std::vector<std::string> args;
    const int start = m_input.Weighted({80, 15, 5});
    if (start == 1 && !m.m_files.empty()) {
        auto it = m.m_files.begin();
        std::advance(it, m_input.Below(static_cast<int>(m.m_files.size())));
        args.push_back(it->first);
    } else if (start == 2) {
        args.push_back(m_folder.PathOf("Gone.tx"));
    }
    const std::string size = std::to_string(m.m_nRows) + "x" + std::to_string(m.m_nCols);
    Note(args.empty() ? "start, " + size : "start on " + CSoakModel::Leaf(args[0]) + ", " + size);
    m.ExpectStart(args);

    std::vector<CString> wide;
    for (const std::string& arg : args) wide.push_back(CString::FromPathBytes(arg));
    m_pFrontEnd->PushCall([this] { Step(); });
    AfxWinMain(*m_pApp, *m_pFrontEnd, std::move(wide));
}

void CSoakWalk::FinishRun() {
    const bool expectRecovery = m_bKilled && m_model.m_bOpen && m_model.m_nChanged != 0;
    m_pApp.reset();
    m_pFrontEnd.reset();
    if (!m_strFailure.empty()) return;
    if (const std::string broke = m_checks.AfterRun(expectRecovery); !broke.empty()) {
        Fail(broke);
        return;
    }
    FileRecoveryCopy();
}

// A recovery copy's name holds the second it was made in, and a number when one of the same list
// came in that second; the order of the document list would then hang on how fast the walk runs.
// Checked, the copy is renamed, as its user would file it, to a name of the same shape whose date
// counts the copies: the folder, and with it the walk, is the same on every run of a seed.
void CSoakWalk::FileRecoveryCopy() {
    CSoakModel& m = m_model;
    if (m.m_strRecoveryCopy.empty()) return;
    const std::string from = std::exchange(m.m_strRecoveryCopy, {});
    std::string to;
    do {
        to = m_folder.PathOf(m.FiledCopyName(++m_nFiledCopies));
    } while (std::filesystem::exists(to));
    std::filesystem::rename(from, to);
    m.MoveFile(from, to);
}

void CSoakWalk::Step() {
    ++m_nStep;
    // Nothing of the walk's own may escape into the program's event loop.
    try {
        if (const std::string broke = m_checks.AfterEvent(Template(), *m_pFrontEnd); !broke.empty()) {
            Fail(broke);
            return;
        }
        if (m_nStep >= m_nSteps || m_input.Chance(3)) {
            EndInput();
            return;
        }
        Act();
    } catch (const std::exception& e) {
        Fail(std::string("the walk's check threw: ") + e.what());
    }
}

void CSoakWalk::EndInput() {
    // Pushes nothing, so the queue is left empty, and that is the end of input for the program.
    // m_bKilled tells FinishRun that the program did not end by a command.
    Note("input ends");
    m_bKilled = true;
}

void CSoakWalk::Fail(const std::string& what) {
    if (!m_strFailure.empty()) return;
    std::string report = "seed " + std::to_string(m_nSeed) + ", step " + std::to_string(m_nStep) + ": " + what + "\n";
    report += "  showing: " + m_model.Where() + "\n  the last steps:\n";
    for (const std::string& step : m_recent) report += "    " + step + "\n";
    report += "  replay: TALLIVEX_SOAK_SEED=" + std::to_string(m_nSeed) +
              " TALLIVEX_SOAK_STEPS=" + std::to_string(m_nStep) + "\n";
    m_strFailure = report;
}

void CSoakWalk::Note(const std::string& what) {
    // Keeps the last 40 entries, which Fail prints as the way that led to the failure.
    m_recent.push_back(std::to_string(m_nStep) + ": " + what);
    if (m_recent.size() > 40) m_recent.pop_front();
}

std::string CSoakWalk::GetTally() const {
    std::string out;
    for (const auto& [kind, count] : m_model.m_tally)
        out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Events.

void CSoakWalk::Push(int nKey, UINT nMods, const std::string& what) {
    // The key goes in before the call, so Step runs once the key has been handled. Callers change
    // the model after this returns, which is early enough: the queued call runs only when the
    // program's loop gets to it.
    m_pFrontEnd->PushKey(nKey, nMods);
    m_pFrontEnd->PushCall([this] { Step(); });
    Note(what);
}

void CSoakWalk::PushClick(int nRow, int nCol, const std::string& what) {
    m_pFrontEnd->Push(CEvent::Mouse(nRow, nCol));
    m_pFrontEnd->PushCall([this] { Step(); });
    Note(what + " (click " + std::to_string(nRow) + "," + std::to_string(nCol) + ")");
}

void CSoakWalk::PushPaste(const std::u16string& text, const std::string& what) {
    m_pFrontEnd->Push(CEvent::Paste(CString(text)));
    m_pFrontEnd->PushCall([this] { Step(); });
    Note(what + " \"" + CSoakChecks::Shown(text) + "\"");
    ++m_model.m_tally["pastes"];
}

void CSoakWalk::PushResize() {
    CSoakModel& m = m_model;
    const int rowsBefore = m.DocRowsInView();
    m_input.Size(m.m_nRows, m.m_nCols);
    m_pFrontEnd->Resize(m.m_nRows, m.m_nCols);
    m.AfterResize(rowsBefore);
    m_pFrontEnd->PushCall([this] { Step(); });
    Note("resize to " + std::to_string(m.m_nRows) + "x" + std::to_string(m.m_nCols));
    ++m.m_tally["resizes"];
}

void CSoakWalk::Type(CSoakModel::Field& field, const std::u16string& typed, const std::string& what) {
    size_t first = 0;
    Push(static_cast<int>(AfxNextCodePoint(typed, first)), 0, what);
    const std::u16string kept = CSoakInput::Kept(typed);
    if (!kept.empty()) field.Replace(kept);
}

void CSoakWalk::TypePlanned(CSoakModel::Field& field) {
    std::u16string units;
    AfxAppendUtf16(units, m_plan.front());
    m_plan.pop_front();
    Type(field, units, "type");
}

CCeDocListDocTemplate* CSoakWalk::Template() const {
    // Looked up anew on each call because each run has an app of its own. Null without an app or
    // when the first template is of another class.
    return m_pApp ? dynamic_cast<CCeDocListDocTemplate*>(m_pApp->GetFirstDocTemplate()) : nullptr;
}

void CSoakWalk::Command(UINT nID) {
    auto* pView = dynamic_cast<CTallivexView*>(Template()->GetView());
    m_model.ExpectCommand(nID, pView ? pView->GetListCtrl().GetSelectionMark() : -1);
}

// ---------------------------------------------------------------------------------------------
// Actions: one event each, chosen by what shows.

void CSoakWalk::Act() {
    const CSoakModel& m = m_model;
    if (!m.ScreenUsable()) {
        ActSmallScreen();
        return;
    }
    if (m_input.Chance(30)) {
        PushResize();
        return;
    }
    switch (m.m_ui) {
    case EUi::docList: ActDocList(); break;
    case EUi::list: ActList(); break;
    case EUi::menu: ActMenu(); break;
    case EUi::itemDialog:
    case EUi::profileDialog: ActDialog(); break;
    case EUi::about: ActAbout(); break;
    case EUi::fileDialog: ActFileDialog(); break;
    case EUi::message: ActMessage(); break;
    }
}

// While the notice stands nothing but a resize and the end of input gets through.
void CSoakWalk::ActSmallScreen() {
    // The model stays as it is, but for the size, so Check reports a key, paste or click that got
    // through to the screen behind the notice.
    switch (m_input.Weighted({55, 25, 10, 10})) {
    case 0: PushResize(); break;
    case 1: {
        static const int keys[] = {'y',        'n', AfxKey::Enter, AfxKey::Escape, AfxKey::Insert, AfxKey::Delete,
                                   AfxKey::Tab};
        Push(keys[m_input.Below(7)], 0, "a key while the terminal is too small");
        break;
    }
    case 2:
        Push(m_input.Chance(500) ? 'q' : 'n', MOD_CONTROL, "Ctrl+Q or Ctrl+N while the terminal is too small");
        break;
    default:
        if (m_input.Chance(500)) PushPaste(u"pasted\r", "a paste while the terminal is too small");
        else PushClick(0, 0, "a click while the terminal is too small");
        break;
    }
}

void CSoakWalk::ActDocList() {
    CSoakModel& m = m_model;
    const int n = static_cast<int>(m.m_docFiles.size());
    const int visible = m.DocRowsInView();
    const int page = std::max(1, visible - 1);
    auto move = [&](int to, bool shift) {
        if (n == 0) return;
        to = std::clamp(to, 0, n - 1);
        // One row at a time: Shift moves as a plain key does.
        (void)shift;
        m.m_nDocFocus = m.m_nDocMark = to;
        m.ShowDocRow(to);
    };
    CCeCommandBar* bar = Template()->m_pDocList->GetCommandBar();
    switch (m_input.Weighted({14, 22, 6, 5, 2, 3, 6, 1, 6, 2})) {
    case 0:  // open the marked list
        Push(AfxKey::Enter, 0, "Enter on the document list");
        if (m.m_nDocMark >= 0 && m.m_nDocMark < n) m.ExpectOpen(m.m_docFiles[static_cast<size_t>(m.m_nDocMark)]);
        break;
    case 1: {  // move through the files
        const int key = kMoveKeys[m_input.Below(8)];
        const bool shift = key != ' ' && m_input.Chance(150);
        Push(key, shift ? MOD_SHIFT : 0, "move on the document list");
        const int focus = m.m_nDocFocus;
        switch (key) {
        case AfxKey::Up: move(focus < 0 ? 0 : focus - 1, shift); break;
        case AfxKey::Down: move(focus + 1, shift); break;
        case AfxKey::Home: move(0, shift); break;
        case AfxKey::End: move(n - 1, shift); break;
        case AfxKey::PageUp: move(focus - page, shift); break;
        case AfxKey::PageDown: move(focus < 0 ? page - 1 : focus + page, shift); break;
        default: break;  // Space marks nothing more in a list of one row at a time
        }
        break;
    }
    case 2: {  // a click on a file that shows highlights it (a double click opens it)
        const int rows = std::min(visible, n - m.m_nDocTop);
        if (rows <= 0) {
            PushClick(2, 3, "a click on the empty document list");
            break;
        }
        const int row = m_input.Below(rows);
        PushClick(2 + row, m_input.Below(m.m_nCols), "a click on a file");
        m.m_nDocFocus = m.m_nDocMark = m.m_nDocTop + row;
        break;
    }
    case 3: {  // a new list: Ctrl+N or the New button
        if (m_input.Chance(500)) {
            Push('n', MOD_CONTROL, "Ctrl+N");
        } else {
            const CRect r = ButtonCells(*bar, 0);
            PushClick(r.top, r.left + 1, "the New button");
        }
        m.ExpectNewList();
        break;
    }
    case 4:
        Push('o', MOD_CONTROL, "Ctrl+O on the document list");
        m.ExpectDocList();
        break;
    case 5: PushPaste(m_input.PasteText().raw, "a paste on the document list"); break;
    case 6: {  // the Tools menu
        const int how = m_input.Below(3);
        if (how == 0) {
            Push('t', MOD_ALT, "Alt+T");
        } else if (how == 1) {
            Push(AfxKey::F10, 0, "F10");
        } else {
            const CRect r = ButtonCells(*bar, bar->GetButtonCount() - 1);
            PushClick(r.top, r.left + 1, "the Tools button");
        }
        m.ExpectMenu(EMenu::docTools);
        break;
    }
    case 7:
        Push('q', MOD_CONTROL, "Ctrl+Q on the document list");  // the program ends
        break;
    case 8: {
        UINT mods = 0;
        const int key = IdleKey(m_input, mods);
        Push(key, mods, "a key that does nothing on the document list");
        break;
    }
    default: {
        // Delete is the document list's own command (it asks first), walked by tests of its own.
        static const int keys[] = {AfxKey::Insert, AfxKey::F1 + 8, AfxKey::Escape, 's'};
        const int key = keys[m_input.Below(4)];
        Push(key, key == 's' ? MOD_CONTROL : 0, "Insert, F9, Esc or Ctrl+S with no list open");
        break;
    }
    }
}

void CSoakWalk::ActList() {
    CSoakModel& m = m_model;
    m.m_uiUnder = EUi::list;
    auto* pView = dynamic_cast<CTallivexView*>(Template()->GetView());
    auto* bar = dynamic_cast<CCeCommandBar*>(Template()->GetFrame()->GetDlgItem(AFX_IDW_TOOLBAR));
    switch (m_input.Weighted({12, 9, 6, 16, 4, 2, 10, 3, 4, 5, 2, 1, 5, 2})) {
    case 0:
        Push(AfxKey::Insert, 0, "Insert (Add)");
        m.ExpectItemDialog(-1);
        break;
    case 1:
        Push(AfxKey::Enter, 0,
             "Enter (Change) with the mark on " + std::to_string(pView->GetListCtrl().GetSelectionMark()));
        Command(ID_LIST_CHANGE);
        break;
    case 2:
        Push(AfxKey::Delete, 0, "Delete with the mark on " + std::to_string(pView->GetListCtrl().GetSelectionMark()));
        Command(ID_LIST_DELETE);
        break;
    case 3: {
        const int key = kMoveKeys[m_input.Below(8)];
        Push(key, key != ' ' && m_input.Chance(200) ? MOD_SHIFT : 0, "move in the table");
        break;
    }
    case 4: {
        const int row = 1 + m_input.Below(std::max(1, m.m_nRows - 2));
        PushClick(row, m_input.Below(m.m_nCols), "a click in the table");
        break;
    }
    case 5: {
        const int row = 2 + m_input.Below(std::max(1, m.m_nRows - 3));
        m_pFrontEnd->Push(CEvent::Mouse(row, 1, m_input.Chance(500) ? CEvent::wheelUp : CEvent::wheelDown, 4));
        m_pFrontEnd->PushCall([this] { Step(); });
        Note("the wheel");
        break;
    }
    case 6: {  // a menu by its key
        static const struct {
            int key;
            UINT mods;
            EMenu menu;
            const char* what;
        } ways[] = {{'t', MOD_ALT, EMenu::tools, "Alt+T"}, {'l', MOD_ALT, EMenu::list, "Alt+L"},
                    {'p', MOD_ALT, EMenu::profile, "Alt+P"}, {AfxKey::F10, 0, EMenu::tools, "F10"}};
        const auto& way = ways[m_input.Below(4)];
        Push(way.key, way.mods, way.what);
        m.ExpectMenu(way.menu);
        break;
    }
    case 7: {  // a menu by its button
        const int button = m_input.Below(3);
        const CRect r = ButtonCells(*bar, button);
        PushClick(r.top, r.left + 1, "a menu button");
        m.ExpectMenu(static_cast<EMenu>(button));
        break;
    }
    case 8:
        Push('s', MOD_CONTROL, "Ctrl+S");
        m.ExpectSave();
        break;
    case 9: {  // close: Esc, Ctrl+O or the title bar's [ok]
        const int how = m_input.Below(3);
        if (how == 0) Push(AfxKey::Escape, 0, "Esc (close)");
        else if (how == 1) Push('o', MOD_CONTROL, "Ctrl+O (close)");
        else PushClick(0, m.m_nCols - 3, "the title bar's [ok]");
        m.ExpectClose(CSoakModel::EAfterClose::docList);
        break;
    }
    case 10:
        Push('n', MOD_CONTROL, "Ctrl+N on a list");
        m.ExpectClose(CSoakModel::EAfterClose::newList);
        break;
    case 11:
        Push('q', MOD_CONTROL, "Ctrl+Q on a list");
        m.ExpectClose(CSoakModel::EAfterClose::quit);
        break;
    case 12: {
        UINT mods = 0;
        const int key = IdleKey(m_input, mods);
        Push(key, mods, "a key that does nothing on the list screen");
        break;
    }
    default: PushPaste(m_input.PasteText().raw, "a paste on the list screen"); break;
    }
}

void CSoakWalk::ActMenu() {
    CSoakModel& m = m_model;
    const std::vector<MenuItem>& items = MenuItems(m.m_menu);
    const int count = static_cast<int>(items.size());
    auto moveBy = [&](int step) {
        int i = m.m_nMenuSelection;
        for (int tries = 0; tries < count; ++tries) {
            i = (i + step + count) % count;
            if (items[static_cast<size_t>(i)].nID) {
                m.m_nMenuSelection = i;
                return;
            }
        }
    };
    auto choose = [&](int index) {
        if (items[static_cast<size_t>(index)].nID) Command(items[static_cast<size_t>(index)].nID);
    };
    switch (m_input.Weighted({14, 14, 20, 8, 8, 4, 8, 3})) {
    case 0: {
        const bool up = m_input.Chance(500);
        Push(up ? AfxKey::Up : (m_input.Chance(500) ? AfxKey::Down : AfxKey::Tab), 0, "move in the menu");
        moveBy(up ? -1 : 1);
        break;
    }
    case 1:
        Push(m_input.Chance(700) ? AfxKey::Enter : ' ', 0, "choose the menu's selection");
        choose(m.m_nMenuSelection);
        break;
    case 2: {  // an item by its letter, or a letter no item has
        const char letters[] = {'s', 'a', 'c', 'd', 'm', 'x', 'S', 'A'};
        const char letter = letters[m_input.Below(8)];
        Push(letter, m_input.Chance(150) ? MOD_ALT : 0, std::string("the letter ") + letter + " in the menu");
        const char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter + 32 : letter);
        for (int i = 0; i < count; ++i)
            if (items[static_cast<size_t>(i)].nID && items[static_cast<size_t>(i)].cFirst == lower) {
                choose(i);
                break;
            }
        break;
    }
    case 3:
        Push(m_input.Chance(600) ? AfxKey::Escape : AfxKey::F10, 0, "close the menu");
        m.m_ui = m.m_uiUnder;
        break;
    case 4: {  // the neighbouring menu
        const bool right = m_input.Chance(500);
        Push(right ? AfxKey::Right : AfxKey::Left, 0, "the next menu");
        if (m.m_menu != EMenu::docTools)
            m.m_menu = static_cast<EMenu>((static_cast<int>(m.m_menu) + (right ? 1 : 2)) % 3);
        m.m_nMenuSelection = 0;
        break;
    }
    case 5:
        Push('q', MOD_CONTROL, "Ctrl+Q in a menu");
        break;
    case 6: {  // a click on an item, a separator included
        const CRect r = CWnd::GetFocus()->GetWindowRect();
        const int index = m_input.Below(count);
        PushClick(r.top + 1 + index, r.left + 1 + m_input.Below(std::max(1, r.Width() - 2)), "a click on a menu item");
        if (items[static_cast<size_t>(index)].nID) {
            m.m_nMenuSelection = index;
            choose(index);
        }
        break;
    }
    default: {
        // Just below the menu: the command bar's row, which the open menu keeps to itself.
        const CRect r = CWnd::GetFocus()->GetWindowRect();
        PushClick(r.bottom, r.left, "a click outside the menu");
        m.m_ui = m.m_uiUnder;
        break;
    }
    }
}

// The item dialog and the profile dialog: fields, tab stops, buttons.
void CSoakWalk::ActDialog() {
    CSoakModel& m = m_model;
    const bool item = m.m_ui == EUi::itemDialog;
    const int fieldCount = static_cast<int>(m.m_fields.size());
    const UINT focusID = m.m_stops[static_cast<size_t>(m.m_nFocus)];
    const int field = m.m_nFocus < fieldCount ? m.m_nFocus : -1;
    if (!m_plan.empty() && field == m_nPlanField) {
        TypePlanned(m.m_fields[static_cast<size_t>(field)]);
        return;
    }
    m_plan.clear();
    switch (m_input.Weighted({field >= 0 ? 55 : 0, 16, 9, 3, 3, 8, 2})) {
    case 0: ActField(m.m_fields[static_cast<size_t>(field)], item && field == 0 ? 0 : 1); break;
    case 1: {
        static const struct {
            int key;
            UINT mods;
            int step;
        } moves[] = {{AfxKey::Tab, 0, 1}, {AfxKey::Tab, MOD_SHIFT, -1}, {AfxKey::Down, 0, 1}, {AfxKey::Up, 0, -1}};
        const auto& move = moves[m_input.Below(4)];
        Push(move.key, move.mods, "move to another control");
        m.MoveFocus(move.step);
        break;
    }
    case 2:
        Push(AfxKey::Enter, 0, "Enter in the dialog");
        // In a field Enter is the default button: OK.
        m.Press(field >= 0 ? static_cast<UINT>(IDOK) : focusID);
        break;
    case 3:
        Push(' ', 0, "Space in the dialog");
        if (field >= 0) m.m_fields[static_cast<size_t>(field)].Replace(u" ");
        else m.Press(focusID);
        break;
    case 4:
        Push(AfxKey::Escape, 0, "Esc in the dialog");
        m.Press(static_cast<UINT>(IDCANCEL));
        break;
    case 5: {  // a click on a field (the caret goes to its end) or a button
        const int stop = m_input.Below(static_cast<int>(m.m_stops.size()));
        const UINT id = m.m_stops[static_cast<size_t>(stop)];
        const CRect r = CTestSession::ActiveDialog()->GetDlgItem(id)->GetWindowRect();
        PushClick(r.top, r.left + r.Width() / 2, "a click on control " + std::to_string(id));
        m.m_nFocus = stop;
        if (stop < fieldCount) m.m_fields[static_cast<size_t>(stop)].Key(AfxKey::End);
        else m.Press(id);
        break;
    }
    default: {
        static const struct {
            int key;
            UINT mods;
        } idle[] = {{'q', MOD_CONTROL}, {'s', MOD_CONTROL},      {'v', MOD_CONTROL},
                    {'x', MOD_ALT},     {AfxKey::Up, MOD_SHIFT}, {AfxKey::F10, 0}};
        const auto& k = idle[m_input.Below(6)];
        Push(k.key, k.mods, "a key the dialog does nothing with");
        break;
    }
    }
}

// One edit in the focused field; a text to type is planned and typed over the next steps.
// nKind: 0 a material name, 1 a number, 2 a file name.
void CSoakWalk::ActField(CSoakModel::Field& field, int nKind) {
    switch (m_input.Weighted({45, 8, 14, 5, 10, 10})) {
    case 0: {
        std::u16string text;
        if (nKind == 1) {
            text = m_input.NumberText();
        } else if (nKind == 0) {
            text = m_input.ItemName();
        } else {
            text = FileNameToken();
        }
        if (text.size() > 24 || m_input.Chance(150)) {
            PushPaste(text, "paste");
            field.Replace(CSoakInput::Kept(text));
        } else {
            m_plan.clear();
            for (char32_t cp : CodePoints(text)) m_plan.push_back(cp);
            m_nPlanField = m_model.m_nFocus;
            Note("will type \"" + CSoakChecks::Shown(text) + "\"");
            if (m_plan.empty()) {  // nothing to type: clear the field instead
                Push(AfxKey::Backspace, 0, "Backspace");
                field.Key(AfxKey::Backspace);
                return;
            }
            TypePlanned(field);
        }
        break;
    }
    case 1: {
        const CSoakInput::Paste paste = m_input.PasteText(nKind == 2);
        PushPaste(paste.raw, "paste with controls");
        field.Replace(paste.kept);
        break;
    }
    case 2:
        Push(AfxKey::Backspace, 0, "Backspace");
        field.Key(AfxKey::Backspace);
        break;
    case 3:
        Push(AfxKey::Delete, 0, "Delete");
        field.Key(AfxKey::Delete);
        break;
    case 4: {
        static const int keys[] = {AfxKey::Left, AfxKey::Right, AfxKey::Home, AfxKey::End};
        const int key = keys[m_input.Below(4)];
        Push(key, m_input.Chance(200) ? MOD_SHIFT : 0, "move the caret");
        field.Key(key);
        break;
    }
    default: {
        const std::u16string typed = m_input.TypedChar(nKind == 2);
        Type(field, typed, "type \"" + CSoakChecks::Shown(typed) + "\"");
        break;
    }
    }
}

// A name for the Save As dialog: a new one, a list that exists (with or without its extension),
// the subfolder, or a name it must refuse.
std::u16string CSoakWalk::FileNameToken() {
    switch (m_input.Weighted({55, 15, 8, 4, 6, 12})) {
    case 1:
    case 2: {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_model.m_strDialogFolder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name[0] != '.' && name != CSoakModel::kProfileName && (entry.is_regular_file() || name == "sub"))
                names.push_back(name);
        }
        if (names.empty()) return m_input.FileName();
        std::sort(names.begin(), names.end());
        std::string name = names[static_cast<size_t>(m_input.Below(static_cast<int>(names.size())))];
        if (m_input.Chance(400) && name.ends_with(".tx")) name.resize(name.size() - 3);
        return CString::FromPathBytes(name).Str();
    }
    case 3: return m_input.Chance(500) ? u"." : u"..";
    case 4: return u"  " + m_input.FileName() + u"  ";
    case 5: {
        // Near the 255 bytes a file name may take, on either side.
        std::u16string name;
        const int bytes = 240 + m_input.Below(30);
        while (static_cast<int>(CString(name).ToUtf8().size()) < bytes - 3)
            name += m_input.Chance(500) ? u"\u00E9" : u"L";
        return name;
    }
    default: return m_input.FileName();
    }
}

void CSoakWalk::ActAbout() {
    CSoakModel& m = m_model;
    CDialog* box = CTestSession::ActiveDialog();
    switch (m_input.Weighted({30, 30, 20, 15, 5})) {
    case 0:
        Push(AfxKey::Enter, 0, "Enter on the About box");
        m.m_ui = m.m_uiUnder;
        break;
    case 1:
        Push(AfxKey::Escape, 0, "Esc on the About box");
        m.m_ui = m.m_uiUnder;
        break;
    case 2: {
        const CRect r = box->GetWindowRect();
        PushClick(r.top, r.right - 5, "the About box's [ok]");
        m.m_ui = m.m_uiUnder;
        break;
    }
    case 3: Push('x', 0, "a letter on the About box"); break;
    default: Push(' ', 0, "Space on the About box"); break;
    }
}

void CSoakWalk::ActFileDialog() {
    CSoakModel& m = m_model;
    const UINT focusID = m.m_stops[static_cast<size_t>(m.m_nFocus)];
    if (!m_plan.empty() && m.m_nFocus == 0 && m_nPlanField == 0) {
        TypePlanned(m.m_fields[0]);
        return;
    }
    m_plan.clear();
    // Space and Enter in the folder's entries would mark ".." and leave the documents folder.
    const bool onEntries = focusID == CSoakModel::kFileList;
    switch (m_input.Weighted({m.m_nFocus == 0 ? 50 : 0, 12, onEntries ? 0 : 20, onEntries ? 0 : 4, 6})) {
    case 0: ActField(m.m_fields[0], 2); break;
    case 1: {
        const bool back = m_input.Chance(400);
        Push(AfxKey::Tab, back ? MOD_SHIFT : 0, "move to another control");
        m.MoveFocus(back ? -1 : 1);
        break;
    }
    case 2:
        Push(AfxKey::Enter, 0, "Enter in the Save As dialog");
        m.Press(focusID);
        break;
    case 3:
        Push(' ', 0, "Space in the Save As dialog");
        if (m.m_nFocus == 0) m.m_fields[0].Replace(u" ");
        else m.Press(focusID);
        break;
    default:
        Push(AfxKey::Escape, 0, "Esc in the Save As dialog");
        m.Press(static_cast<UINT>(IDCANCEL));
        break;
    }
}

void CSoakWalk::ActMessage() {
    CSoakModel& m = m_model;
    const EMessage kind = m.m_messages.front();
    CDialog* box = CTestSession::ActiveDialog();
    if (!CSoakModel::IsQuestion(kind)) {
        switch (m_input.Weighted({40, 15, 15, 15, 10})) {
        case 0: Push(AfxKey::Enter, 0, "Enter on the message"); m.AfterMessage(false); break;
        case 1: Push(' ', 0, "Space on the message"); m.AfterMessage(false); break;
        case 2: Push(AfxKey::Escape, 0, "Esc on the message"); m.AfterMessage(false); break;
        case 3: {
            const CRect r = box->GetDlgItem(static_cast<UINT>(IDOK))->GetWindowRect();
            PushClick(r.top, r.left + 2, "the message's OK");
            m.AfterMessage(false);
            break;
        }
        default: Push(m_input.Chance(500) ? 'y' : 'n', 0, "y or n on a message that asks nothing"); break;
        }
        return;
    }
    switch (m_input.Weighted({25, 25, 15, 5, 10, 8, 10})) {
    case 0: Push(m_input.Chance(800) ? 'y' : 'Y', 0, "Yes by its letter"); m.AfterMessage(true); break;
    case 1: Push(m_input.Chance(800) ? 'n' : 'N', 0, "No by its letter"); m.AfterMessage(false); break;
    case 2: Push(AfxKey::Enter, 0, "Enter on the question"); m.AfterMessage(m.m_nMessageFocus == 0); break;
    case 3: Push(' ', 0, "Space on the question"); m.AfterMessage(m.m_nMessageFocus == 0); break;
    case 4: {
        static const int keys[] = {AfxKey::Left, AfxKey::Right, AfxKey::Tab};
        Push(keys[m_input.Below(3)], 0, "the other button");
        m.m_nMessageFocus = 1 - m.m_nMessageFocus;
        break;
    }
    case 5:
        Push(AfxKey::Escape, 0,
             kind == EMessage::closeQuestion  ? "Esc on the close question (calls the close off)"
             : kind == EMessage::areaQuestion ? "Esc on the area question (back to the item dialog)"
                                              : "Esc on a question (No)");
        m.AfterEscape();
        break;
    default: {
        const bool yes = m_input.Chance(500);
        const CRect r = box->GetDlgItem(static_cast<UINT>(yes ? IDYES : IDNO))->GetWindowRect();
        PushClick(r.top, r.left + 3, yes ? "the Yes button" : "the No button");
        m.AfterMessage(yes);
        break;
    }
    }
}
