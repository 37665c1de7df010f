// The terminal's input, decoded: bytes as they come from the terminal in, the window layer's
// events out. It knows the key sequences it is given (the terminal type's and those of common
// terminals), mouse reports in the X10, UTF-8 and SGR forms, bracketed paste, the Meta prefix
// (Esc before a key is Alt) and double clicks. No I/O: the caller hands it each read's bytes with
// the time they came, and tells it when input has stayed quiet (Idle); what waits for more bytes
// (a lone Esc, a cut sequence, a paste without its end) is decided then.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "afx/CEvent.h"

class CTermInputDecoder {
public:
    // The longest paste kept, in UTF-16 units; the rest of a longer one is read and dropped.
    static constexpr size_t MAX_PASTE = 1 << 20;
    // Two presses of the left button on the same cell within this time make a double click.
    static constexpr int DOUBLE_CLICK_MS = 500;
    // A paste with no input for this long has lost its end marker: it ends there.
    static constexpr int PASTE_IDLE_MS = 2000;
    // A mouse report whose bytes stop for this long is dropped.
    static constexpr int REPORT_IDLE_MS = 100;

    // nEscDelayMs: how long a key may follow Esc (or a sequence's start) and still belong to it.
    // bUtf8: characters come as UTF-8; otherwise each byte is the character of its own value.
    explicit CTermInputDecoder(int nEscDelayMs = 25, bool bUtf8 = true);

    // A key's sequence. The first sequence given stays; one that is a prefix of another, or that
    // another is a prefix of, is left out, but for an ignored one, which a key may take over.
    void AddKey(std::string_view seq, int nKey, UINT nMods);
    // A sequence the terminal may send that is no key of ours: it is read and dropped.
    void AddIgnored(std::string_view seq);
    // The sequences that xterm, VT220, rxvt and the Linux console send for the keys the program
    // knows, with Shift, Alt and Control; added after the terminal type's own.
    void AddCommonKeys();

    // The bytes of one read, which came at nNowMs (a steady clock's milliseconds).
    void Feed(std::string_view bytes, long long nNowMs);
    // Nothing came after the last bytes until nNowMs: whatever waited longer than it may is decided.
    void Idle(long long nNowMs);
    // When Idle next has something to decide (nNowMs of the same clock); -1 when nothing waits.
    long long Deadline() const;
    // Input ended: everything that waits is decided now.
    void Finish();

    bool HasEvent() const { return !m_events.empty(); }
    CEvent TakeEvent();
    // TRUE between a paste's start marker and its event.
    bool InPaste() const { return m_mode != Mode::normal; }

    // The event of one character (a code point): controls as their keys, the rest as themselves.
    static CEvent CharEvent(char32_t ch);

private:
    enum class Kind { key, ignored, pasteBegin, mouseX10, mouseSgr };
    struct CEntry {
        Kind kind = Kind::key;
        int nKey = 0;
        UINT nMods = 0;
    };
    enum class Mode { normal, paste, pasteEnding };
    enum class Match { none, partial, whole };

    void Add(std::string_view seq, const CEntry& entry);
    // The sequence of the table at the start of s: whole (with its entry and length), partial (s is
    // the start of one), or none.
    Match FindSequence(std::string_view s, const CEntry*& pEntry, size_t& nLength) const;
    // Decodes m_input from its start as far as it can; bQuiet: no more bytes are coming for it.
    void Decode(bool bQuiet);
    // One item at the start of m_input: FALSE when it must wait for more bytes.
    bool DecodeOne(bool bQuiet);
    // A character at s[0]: its length (0: wait for more), with its code point.
    size_t DecodeChar(std::string_view s, bool bQuiet, char32_t& ch) const;
    // A mouse report's body at s (after its start): FALSE to wait; else nUsed bytes, and the event
    // in e when the report gives one.
    bool DecodeX10(std::string_view s, bool bQuiet, size_t& nUsed, CEvent& e, bool& bEvent) const;
    bool DecodeSgr(std::string_view s, bool bQuiet, size_t& nUsed, CEvent& e, bool& bEvent) const;
    void EmitMouse(CEvent e);
    // The paste's bytes as they come: text up to an end marker, then the input after it.
    void DecodePaste();
    void AppendPasteBytes(std::string_view bytes, bool bFinal);
    void EndPaste();

    std::map<std::string, CEntry, std::less<>> m_table;
    size_t m_nLongest = 0;
    int m_nEscDelayMs;
    bool m_bUtf8;

    std::string m_input;  // bytes not yet decoded
    long long m_nLastMs = 0;
    bool m_bInReport = false;  // m_input starts with a mouse report still short of bytes
    std::deque<CEvent> m_events;

    Mode m_mode = Mode::normal;
    std::u16string m_paste;
    std::string m_pasteTail;   // the start of a character cut by a read
    std::string m_ahead;       // after an end marker: the input that may still be pasted text

    // The last press of the left button, for double clicks.
    long long m_nLastPressMs = 0;
    int m_nLastPressRow = -1;
    int m_nLastPressCol = -1;
    int m_nLastPressClicks = 0;
};
