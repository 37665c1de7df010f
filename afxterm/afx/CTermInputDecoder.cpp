#include "afx/CTermInputDecoder.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "afx/AfxUtf.h"

namespace {

constexpr std::string_view kPasteBegin = "\033[200~";
constexpr std::string_view kPasteEnd = "\033[201~";
constexpr char kEsc = '\033';
// An SGR report longer than this is no report: it is dropped.
constexpr size_t kLongestSgrReport = 32;
// A field of an SGR report with more digits than this is out of all reach.
constexpr int kMostSgrDigits = 6;

// The mouse event of a report's button (xterm's code: the low two bits the button, 3 a release in
// X10; 4 Shift, 8 Alt, 16 Control; 32 a move; 64 the wheel; 128 the buttons beyond) at a place
// counted from 1. FALSE where it gives none: buttons other than the left one, moves, a bad place.
bool MouseFromReport(int button, int col, int row, bool bRelease, CEvent& e) {
    if (button < 0 || col < 1 || row < 1 || (button & (32 | 128)) != 0) return false;
    if (button & 64) {
        if ((button & 3) > 1) return false;  // sideways
        e = (button & 3) == 0 ? CEvent::Mouse(row - 1, col - 1, CEvent::wheelUp, 4)
                              : CEvent::Mouse(row - 1, col - 1, CEvent::wheelDown, 5);
    } else if ((button & 3) == 0) {
        e = CEvent::Mouse(row - 1, col - 1, bRelease ? CEvent::release : CEvent::press);
    } else {
        return false;
    }
    if (button & 4) e.nMods |= MOD_SHIFT;
    if (button & 8) e.nMods |= MOD_ALT;
    if (button & 16) e.nMods |= MOD_CONTROL;
    return true;
}

}  // namespace

CTermInputDecoder::CTermInputDecoder(int nEscDelayMs, bool bUtf8) : m_nEscDelayMs(nEscDelayMs), m_bUtf8(bUtf8) {
    Add(kPasteBegin, {Kind::pasteBegin, 0, 0});
    Add(kPasteEnd, {Kind::ignored, 0, 0});  // an end marker with no paste before it
    Add("\033[M", {Kind::mouseX10, 0, 0});
    Add("\033[<", {Kind::mouseSgr, 0, 0});
}

void CTermInputDecoder::AddKey(std::string_view seq, int nKey, UINT nMods) { Add(seq, {Kind::key, nKey, nMods}); }

void CTermInputDecoder::AddIgnored(std::string_view seq) { Add(seq, {Kind::ignored, 0, 0}); }

void CTermInputDecoder::Add(std::string_view seq, const CEntry& entry) {
    if (seq.empty()) return;
    if (const auto it = m_table.find(seq); it != m_table.end()) {
        if (it->second.kind == Kind::ignored && entry.kind == Kind::key && seq != kPasteEnd) it->second = entry;
        return;
    }
    for (size_t n = 1; n < seq.size(); ++n)
        if (m_table.find(seq.substr(0, n)) != m_table.end()) return;  // a shorter one would always match first
    if (const auto it = m_table.lower_bound(seq); it != m_table.end() && it->first.starts_with(seq)) return;
    m_table.emplace(std::string(seq), entry);
    m_nLongest = std::max(m_nLongest, seq.size());
}

void CTermInputDecoder::AddCommonKeys() {
    using namespace AfxKey;
    // xterm's modifier parameter m is 1 + (1 Shift, 2 Alt, 4 Control).
    auto mods = [](int m) {
        const int bits = m - 1;
        return ((bits & 1) ? MOD_SHIFT : 0u) | ((bits & 2) ? MOD_ALT : 0u) | ((bits & 4) ? MOD_CONTROL : 0u);
    };
    // Cursor keys, Home, End and F1..F4 as letters after CSI or SS3 (normal and application
    // mode), with xterm's modifiers as CSI 1;m and, in older terminals, SS3 m.
    static const std::pair<char, int> letters[] = {
        {'A', Up}, {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
        {'F', End}, {'P', F1}, {'Q', F1 + 1}, {'R', F1 + 2}, {'S', F1 + 3},
    };
    for (const auto& [ch, key] : letters) {
        if (key < F1) AddKey(std::string("\033[") + ch, key, 0);
        AddKey(std::string("\033O") + ch, key, 0);
        for (int m = 2; m <= 8; ++m) {
            AddKey("\033[1;" + std::to_string(m) + ch, key, mods(m));
            AddKey("\033O" + std::to_string(m) + ch, key, mods(m));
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
        AddKey(csi + "~", key, 0);
        for (int m = 2; m <= 8; ++m) AddKey(csi + ";" + std::to_string(m) + "~", key, mods(m));
        AddKey(csi + "$", key, MOD_SHIFT);
        AddKey(csi + "^", key, MOD_CONTROL);
        AddKey(csi + "@", key, MOD_SHIFT | MOD_CONTROL);
    }
    // rxvt's Shift and Control arrows, the Linux console's F1..F5, Shift+Tab, the keypad's Enter.
    static const std::pair<char, int> arrows[] = {{'a', Up}, {'b', Down}, {'c', Right}, {'d', Left}};
    for (const auto& [ch, key] : arrows) {
        AddKey(std::string("\033[") + ch, key, MOD_SHIFT);
        AddKey(std::string("\033O") + ch, key, MOD_CONTROL);
    }
    for (int i = 0; i < 5; ++i) AddKey(std::string("\033[[") + static_cast<char>('A' + i), F1 + i, 0);
    AddKey("\033[Z", Tab, MOD_SHIFT);
    AddKey("\033OM", Enter, 0);
}

CTermInputDecoder::Match CTermInputDecoder::FindSequence(std::string_view s, const CEntry*& pEntry,
                                                         size_t& nLength) const {
    for (size_t n = 1; n <= std::min(s.size(), m_nLongest); ++n) {
        if (const auto it = m_table.find(s.substr(0, n)); it != m_table.end()) {
            pEntry = &it->second;
            nLength = n;
            return Match::whole;
        }
    }
    if (s.size() >= m_nLongest) return Match::none;
    const auto it = m_table.lower_bound(s);
    return it != m_table.end() && it->first.starts_with(s) ? Match::partial : Match::none;
}

void CTermInputDecoder::Feed(std::string_view bytes, long long nNowMs) {
    Idle(nNowMs);
    if (bytes.empty()) return;  // a read of nothing is no input: the waits go on
    m_nLastMs = nNowMs;
    m_input.append(bytes);
    Decode(false);
}

long long CTermInputDecoder::Deadline() const {
    switch (m_mode) {
    case Mode::paste: return m_nLastMs + PASTE_IDLE_MS;
    case Mode::pasteEnding: return m_nLastMs + m_nEscDelayMs;
    case Mode::normal: break;
    }
    if (m_input.empty()) return -1;
    return m_nLastMs + (m_bInReport ? REPORT_IDLE_MS : m_nEscDelayMs);
}

void CTermInputDecoder::Idle(long long nNowMs) {
    const long long deadline = Deadline();
    if (deadline < 0 || nNowMs < deadline) return;
    if (m_mode == Mode::paste) {
        // The end marker is lost: what came is the text, the start of a marker among it.
        AppendPasteBytes(m_input, true);
        m_input.clear();
        EndPaste();
    } else if (m_mode == Mode::pasteEnding) {
        EndPaste();
    }
    Decode(true);
}

void CTermInputDecoder::Finish() {
    // Each round decides at least one byte or ends a paste.
    while (Deadline() >= 0) Idle(LLONG_MAX / 2);
}

CEvent CTermInputDecoder::TakeEvent() {
    CEvent e = std::move(m_events.front());
    m_events.pop_front();
    return e;
}

CEvent CTermInputDecoder::CharEvent(char32_t ch) {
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
    if (ch >= 1 && ch <= 26) return CEvent::Key(static_cast<int>('a' + ch - 1), MOD_CONTROL);
    if (ch >= 28 && ch <= 31) return CEvent::Key("\\]^_"[ch - 28], MOD_CONTROL);
    if (!AfxIsScalarValue(ch)) return CEvent::Key(static_cast<int>(AFX_REPLACEMENT_CHAR));
    return CEvent::Key(static_cast<int>(ch));
}

void CTermInputDecoder::Decode(bool bQuiet) {
    for (;;) {
        if (m_mode != Mode::normal) {
            DecodePaste();
            if (m_mode != Mode::normal) return;
            continue;
        }
        if (m_input.empty() || !DecodeOne(bQuiet)) return;
    }
}

bool CTermInputDecoder::DecodeOne(bool bQuiet) {
    m_bInReport = false;
    const std::string_view input = m_input;
    const CEntry* entry = nullptr;
    size_t length = 0;
    switch (FindSequence(input, entry, length)) {
    case Match::whole:
        switch (entry->kind) {
        case Kind::key: m_events.push_back(CEvent::Key(entry->nKey, entry->nMods)); break;
        case Kind::ignored: break;
        case Kind::pasteBegin:
            m_mode = Mode::paste;
            m_paste.clear();
            m_pasteTail.clear();
            m_ahead.clear();
            break;
        case Kind::mouseX10:
        case Kind::mouseSgr: {
            size_t used = 0;
            CEvent e;
            bool event = false;
            const std::string_view body = input.substr(length);
            const bool done = entry->kind == Kind::mouseX10 ? DecodeX10(body, bQuiet, used, e, event)
                                                             : DecodeSgr(body, bQuiet, used, e, event);
            if (!done) {
                m_bInReport = true;
                return false;
            }
            length += used;
            if (event) EmitMouse(e);
            break;
        }
        }
        m_input.erase(0, length);
        return true;
    case Match::partial:
        if (!bQuiet) return false;
        break;
    case Match::none: break;
    }

    if (input[0] != kEsc || (input.size() == 1 && bQuiet)) {
        char32_t ch = 0;
        const size_t n = input[0] == kEsc ? 1 : DecodeChar(input, bQuiet, ch);
        if (n == 0) return false;
        m_events.push_back(input[0] == kEsc ? CEvent::Key(AfxKey::Escape) : CharEvent(ch));
        m_input.erase(0, n);
        return true;
    }
    // Esc, then within the Esc delay a key: that key with Alt (the terminal's Meta prefix). What
    // Alt cannot modify (a paste, a mouse report, a sequence of no key) leaves Esc alone.
    if (input.size() == 1) return false;
    const std::string_view rest = input.substr(1);
    switch (FindSequence(rest, entry, length)) {
    case Match::whole:
        if (entry->kind == Kind::key) {
            m_events.push_back(CEvent::Key(entry->nKey, entry->nMods | MOD_ALT));
            m_input.erase(0, 1 + length);
        } else {
            m_events.push_back(CEvent::Key(AfxKey::Escape));
            m_input.erase(0, 1);
        }
        return true;
    case Match::partial:
        if (!bQuiet) return false;
        break;
    case Match::none: break;
    }
    char32_t ch = 0;
    const size_t n = DecodeChar(rest, bQuiet, ch);
    if (n == 0) return false;
    CEvent e = CharEvent(ch);
    e.nMods |= MOD_ALT;
    m_events.push_back(e);
    m_input.erase(0, 1 + n);
    return true;
}

size_t CTermInputDecoder::DecodeChar(std::string_view s, bool bQuiet, char32_t& ch) const {
    if (!m_bUtf8) {
        ch = static_cast<unsigned char>(s[0]);
        return 1;
    }
    if (const size_t n = AfxDecodeUtf8(s, 0, ch)) return n;
    if (AfxIsCutUtf8(s) && !bQuiet) return 0;
    ch = AFX_REPLACEMENT_CHAR;
    return 1;
}

// X10's three bytes of button, column and row, each plus 32 and the place counted from 1; in the
// UTF-8 form a value above 127 comes as two bytes of UTF-8. A lead byte that no continuation byte
// follows is a value of its own.
bool CTermInputDecoder::DecodeX10(std::string_view s, bool bQuiet, size_t& nUsed, CEvent& e, bool& bEvent) const {
    int values[3] = {};
    size_t i = 0;
    for (int& v : values) {
        if (i >= s.size()) {
            if (!bQuiet) return false;
            nUsed = s.size();
            bEvent = false;
            return true;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0xC2 && b <= 0xDF) {
            if (i + 1 >= s.size() && !bQuiet) return false;
            char32_t cp = 0;
            if (i + 1 < s.size() && AfxDecodeUtf8(s, i, cp) == 2) {
                v = static_cast<int>(cp) - 32;
                i += 2;
                continue;
            }
        }
        v = b - 32;
        ++i;
    }
    nUsed = i;
    int button = values[0];
    bool release = false;
    if ((button & 3) == 3 && (button & 64) == 0) {
        release = true;
        button &= ~3;  // X10 names no button on release: it is the left one's
    }
    bEvent = MouseFromReport(button, values[1], values[2], release, e);
    return true;
}

// SGR's "button;column;row" in decimal, ended by M for a press and m for a release. A report that
// is not well formed is read to its end and dropped; a byte that has no place in one ends it there.
bool CTermInputDecoder::DecodeSgr(std::string_view s, bool bQuiet, size_t& nUsed, CEvent& e, bool& bEvent) const {
    int fields[3] = {};
    int field = 0;
    int digits = 0;
    bool bad = false;
    bEvent = false;
    for (size_t i = 0;; ++i) {
        if (i >= s.size()) {
            if (!bQuiet) return false;
            nUsed = s.size();
            return true;
        }
        nUsed = i + 1;
        const char ch = s[i];
        if (i > kLongestSgrReport) return true;
        if (ch >= '0' && ch <= '9') {
            // Once the report is bad its numbers are only read past: a fourth field would
            // otherwise go on growing the third.
            if (++digits > kMostSgrDigits) bad = true;
            if (!bad) fields[field] = fields[field] * 10 + (ch - '0');
        } else if (ch == ';') {
            if (field < 2 && digits > 0) ++field;
            else bad = true;
            digits = 0;
        } else if (ch == 'M' || ch == 'm') {
            if (field != 2 || digits == 0) bad = true;
            if (!bad) bEvent = MouseFromReport(fields[0], fields[1], fields[2], ch == 'm', e);
            return true;
        } else {
            return true;
        }
    }
}

// A press of the left button on the cell of the one before, soon enough, is the second click of
// a double click; the press after a double click starts again.
void CTermInputDecoder::EmitMouse(CEvent e) {
    if (e.action == CEvent::press && e.nButton == 1) {
        const bool second = m_nLastPressClicks == 1 && e.nRow == m_nLastPressRow && e.nCol == m_nLastPressCol &&
                            m_nLastMs - m_nLastPressMs <= DOUBLE_CLICK_MS;
        e.nClicks = second ? 2 : 1;
        m_nLastPressMs = m_nLastMs;
        m_nLastPressRow = e.nRow;
        m_nLastPressCol = e.nCol;
        m_nLastPressClicks = e.nClicks;
    }
    m_events.push_back(std::move(e));
}

// Everything up to the end marker is text, whatever it holds: nothing in it is taken as a key. The
// text may hold an end marker of its own: the terminal's own marker comes last, right after the
// text, and the paste ends at the last end marker before input goes quiet. One that more input
// follows at once, with another end marker in it, was part of the pasted text, and joins it with
// what came after it. What comes after the last marker is keys of its own, in its order.
void CTermInputDecoder::DecodePaste() {
    if (m_mode == Mode::paste) {
        const size_t at = m_input.find(kPasteEnd);
        if (at == std::string::npos) {
            // What may be the start of an end marker waits for the next bytes.
            size_t keep = std::min(m_input.size(), kPasteEnd.size() - 1);
            while (keep > 0 && !kPasteEnd.starts_with(std::string_view(m_input).substr(m_input.size() - keep))) --keep;
            AppendPasteBytes(std::string_view(m_input).substr(0, m_input.size() - keep), false);
            m_input.erase(0, m_input.size() - keep);
            return;
        }
        AppendPasteBytes(std::string_view(m_input).substr(0, at), false);
        m_input.erase(0, at + kPasteEnd.size());
        m_mode = Mode::pasteEnding;
        m_ahead.clear();
    }
    m_ahead += m_input;
    m_input.clear();
    for (size_t at = m_ahead.find(kPasteEnd); at != std::string::npos; at = m_ahead.find(kPasteEnd)) {
        AppendPasteBytes({}, true);
        if (m_paste.size() < MAX_PASTE) m_paste += u"\x1b[201~";
        AppendPasteBytes(std::string_view(m_ahead).substr(0, at), false);
        m_ahead.erase(0, at + kPasteEnd.size());
    }
    if (m_ahead.size() >= MAX_PASTE) EndPaste();
}

void CTermInputDecoder::AppendPasteBytes(std::string_view bytes, bool bFinal) {
    std::string joined;
    std::string_view s = bytes;
    if (!m_pasteTail.empty()) {
        joined = m_pasteTail;
        joined += bytes;
        s = joined;
        m_pasteTail.clear();
    }
    for (size_t i = 0; i < s.size();) {
        char32_t cp = static_cast<unsigned char>(s[i]);
        size_t n = 1;
        if (m_bUtf8) {
            n = AfxDecodeUtf8(s, i, cp);
            if (n == 0) {
                if (!bFinal && AfxIsCutUtf8(s.substr(i))) {
                    m_pasteTail.assign(s.substr(i));
                    return;
                }
                cp = AFX_REPLACEMENT_CHAR;
                n = 1;
            }
        }
        if (m_paste.size() < MAX_PASTE) AfxAppendUtf16(m_paste, cp);
        i += n;
    }
}

void CTermInputDecoder::EndPaste() {
    AppendPasteBytes({}, true);
    m_events.push_back(CEvent::Paste(CString(std::move(m_paste))));
    m_paste.clear();
    m_mode = Mode::normal;
    m_input.insert(0, m_ahead);
    m_ahead.clear();
}
