#include "afx/CCursesFrontEnd.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "afx/AfxUtf.h"
#include "afx/AfxWin.h"
#include "afx/CDisplayText.h"

namespace {

constexpr int idleTimeoutMs = 100;  // how often a blocking read looks for a close request
constexpr int pasteIdleReads = 20;  // a paste with no input for this many reads lost its end marker

const char pasteOn[] = "\033[?2004h";
const char pasteOff[] = "\033[?2004l";
const char mouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
const char sgrMouseOn[] = "\033[?1006h";

// Plain attributes of our own, turned into curses' when a cell is drawn.
enum : unsigned { bold = 1, reverse = 2, underline = 4 };

// The look of one role: colours for 8-colour terminals, and plain attributes that keep the roles
// apart where they matter (selected row, focused field and button, menu item) without colour.
struct RoleLook {
    short fg, bg;  // -1: the terminal's own
    unsigned colourAttrs;
    unsigned plainAttrs;
};

constexpr RoleLook roleLooks[] = {
    {-1, -1, 0, 0},                                       // normal
    {COLOR_WHITE, COLOR_BLUE, bold, reverse | bold},      // titleBar
    {COLOR_BLACK, COLOR_CYAN, 0, reverse},                // titleButton
    {COLOR_BLACK, COLOR_WHITE, 0, reverse},               // commandBar
    {COLOR_RED, COLOR_WHITE, 0, reverse | bold},          // commandKey
    {COLOR_BLACK, COLOR_WHITE, 0, reverse},               // menu
    {COLOR_WHITE, COLOR_BLUE, bold, bold},                // menuSelected
    {COLOR_YELLOW, COLOR_BLUE, bold, bold | underline},   // listHeader
    {-1, -1, 0, 0},                                       // listRow
    {COLOR_BLACK, COLOR_CYAN, 0, reverse},                // listSelected
    {-1, -1, bold, bold},                                 // listMark
    {COLOR_YELLOW, -1, bold, underline},                  // listEmphasis
    {COLOR_BLACK, COLOR_WHITE, 0, 0},                     // dialog
    {COLOR_WHITE, COLOR_BLUE, bold, reverse | bold},      // dialogTitle
    {COLOR_BLACK, COLOR_WHITE, 0, 0},                     // label
    {COLOR_BLACK, COLOR_CYAN, 0, underline},              // field
    {COLOR_WHITE, COLOR_BLUE, bold, reverse},             // fieldFocus
    {COLOR_BLACK, COLOR_CYAN, 0, 0},                      // button
    {COLOR_WHITE, COLOR_BLUE, bold, reverse | bold},      // buttonFocus
    {COLOR_WHITE, COLOR_RED, bold, bold | underline},     // notice
};
static_assert(std::size(roleLooks) == static_cast<size_t>(CAttr::count));

attr_t CursesAttrs(unsigned attrs) {
    attr_t a = A_NORMAL;
    if (attrs & bold) a |= A_BOLD;
    if (attrs & reverse) a |= A_REVERSE;
    if (attrs & underline) a |= A_UNDERLINE;
    return a;
}

// A terminfo string without its padding ("$<5>"), or empty when the terminal has none.
std::string TerminfoString(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// The line drawing character nearest to a box drawing one, for terminals that are not UTF-8.
chtype LineDrawing(char32_t ch) {
    switch (ch) {
    case 0x2500: case 0x2501: case 0x2550: return ACS_HLINE;
    case 0x2502: case 0x2503: case 0x2551: return ACS_VLINE;
    case 0x250C: case 0x250F: case 0x2554: case 0x256D: return ACS_ULCORNER;
    case 0x2510: case 0x2513: case 0x2557: case 0x256E: return ACS_URCORNER;
    case 0x2514: case 0x2517: case 0x255A: case 0x2570: return ACS_LLCORNER;
    case 0x2518: case 0x251B: case 0x255D: case 0x256F: return ACS_LRCORNER;
    case 0x251C: case 0x2523: case 0x2560: return ACS_LTEE;
    case 0x2524: case 0x252B: case 0x2563: return ACS_RTEE;
    case 0x252C: case 0x2533: case 0x2566: return ACS_TTEE;
    case 0x2534: case 0x253B: case 0x2569: return ACS_BTEE;
    case 0x253C: case 0x254B: case 0x256C: return ACS_PLUS;
    default: return '?';
    }
}

bool IsBound(int code) {
    char* seq = keybound(code, 0);
    const bool bound = seq != nullptr;
    std::free(seq);
    return bound;
}

void WriteAll(const char* s, size_t n) {
    while (n > 0) {
        const ssize_t done = write(STDOUT_FILENO, s, n);
        if (done <= 0) return;
        s += done;
        n -= static_cast<size_t>(done);
    }
}

bool NoColourWanted() {
    const char* p = std::getenv("NO_COLOR");
    return p != nullptr && *p != '\0';
}

}  // namespace

CCursesFrontEnd::CCursesFrontEnd() : m_guard(STDIN_FILENO, STDOUT_FILENO) {}

std::unique_ptr<CCursesFrontEnd> CCursesFrontEnd::Create(std::string& strError) {
    if (CTerminalGuard::IsActive()) {
        strError = "the terminal is already in use";
        return nullptr;
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        strError = "standard input and output must be a terminal";
        return nullptr;
    }
    std::unique_ptr<CCursesFrontEnd> frontEnd(new CCursesFrontEnd);
    if (!frontEnd->Open(strError)) return nullptr;
    return frontEnd;
}

bool CCursesFrontEnd::Open(std::string& strError) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        strError = "TERM is not set, so the terminal type is unknown";
        return false;
    }
    AfxSetUserCharacterType();
    m_bUtf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    // The terminal type is looked up first, so that nothing is sent to a terminal we cannot drive.
    // (newterm, not initscr, for the same reason: initscr ends the program on an unknown type.)
    const std::string shownTerm = "\"" + CDisplayText::ToTerminal(CString::FromUtf8(term).View(), 40) + "\"";
    int found = 0;
    if (setupterm(term, STDOUT_FILENO, &found) != OK) {
        strError = "unknown terminal type " + shownTerm;
        return false;
    }
    const bool addressable = !TerminfoString("cup").empty();
    del_curterm(cur_term);
    if (!addressable) {
        strError = "the terminal type " + shownTerm + " cannot place the cursor";
        return false;
    }
    m_pScreen = newterm(term, stdout, stdin);
    if (m_pScreen == nullptr) {
        strError = "cannot use the terminal type " + shownTerm;
        return false;
    }
    set_term(m_pScreen);
    raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are keys: no signals, no flow control
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);
    wtimeout(stdscr, idleTimeoutMs);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    m_nEscDelay = get_escdelay();

    // The markers of a bracketed paste get key codes that no key of the terminal has.
    m_nNextKeyCode = KEY_MAX + 1;
    m_nPasteBegin = FreeKeyCode();
    m_nPasteEnd = FreeKeyCode();
    define_key("\033[200~", m_nPasteBegin);
    define_key("\033[201~", m_nPasteEnd);
    FindModifiedKeys();
    DefineCommonKeys();
    SetUpLooks();

    mouseinterval(0);
    m_bMouse = mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED,
                         nullptr) != 0;
    if (m_bMouse) {
        // Reports are read here, in whichever form the terminal sends them: the SGR form is asked
        // for (no limit on the size of the screen), and the X10 form and its UTF-8 variant, which
        // terminals without it send, are read as well.
        m_nMouseX10 = FreeKeyCode();
        m_nMouseSgr = FreeKeyCode();
        define_key("\033[M", m_nMouseX10);
        define_key("\033[<", m_nMouseSgr);
        WriteAll(sgrMouseOn, sizeof sgrMouseOn - 1);
    }
    WriteAll(pasteOn, sizeof pasteOn - 1);
    m_guard.SetResetSequence(ResetSequence());
    return true;
}

CCursesFrontEnd::~CCursesFrontEnd() {
    if (m_pScreen == nullptr) return;
    if (m_bMouse) mousemask(0, nullptr);
    curs_set(1);
    endwin();
    WriteAll(pasteOff, sizeof pasteOff - 1);
    if (m_bMouse) WriteAll(mouseOff, sizeof mouseOff - 1);
    delscreen(m_pScreen);
    m_guard.RestoreSettings();
}

std::string CCursesFrontEnd::ResetSequence() const {
    std::string seq = TerminfoString("sgr0") + TerminfoString("cnorm") + TerminfoString("rmkx") +
                      TerminfoString("rmcup");
    seq += pasteOff;
    if (m_bMouse) seq += mouseOff;
    seq += "\r\n";
    return seq;
}

void CCursesFrontEnd::Resume() {
    // Whatever the shell left (echo, line input, flow control, the main screen) is undone the way
    // curses comes back from a shell escape: out of the program's modes, then into them again,
    // which sends keypad, mouse reporting and the alternate screen anew and draws every cell.
    endwin();
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    if (m_bMouse) WriteAll(sgrMouseOn, sizeof sgrMouseOn - 1);
    WriteAll(pasteOn, sizeof pasteOn - 1);
    m_nCursorShown = -1;
}

void CCursesFrontEnd::FindModifiedKeys() {
    // xterm's modified keys: a name ends in 2 for Shift, 3 Alt, 4 Shift+Alt, 5 Control, 6
    // Shift+Control, 7 Alt+Control, 8 all three; the bare name is Shift.
    static const std::pair<const char*, int> bases[] = {
        {"kUP", AfxKey::Up},     {"kDN", AfxKey::Down},     {"kLFT", AfxKey::Left},   {"kRIT", AfxKey::Right},
        {"kHOM", AfxKey::Home},  {"kEND", AfxKey::End},     {"kPRV", AfxKey::PageUp}, {"kNXT", AfxKey::PageDown},
        {"kIC", AfxKey::Insert}, {"kDC", AfxKey::Delete},
    };
    static const UINT mods[] = {MOD_SHIFT,
                                MOD_ALT,
                                MOD_SHIFT | MOD_ALT,
                                MOD_CONTROL,
                                MOD_SHIFT | MOD_CONTROL,
                                MOD_ALT | MOD_CONTROL,
                                MOD_SHIFT | MOD_ALT | MOD_CONTROL};
    for (const auto& [base, key] : bases) {
        for (int n = 1; n <= 8; ++n) {
            std::string name = base;
            if (n > 1) name += static_cast<char>('0' + n);
            const std::string seq = TerminfoString(name.c_str());
            if (seq.empty()) continue;
            const int code = key_defined(seq.c_str());
            if (code > 0) m_modifiedKeys.emplace(code, std::make_pair(key, mods[n > 1 ? n - 2 : 0]));
        }
    }
}

int CCursesFrontEnd::FreeKeyCode() {
    while (IsBound(m_nNextKeyCode)) ++m_nNextKeyCode;
    return m_nNextKeyCode++;
}

// The sequences that the terminals in common use send for the keys the program knows, whatever
// the terminal type names: inside tmux or screen the terminal type often names another terminal's
// keys. Each sequence the terminal type leaves unnamed gets a key code of its own, so that a
// pasted one still reads back as its own bytes.
void CCursesFrontEnd::DefineCommonKeys() {
    using namespace AfxKey;
    // xterm's modifier parameter m is 1 + (1 Shift, 2 Alt, 4 Control).
    auto mods = [](int m) {
        const int bits = m - 1;
        return ((bits & 1) ? MOD_SHIFT : 0u) | ((bits & 2) ? MOD_ALT : 0u) | ((bits & 4) ? MOD_CONTROL : 0u);
    };
    auto add = [&](const std::string& seq, int key, UINT nMods) {
        const int bound = key_defined(seq.c_str());
        if (bound < 0) return;  // a prefix of a longer key of the terminal's own
        if (bound > 0) {
            CEvent e;
            if (!TranslateKey(bound, e)) m_modifiedKeys.emplace(bound, std::make_pair(key, nMods));
            return;
        }
        const int code = FreeKeyCode();
        if (define_key(seq.c_str(), code) == OK) m_modifiedKeys.emplace(code, std::make_pair(key, nMods));
    };
    // Cursor keys, Home, End and F1..F4 as letters after CSI or SS3 (normal and application
    // mode), with xterm's modifiers as CSI 1;m and, in older terminals, SS3 m.
    static const std::pair<char, int> letters[] = {
        {'A', Up}, {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
        {'F', End}, {'P', F1}, {'Q', F1 + 1}, {'R', F1 + 2}, {'S', F1 + 3},
    };
    for (const auto& [ch, key] : letters) {
        if (key < F1) add(std::string("\033[") + ch, key, 0);
        add(std::string("\033O") + ch, key, 0);
        for (int m = 2; m <= 8; ++m) {
            add("\033[1;" + std::to_string(m) + ch, key, mods(m));
            add("\033O" + std::to_string(m) + ch, key, mods(m));
        }
    }
    // The VT220 editing and function keys, CSI n ~: Home as Find (1) or as rxvt's 7, End as
    // Select (4) or 8; xterm adds its modifiers as CSI n;m ~, rxvt ends the sequence in $ for
    // Shift, ^ for Control and @ for both.
    static const std::pair<int, int> numbered[] = {
        {1, Home},       {2, Insert},     {3, Delete},     {4, End},        {5, PageUp},
        {6, PageDown},   {7, Home},       {8, End},        {11, F1},        {12, F1 + 1},
        {13, F1 + 2},    {14, F1 + 3},    {15, F1 + 4},    {17, F1 + 5},    {18, F1 + 6},
        {19, F1 + 7},    {20, F1 + 8},    {21, F1 + 9},    {23, F1 + 10},   {24, F1 + 11},
    };
    for (const auto& [n, key] : numbered) {
        const std::string csi = "\033[" + std::to_string(n);
        add(csi + "~", key, 0);
        for (int m = 2; m <= 8; ++m) add(csi + ";" + std::to_string(m) + "~", key, mods(m));
        add(csi + "$", key, MOD_SHIFT);
        add(csi + "^", key, MOD_CONTROL);
        add(csi + "@", key, MOD_SHIFT | MOD_CONTROL);
    }
    // rxvt's Shift and Control arrows, the Linux console's F1..F5, Shift+Tab, the keypad's Enter.
    static const std::pair<char, int> arrows[] = {{'a', Up}, {'b', Down}, {'c', Right}, {'d', Left}};
    for (const auto& [ch, key] : arrows) {
        add(std::string("\033[") + ch, key, MOD_SHIFT);
        add(std::string("\033O") + ch, key, MOD_CONTROL);
    }
    for (int i = 0; i < 5; ++i) add(std::string("\033[[") + static_cast<char>('A' + i), F1 + i, 0);
    add("\033[Z", Tab, MOD_SHIFT);
    add("\033OM", Enter, 0);
}

void CCursesFrontEnd::SetUpLooks() {
    constexpr int roles = static_cast<int>(CAttr::count);
    if (NoColourWanted() || !has_colors() || start_color() == ERR || COLORS < 8 || COLOR_PAIRS <= roles) return;
    const bool defaults = use_default_colors() == OK;
    for (int i = 0; i < roles; ++i) {
        short fg = roleLooks[i].fg;
        short bg = roleLooks[i].bg;
        if (!defaults) {
            if (fg < 0) fg = COLOR_WHITE;
            if (bg < 0) bg = COLOR_BLACK;
        }
        if (init_pair(static_cast<short>(i + 1), fg, bg) == ERR) return;
    }
    m_bColour = true;
}

void CCursesFrontEnd::GetSize(int& nRows, int& nCols) { getmaxyx(stdscr, nRows, nCols); }

void CCursesFrontEnd::DrawRun(int row, int col, const CCell* cells, int count) {
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    if (row < 0 || row >= rows) return;
    for (int i = 0; i < count; ++i) {
        const long long c = static_cast<long long>(col) + i;
        const CCell& cell = cells[i];
        if (cell.ch == 0 || c < 0 || c >= cols) continue;  // 0: the right half of a wide character
        const int role = static_cast<int>(cell.attr) < static_cast<int>(CAttr::count) ? static_cast<int>(cell.attr) : 0;
        const RoleLook& look = roleLooks[role];
        // The cells are clean already; a terminal that is not UTF-8 shows what it cannot as '?'.
        wchar_t text[4] = {};
        text[0] = static_cast<wchar_t>(cell.ch);
        const bool wide = CDisplayText::Width(cell.ch) == 2;
        if (!m_bUtf8 && cell.ch >= 0x80) {
            text[0] = L'?';
            if (wide && c + 1 < cols) mvwaddch(stdscr, row, static_cast<int>(c) + 1, ' ');
        } else if (wide && c + 1 >= cols) {
            text[0] = L' ';  // half a wide character would wrap
        } else {
            int n = 1;
            for (char32_t mark : cell.combining)
                if (mark != 0) text[n++] = static_cast<wchar_t>(mark);
        }
        const attr_t attrs = CursesAttrs(m_bColour ? look.colourAttrs : look.plainAttrs);
        const short pair = static_cast<short>(m_bColour ? role + 1 : 0);
        if (text[0] == L'?' && cell.ch >= 0x2500 && cell.ch < 0x2580) {
            // Lines and corners have the terminal's own line drawing set in any locale.
            mvwaddch(stdscr, row, static_cast<int>(c), LineDrawing(cell.ch) | attrs | COLOR_PAIR(pair));
            continue;
        }
        cchar_t cc;
        if (setcchar(&cc, text, attrs, pair, nullptr) == ERR) {
            text[1] = 0;  // marks that curses will not combine are left out
            if (setcchar(&cc, text, attrs, pair, nullptr) == ERR) continue;
        }
        mvwadd_wch(stdscr, row, static_cast<int>(c), &cc);
    }
}

void CCursesFrontEnd::PlaceCursor(int row, int col, bool visible) {
    if (visible) wmove(stdscr, row, col);
    const int shown = visible ? 1 : 0;
    if (shown != m_nCursorShown) {
        curs_set(shown);
        m_nCursorShown = shown;
    }
}

void CCursesFrontEnd::Flush() { wrefresh(stdscr); }

int CCursesFrontEnd::Read(int& value) {
    if (!m_pending.empty()) {
        const auto [r, v] = m_pending.front();
        m_pending.pop_front();
        value = v;
        return r;
    }
    wint_t wc = 0;
    const int r = wget_wch(stdscr, &wc);
    value = static_cast<int>(wc);
    return r;
}

bool CCursesFrontEnd::IsInputGone() const {
    struct pollfd pfd {};
    pfd.fd = STDIN_FILENO;
    pfd.events = POLLIN;
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool CCursesFrontEnd::HasEvent() {
    if (!m_pending.empty() || m_bResizePending || m_bClosed || CTerminalGuard::IsCloseRequested()) return true;
    struct pollfd pfd {};
    pfd.fd = STDIN_FILENO;
    pfd.events = POLLIN;
    return poll(&pfd, 1, 0) > 0;
}

CEvent CCursesFrontEnd::NextEvent() {
    for (;;) {
        if (m_bClosed || CTerminalGuard::IsCloseRequested()) {
            m_bClosed = true;
            return CEvent::Close();
        }
        if (m_bResizePending) {
            m_bResizePending = false;
            return CEvent::Resize();
        }
        if (CTerminalGuard::TakeContinued()) Resume();
        int value = 0;
        const int r = Read(value);
        if (r == ERR) {
            if (IsInputGone()) m_bClosed = true;
            continue;
        }
        if (r == OK) {
            if (value == 0x1B) return AfterEscape();
            return TranslateChar(value);
        }
        if (value == m_nPasteBegin) return ReadPaste();
        if (value == KEY_RESIZE) {
            clearok(curscr, TRUE);  // the terminal may have scrambled what it showed
            return CEvent::Resize();
        }
        CEvent e;
        if (value == m_nMouseX10 || value == m_nMouseSgr) {
            if (ReadMouseReport(value == m_nMouseSgr, e)) {
                CountClicks(e);
                return e;
            }
        } else if (value == KEY_MOUSE) {
            if (TranslateMouse(e)) {
                CountClicks(e);
                return e;
            }
        } else if (TranslateKey(value, e)) {
            return e;
        }
    }
}

CEvent CCursesFrontEnd::TranslateChar(int ch) const {
    switch (ch) {
    case 0: return CEvent::Key(' ', MOD_CONTROL);
    case 0x09: return CEvent::Key(AfxKey::Tab);
    case 0x0A:
    case 0x0D: return CEvent::Key(AfxKey::Enter);
    case 0x08:
    case 0x7F: return CEvent::Key(AfxKey::Backspace);
    case 0x1B: return CEvent::Key(AfxKey::Escape);
    default: break;
    }
    if (ch >= 1 && ch <= 26) return CEvent::Key('a' + ch - 1, MOD_CONTROL);
    if (ch >= 28 && ch <= 31) return CEvent::Key("\\]^_"[ch - 28], MOD_CONTROL);
    if (ch < 0 || !AfxIsScalarValue(static_cast<char32_t>(ch))) return CEvent::Key(AFX_REPLACEMENT_CHAR);
    return CEvent::Key(ch);
}

bool CCursesFrontEnd::TranslateKey(int code, CEvent& e) const {
    struct Plain {
        int code;
        int key;
        UINT mods;
    };
    static const Plain plain[] = {
        {KEY_UP, AfxKey::Up, 0},
        {KEY_DOWN, AfxKey::Down, 0},
        {KEY_LEFT, AfxKey::Left, 0},
        {KEY_RIGHT, AfxKey::Right, 0},
        {KEY_HOME, AfxKey::Home, 0},
        {KEY_END, AfxKey::End, 0},
        {KEY_PPAGE, AfxKey::PageUp, 0},
        {KEY_NPAGE, AfxKey::PageDown, 0},
        {KEY_IC, AfxKey::Insert, 0},
        {KEY_DC, AfxKey::Delete, 0},
        {KEY_BACKSPACE, AfxKey::Backspace, 0},
        {KEY_ENTER, AfxKey::Enter, 0},
        {KEY_BTAB, AfxKey::Tab, MOD_SHIFT},
        {KEY_SR, AfxKey::Up, MOD_SHIFT},
        {KEY_SF, AfxKey::Down, MOD_SHIFT},
        {KEY_SLEFT, AfxKey::Left, MOD_SHIFT},
        {KEY_SRIGHT, AfxKey::Right, MOD_SHIFT},
        {KEY_SHOME, AfxKey::Home, MOD_SHIFT},
        {KEY_SEND, AfxKey::End, MOD_SHIFT},
        {KEY_SPREVIOUS, AfxKey::PageUp, MOD_SHIFT},
        {KEY_SNEXT, AfxKey::PageDown, MOD_SHIFT},
        {KEY_SIC, AfxKey::Insert, MOD_SHIFT},
        {KEY_SDC, AfxKey::Delete, MOD_SHIFT},
        // The keypad and the VT220 editing keys that some terminals send for Home and End.
        {KEY_A1, AfxKey::Home, 0},
        {KEY_C1, AfxKey::End, 0},
        {KEY_A3, AfxKey::PageUp, 0},
        {KEY_C3, AfxKey::PageDown, 0},
        {KEY_FIND, AfxKey::Home, 0},
        {KEY_SELECT, AfxKey::End, 0},
    };
    for (const Plain& p : plain) {
        if (p.code == code) {
            e = CEvent::Key(p.key, p.mods);
            return true;
        }
    }
    // F13..F24 are Shift+F1..F12, F25..F36 Control, F37..F48 Shift+Control, F49..F60 Alt.
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        static const UINT fmods[] = {0, MOD_SHIFT, MOD_CONTROL, MOD_SHIFT | MOD_CONTROL, MOD_ALT};
        const int n = code - KEY_F(1);
        e = CEvent::Key(AfxKey::F1 + n % 12, fmods[n / 12]);
        return true;
    }
    const auto it = m_modifiedKeys.find(code);
    if (it == m_modifiedKeys.end()) return false;
    e = CEvent::Key(it->second.first, it->second.second);
    return true;
}

bool CCursesFrontEnd::TranslateMouse(CEvent& e) const {
    MEVENT me {};
    if (getmouse(&me) != OK) return false;
    const mmask_t s = me.bstate;
    if (s & (BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED))
        e = CEvent::Mouse(me.y, me.x, CEvent::press);
    else if (s & BUTTON1_RELEASED)
        e = CEvent::Mouse(me.y, me.x, CEvent::release);
    else if (s & BUTTON4_PRESSED)
        e = CEvent::Mouse(me.y, me.x, CEvent::wheelUp, 4);
    else if (s & BUTTON5_PRESSED)
        e = CEvent::Mouse(me.y, me.x, CEvent::wheelDown, 5);
    else
        return false;
    if (s & BUTTON_SHIFT) e.nMods |= MOD_SHIFT;
    if (s & BUTTON_CTRL) e.nMods |= MOD_CONTROL;
    if (s & BUTTON_ALT) e.nMods |= MOD_ALT;
    return true;
}

// One byte of a mouse report: the byte, or -1 when none came in time or a key came in its place.
int CCursesFrontEnd::ReadReportByte() {
    if (!m_pending.empty()) {
        const auto [r, v] = m_pending.front();
        m_pending.pop_front();
        return r == OK ? v : -1;  // read as a character already, so a UTF-8 report's value is whole
    }
    const int ch = wgetch(stdscr);
    if (ch == KEY_BACKSPACE) return 0x7F;  // a terminal type whose Backspace is DEL
    return ch >= 0 && ch <= 0xFF ? ch : -1;
}

// The report after its start: X10's three bytes of button, column and row, each plus 32 and the
// place counted from 1 (in the UTF-8 form a value above 127 comes as two bytes of UTF-8), or
// SGR's "button;column;row" in decimal, ended by M for a press and m for a release. Buttons
// other than the left one, and moves, give no event.
bool CCursesFrontEnd::ReadMouseReport(bool bSgr, CEvent& e) {
    int button = 0;
    int col = 0;
    int row = 0;
    bool release = false;
    if (bSgr) {
        // A report that is not well formed is read to its end and dropped.
        int fields[3] = {};
        int field = 0;
        int digits = 0;
        bool bad = false;
        for (int i = 0;; ++i) {
            const int ch = ReadReportByte();
            if (ch < 0 || i > 32) return false;
            if (ch >= '0' && ch <= '9') {
                if (++digits > 6) bad = true;
                else fields[field] = fields[field] * 10 + (ch - '0');
            } else if (ch == ';') {
                if (field < 2 && digits > 0) ++field;
                else bad = true;
                digits = 0;
            } else if (ch == 'M' || ch == 'm') {
                if (field != 2 || digits == 0) bad = true;
                release = ch == 'm';
                break;
            } else {
                return false;
            }
        }
        if (bad) return false;
        button = fields[0];
        col = fields[1];
        row = fields[2];
    } else {
        int values[3] = {};
        int carried = -1;
        for (int& v : values) {
            int ch = carried >= 0 ? carried : ReadReportByte();
            carried = -1;
            if (ch < 0) return false;
            if (ch >= 0xC2 && ch <= 0xDF) {
                const int next = ReadReportByte();
                if (next >= 0x80 && next <= 0xBF) ch = ((ch & 0x1F) << 6) | (next & 0x3F);
                else carried = next;
            }
            v = ch - 32;
        }
        if (carried >= 0) m_pending.emplace_front(OK, carried);
        button = values[0];
        col = values[1];
        row = values[2];
        if ((button & 3) == 3 && (button & 64) == 0) {
            release = true;
            button &= ~3;  // X10 names no button on release: it is the left one's
        }
    }
    if (button < 0 || col < 1 || row < 1 || (button & (32 | 128)) != 0) return false;
    if (button & 64) {
        if ((button & 3) > 1) return false;  // sideways
        e = (button & 3) == 0 ? CEvent::Mouse(row - 1, col - 1, CEvent::wheelUp, 4)
                              : CEvent::Mouse(row - 1, col - 1, CEvent::wheelDown, 5);
    } else if ((button & 3) == 0) {
        e = CEvent::Mouse(row - 1, col - 1, release ? CEvent::release : CEvent::press);
    } else {
        return false;
    }
    if (button & 4) e.nMods |= MOD_SHIFT;
    if (button & 8) e.nMods |= MOD_ALT;
    if (button & 16) e.nMods |= MOD_CONTROL;
    return true;
}

// A press of the left button on the cell of the one before, soon enough, is the second click of
// a double click; the press after a double click starts again.
void CCursesFrontEnd::CountClicks(CEvent& e) {
    if (e.action != CEvent::press || e.nButton != 1) return;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const bool second = m_nLastPressClicks == 1 && e.nRow == m_nLastPressRow && e.nCol == m_nLastPressCol &&
                        now - m_nLastPressMs <= DOUBLE_CLICK_MS;
    e.nClicks = second ? 2 : 1;
    m_nLastPressMs = now;
    m_nLastPressRow = e.nRow;
    m_nLastPressCol = e.nCol;
    m_nLastPressClicks = e.nClicks;
}

CEvent CCursesFrontEnd::AfterEscape() {
    // A key within the Esc delay after Esc is that key with Alt (the terminal's Meta prefix).
    wtimeout(stdscr, m_nEscDelay);
    int value = 0;
    const int r = Read(value);
    wtimeout(stdscr, idleTimeoutMs);
    if (r == ERR) return CEvent::Key(AfxKey::Escape);
    CEvent e;
    if (r == OK) {
        e = TranslateChar(value);
    } else if (value == m_nPasteBegin || value == KEY_MOUSE || value == m_nMouseX10 || value == m_nMouseSgr ||
               value == KEY_RESIZE || !TranslateKey(value, e)) {
        ungetch(value);  // not a key that Alt can modify: Esc alone, and the rest in its turn
        return CEvent::Key(AfxKey::Escape);
    }
    e.nMods |= MOD_ALT;
    return e;
}

CEvent CCursesFrontEnd::ReadPaste() {
    // Everything up to the end marker is text, whatever it holds: nothing in it is taken as a
    // command. The text may hold an end marker of its own (FinishPaste), which then cannot end it.
    std::u16string text;
    int idle = 0;
    while (!CTerminalGuard::IsCloseRequested()) {
        int value = 0;
        const int r = Read(value);
        if (r == ERR) {
            if (IsInputGone()) {
                m_bClosed = true;
                break;
            }
            if (++idle >= pasteIdleReads) break;
            continue;
        }
        idle = 0;
        if (r == KEY_CODE_YES && value == m_nPasteEnd) {
            FinishPaste(text);
            break;
        }
        AppendToPaste(text, r, value);
    }
    return CEvent::Paste(CString(std::move(text)));
}

void CCursesFrontEnd::AppendToPaste(std::u16string& text, int r, int value) {
    if (r != KEY_CODE_YES) {
        if (text.size() < MAX_PASTE) AfxAppendUtf16(text, static_cast<char32_t>(value));
    } else if (value == KEY_RESIZE) {
        clearok(curscr, TRUE);
        m_bResizePending = true;
    } else if (value != KEY_MOUSE) {
        // A key that curses made of the pasted bytes (the start marker among them): the bytes go
        // back into the text.
        if (char* seq = keybound(value, 0)) {
            for (const char* q = seq; *q && text.size() < MAX_PASTE; ++q)
                text += static_cast<char16_t>(static_cast<unsigned char>(*q));
            std::free(seq);
        }
    }
}

// The terminal's own end marker comes last, right after the text, and the paste ends at the last
// end marker before input goes quiet: one that more input follows at once, with another end
// marker in it, was part of the pasted text, and joins it with what came after it. What comes
// after the last marker is keys of its own and waits for NextEvent, in its order.
void CCursesFrontEnd::FinishPaste(std::u16string& text) {
    wtimeout(stdscr, m_nEscDelay);
    for (;;) {
        std::vector<std::pair<int, int>> ahead;
        bool another = false;
        while (ahead.size() < MAX_PASTE && !CTerminalGuard::IsCloseRequested()) {
            int value = 0;
            const int r = Read(value);
            if (r == ERR) {
                if (IsInputGone()) m_bClosed = true;
                break;
            }
            if (r == KEY_CODE_YES && value == m_nPasteEnd) {
                another = true;
                break;
            }
            ahead.emplace_back(r, value);
        }
        if (!another) {
            m_pending.insert(m_pending.begin(), ahead.begin(), ahead.end());
            break;
        }
        if (text.size() < MAX_PASTE) text += u"\x1b[201~";
        for (const auto& [r, value] : ahead) AppendToPaste(text, r, value);
    }
    wtimeout(stdscr, idleTimeoutMs);
}
