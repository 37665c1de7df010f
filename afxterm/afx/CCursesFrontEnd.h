// The terminal front end, over ncursesw: the only code that talks to curses. It takes the terminal
// in raw mode (every control key reaches the program), reads its bytes and feeds them to the input
// decoder (keys, mouse clicks, the wheel, bracketed paste), maps each cell role to colours or plain
// attributes, and gives the terminal back as it found it, also when the program is ended by a
// signal or crashes.
#pragma once

#include <memory>
#include <string>

#include "afx/CFrontEnd.h"
#include "afx/CTermInputDecoder.h"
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

private:
    CCursesFrontEnd();
    bool Open(std::string& strError);
    // The decoder's table: the keys the terminal type names, then those of common terminals.
    void AddTerminalKeys();
    void SetUpLooks();
    std::string ResetSequence() const;
    // After the program was stopped and continued: the program's terminal modes again, and the
    // whole screen drawn anew.
    void Resume();
    bool IsInputGone() const;
    static long long NowMs();

    CTerminalGuard m_guard;
    CTermInputDecoder m_decoder;
    screen* m_pScreen = nullptr;
    bool m_bUtf8 = true;
    bool m_bColour = false;
    bool m_bMouse = false;
    bool m_bResizePending = false;
    bool m_bResizeAfterPaste = false;
    bool m_bClosed = false;
    int m_nEscDelay = 25;
    int m_nCursorShown = -1;
    std::string m_strKeypadOn;  // the terminal's sequence for the keypad's application mode
};
