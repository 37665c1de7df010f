// A front end without a terminal, for tests: it keeps the cells it is sent and hands out a
// scripted queue of events; once the queue runs dry, input has ended.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CFrontEnd.h"

class CHeadlessFrontEnd : public CFrontEnd {
public:
    CHeadlessFrontEnd(int nRows, int nCols);

    void Push(const CEvent& e) { m_events.push_back({e, {}}); }
    // The next event, ahead of those queued: a step of the test's own that has just looked at the
    // screen gives the input that follows from what it saw.
    void PushNext(const CEvent& e) { m_events.push_front({e, {}}); }
    // An event the user gives while the program is busy: long work that looks for waiting input
    // (HasEvent) sees it. Events queued otherwise stand for input that comes once the program waits.
    void PushWhileBusy(const CEvent& e) { m_events.push_back({e, {}, -1, -1, true}); }
    void PushKey(int key, UINT mods = 0) { m_events.push_back({CEvent::Key(key, mods), {}}); }
    // A step of the test's own, queued like an event and run when the program asks for the event
    // in its place: the screen has just been presented, and whatever window waits for input
    // (the main window, a dialog, a menu) is still open.
    void PushCall(std::function<void()> call) { m_events.push_back({CEvent(), std::move(call)}); }
    // One key event for each character, as a terminal would send it: CR and LF are Enter, TAB is
    // Tab, ESC is Escape, BS and DEL are Backspace; a surrogate pair is one character.
    void PushText(std::u16string_view text);
    // The terminal changes its size: the cells are blank until drawn again, and a resize event is queued.
    void Resize(int nRows, int nCols);
    // The same change of size, made when the program reaches it among the events queued before it.
    void PushResize(int nRows, int nCols) { m_events.push_back({CEvent::Resize(), {}, nRows, nCols}); }

    // What was presented: the text of the cells DrawRun received, their roles, and the cursor.
    std::string GetLine(int row) const;
    std::string GetText() const;
    CAttr GetAttr(int row, int col) const;
    const CCell& GetCell(int row, int col) const;
    void GetCursor(int& row, int& col, bool& visible) const;
    int GetFlushCount() const { return m_nFlushes; }

    void GetSize(int& nRows, int& nCols) override;
    void DrawRun(int row, int col, const CCell* cells, int count) override;
    void PlaceCursor(int row, int col, bool visible) override;
    void Flush() override { ++m_nFlushes; }
    CEvent NextEvent() override;
    bool HasEvent() override { return !m_events.empty() && m_events.front().bWhileBusy; }

private:
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CCell> m_cells;
    void SetSize(int nRows, int nCols);

    struct Entry {
        CEvent event;
        std::function<void()> call;  // when set, run in place of an event
        int nRows = -1;              // a resize: the size the terminal takes when it is reached
        int nCols = -1;
        bool bWhileBusy = false;
    };
    std::deque<Entry> m_events;
    int m_nCursorRow = 0;
    int m_nCursorCol = 0;
    bool m_bCursorVisible = false;
    int m_nFlushes = 0;
};
