// The terminal front end, over ncursesw: the only code that talks to curses. It takes the terminal
// in raw mode (every control key reaches the program), reads keys, mouse clicks, the wheel and
// bracketed paste, maps each cell role to colours or plain attributes, and gives the terminal back
// as it found it, also when the program is ended by a signal or crashes.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "afx/CFrontEnd.h"
#include "afx/CTerminalGuard.h"

struct screen;

class CCursesFrontEnd : public CFrontEnd {
public:
    // Takes over the terminal on standard input and output. On failure: null, and a one-line
    // reason in strError; the terminal is left as it was.
    static std::unique_ptr<CCursesFrontEnd> Create(std::string& strError);
    ~CCursesFrontEnd() override;
    CCursesFrontEnd(const CCursesFrontEnd&) = delete;
    CCursesFrontEnd& operator=(const CCursesFrontEnd&) = delete;

    void GetSize(int& nRows, int& nCols) override;
    void DrawRun(int row, int col, const CCell* cells, int count) override;
    void PlaceCursor(int row, int col, bool visible) override;
    void Flush() override;
    CEvent NextEvent() override;
    bool HasEvent() override;

    // The longest paste kept, in UTF-16 units; the rest of a longer one is read and dropped.
    static constexpr size_t MAX_PASTE = 1 << 20;
    // Two presses of the left button on the same cell within this time make a double click.
    static constexpr int DOUBLE_CLICK_MS = 500;

private:
    CCursesFrontEnd();
    bool Open(std::string& strError);
    void FindModifiedKeys();
    void DefineCommonKeys();
    int FreeKeyCode();
    void SetUpLooks();
    std::string ResetSequence() const;
    // After the program was stopped and continued: the program's terminal modes again, and the
    // whole screen drawn anew.
    void Resume();

    // One read: ERR on timeout, else curses' OK or KEY_CODE_YES with the character or key code.
    int Read(int& value);
    bool IsInputGone() const;
    CEvent TranslateChar(int ch) const;
    bool TranslateKey(int code, CEvent& e) const;
    bool TranslateMouse(CEvent& e) const;
    bool ReadMouseReport(bool bSgr, CEvent& e);
    int ReadReportByte();
    void CountClicks(CEvent& e);
    CEvent AfterEscape();
    CEvent ReadPaste();
    void AppendToPaste(std::u16string& text, int r, int value);
    void FinishPaste(std::u16string& text);

    CTerminalGuard m_guard;
    screen* m_pScreen = nullptr;
    bool m_bUtf8 = true;
    bool m_bColour = false;
    bool m_bMouse = false;
    bool m_bResizePending = false;
    bool m_bClosed = false;
    int m_nEscDelay = 25;
    int m_nPasteBegin = 0;
    int m_nPasteEnd = 0;
    int m_nNextKeyCode = 0;
    int m_nMouseX10 = -1;  // the key codes of the starts of a mouse report, X10 (or UTF-8) and SGR
    int m_nMouseSgr = -1;
    // The last press of the left button, for double clicks.
    long long m_nLastPressMs = 0;
    int m_nLastPressRow = -1;
    int m_nLastPressCol = -1;
    int m_nLastPressClicks = 0;
    int m_nCursorShown = -1;
    // Reads taken from curses and not yet used (after a paste's end marker): Read gives them first.
    std::deque<std::pair<int, int>> m_pending;
    // Key codes that curses gave to the xterm forms of modified keys, and those given to the
    // common sequences that the terminal type does not name, with the key and modifiers.
    std::unordered_map<int, std::pair<int, UINT>> m_modifiedKeys;
};
