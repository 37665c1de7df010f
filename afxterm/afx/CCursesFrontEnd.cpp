#include "afx/CCursesFrontEnd.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <algorithm>
#include <iterator>
#include <string_view>

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include "afx/AfxUtf.h"
#include "afx/AfxWin.h"
#include "afx/CDisplayText.h"

namespace {

constexpr int idleTimeoutMs = 100;  // how often a blocking read looks for a close request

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
    // The keys are read as bytes and decoded here (CTermInputDecoder), not by curses.
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    typeahead(-1);
    wtimeout(stdscr, idleTimeoutMs);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    m_nEscDelay = get_escdelay();
    m_decoder = CTermInputDecoder(m_nEscDelay, m_bUtf8);
    AddTerminalKeys();
    SetUpLooks();

    mouseinterval(0);
    m_bMouse = mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED,
                         nullptr) != 0;
    // Reports are decoded in whichever form the terminal sends them: the SGR form is asked for (no
    // limit on the size of the screen), and the X10 form and its UTF-8 variant, which terminals
    // without it send, are read as well.
    if (m_bMouse) WriteAll(sgrMouseOn, sizeof sgrMouseOn - 1);
    // The terminal's keypad in its application mode, as curses' keypad would have it.
    m_strKeypadOn = TerminfoString("smkx");
    WriteAll(m_strKeypadOn.data(), m_strKeypadOn.size());
    WriteAll(pasteOn, sizeof pasteOn - 1);
    m_guard.SetResetSequence(ResetSequence());
    return true;
}

CCursesFrontEnd::~CCursesFrontEnd() {
    if (m_pScreen == nullptr) return;
    if (m_bMouse) mousemask(0, nullptr);
    curs_set(1);
    endwin();
    const std::string keypadOff = TerminfoString("rmkx");
    WriteAll(keypadOff.data(), keypadOff.size());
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
    WriteAll(m_strKeypadOn.data(), m_strKeypadOn.size());
    WriteAll(pasteOn, sizeof pasteOn - 1);
    m_nCursorShown = -1;
}

void CCursesFrontEnd::AddTerminalKeys() {
    using namespace AfxKey;
    // The keys of the terminal type's description that the program knows.
    struct Named {
        const char* cap;
        int key;
        UINT mods;
    };
    static const Named named[] = {
        {"kcuu1", Up, 0}, {"kcud1", Down, 0}, {"kcub1", Left, 0}, {"kcuf1", Right, 0},
        {"khome", Home, 0}, {"kend", End, 0}, {"kpp", PageUp, 0}, {"knp", PageDown, 0},
        {"kich1", Insert, 0}, {"kdch1", Delete, 0}, {"kbs", Backspace, 0}, {"kent", Enter, 0},
        {"kcbt", Tab, MOD_SHIFT}, {"kri", Up, MOD_SHIFT}, {"kind", Down, MOD_SHIFT},
        {"kLFT", Left, MOD_SHIFT}, {"kRIT", Right, MOD_SHIFT}, {"kHOM", Home, MOD_SHIFT},
        {"kEND", End, MOD_SHIFT}, {"kPRV", PageUp, MOD_SHIFT}, {"kNXT", PageDown, MOD_SHIFT},
        {"kIC", Insert, MOD_SHIFT}, {"kDC", Delete, MOD_SHIFT},
        // The keypad and the VT220 editing keys that some terminals send for Home and End.
        {"ka1", Home, 0}, {"kc1", End, 0}, {"ka3", PageUp, 0}, {"kc3", PageDown, 0},
        {"kfnd", Home, 0}, {"kslt", End, 0},
    };
    for (const Named& n : named) m_decoder.AddKey(TerminfoString(n.cap), n.key, n.mods);
    // F13..F24 are Shift+F1..F12, F25..F36 Control, F37..F48 Shift+Control, F49..F60 Alt.
    static const UINT fmods[] = {0, MOD_SHIFT, MOD_CONTROL, MOD_SHIFT | MOD_CONTROL, MOD_ALT};
    for (int n = 0; n < 60; ++n)
        m_decoder.AddKey(TerminfoString(("kf" + std::to_string(n + 1)).c_str()), F1 + n % 12, fmods[n / 12]);
    // xterm's modified keys: a name ends in 2 for Shift, 3 Alt, 4 Shift+Alt, 5 Control, 6
    // Shift+Control, 7 Alt+Control, 8 all three.
    static const std::pair<const char*, int> bases[] = {
        {"kUP", Up},     {"kDN", Down},     {"kLFT", Left},   {"kRIT", Right}, {"kHOM", Home},
        {"kEND", End},   {"kPRV", PageUp},  {"kNXT", PageDown}, {"kIC", Insert}, {"kDC", Delete},
    };
    static const UINT mods[] = {MOD_SHIFT,   MOD_ALT,           MOD_SHIFT | MOD_ALT,          MOD_CONTROL,
                                MOD_SHIFT | MOD_CONTROL, MOD_ALT | MOD_CONTROL, MOD_SHIFT | MOD_ALT | MOD_CONTROL};
    for (const auto& [base, key] : bases) {
        m_decoder.AddKey(TerminfoString(base), key, MOD_SHIFT);
        for (int n = 2; n <= 8; ++n)
            m_decoder.AddKey(TerminfoString((base + std::to_string(n)).c_str()), key, mods[n - 2]);
    }
    // Every other key the terminal type names is read whole and dropped, not taken as Esc and
    // characters.
    for (int i = 0; strnames[i] != nullptr; ++i)
        if (strnames[i][0] == 'k') m_decoder.AddIgnored(TerminfoString(strnames[i]));
    m_decoder.AddCommonKeys();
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

long long CCursesFrontEnd::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CCursesFrontEnd::IsInputGone() const {
    struct pollfd pfd {};
    pfd.fd = STDIN_FILENO;
    pfd.events = POLLIN;
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool CCursesFrontEnd::HasEvent() {
    if (m_decoder.HasEvent() || m_bResizePending || m_bClosed || CTerminalGuard::IsCloseRequested()) return true;
    struct pollfd pfd {};
    pfd.fd = STDIN_FILENO;
    pfd.events = POLLIN;
    return poll(&pfd, 1, 0) > 0;
}

CEvent CCursesFrontEnd::NextEvent() {
    for (;;) {
        if (CTerminalGuard::IsCloseRequested()) m_bClosed = true;
        if (m_bClosed && !m_decoder.HasEvent()) return CEvent::Close();
        if (m_bResizePending) {
            m_bResizePending = false;
            return CEvent::Resize();
        }
        if (m_decoder.HasEvent()) {
            CEvent e = m_decoder.TakeEvent();
            // A resize during a paste comes after it.
            if (e.type == CEvent::paste && m_bResizeAfterPaste) {
                m_bResizeAfterPaste = false;
                m_bResizePending = true;
            }
            return e;
        }
        if (CTerminalGuard::TakeContinued()) Resume();
        // A read waits no longer than the decoder may wait for the rest of what it holds.
        int wait = idleTimeoutMs;
        if (const long long deadline = m_decoder.Deadline(); deadline >= 0)
            wait = static_cast<int>(std::clamp<long long>(deadline - NowMs(), 0, idleTimeoutMs));
        wtimeout(stdscr, wait);
        const int ch = wgetch(stdscr);
        if (ch == ERR) {
            if (IsInputGone()) {
                m_bClosed = true;
                m_decoder.Finish();
            } else {
                m_decoder.Idle(NowMs());
            }
            continue;
        }
        if (ch == KEY_RESIZE) {
            clearok(curscr, TRUE);  // the terminal may have scrambled what it showed
            if (m_decoder.InPaste()) {
                m_bResizeAfterPaste = true;
                continue;
            }
            return CEvent::Resize();
        }
        if (ch < 0 || ch > 0xFF) continue;  // with the keypad off curses gives bytes alone
        const char byte = static_cast<char>(ch);
        m_decoder.Feed(std::string_view(&byte, 1), NowMs());
    }
}
