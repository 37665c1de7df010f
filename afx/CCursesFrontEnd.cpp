#include "afx/CCursesFrontEnd.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "afx/CDisplayText.h"

namespace {

constexpr int idleTimeoutMs = 100;  // how often a blocking read looks for a close request
constexpr int pasteIdleReads = 20;  // a paste with no input for this many reads lost its end marker

const char pasteOn[] = "\033[?2004h";
const char pasteOff[] = "\033[?2004l";
const char mouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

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

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp);
    }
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
    // Only the character type follows the user's locale: numbers keep their "C" form.
    std::setlocale(LC_CTYPE, "");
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
    int code = KEY_MAX + 1;
    while (IsBound(code)) ++code;
    m_nPasteBegin = code++;
    while (IsBound(code)) ++code;
    m_nPasteEnd = code;
    define_key("\033[200~", m_nPasteBegin);
    define_key("\033[201~", m_nPasteEnd);
    FindModifiedKeys();
    SetUpLooks();

    mouseinterval(0);
    m_bMouse = mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED,
                         nullptr) != 0;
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
        if (value == KEY_MOUSE) {
            if (TranslateMouse(e)) return e;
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
    if (ch < 0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return CEvent::Key(0xFFFD);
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
    } else if (value == m_nPasteBegin || value == KEY_MOUSE || value == KEY_RESIZE || !TranslateKey(value, e)) {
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
        if (text.size() < MAX_PASTE) AppendUtf16(text, static_cast<char32_t>(value));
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
