// The key screen: the keys of one screen from the program's key table, shown over it until Esc,
// Enter, F1 or q. Up, Down, PgUp, PgDn, Home and End scroll a table longer than the screen.
#pragma once

#include <vector>

#include "afx/CWnd.h"

class CKeyHelpWnd : public CWnd {
public:
    // The lines of the screen nScreen's keys, then, with bEverywhere, those that work everywhere.
    CKeyHelpWnd(const CString& strScreen, BOOL bEverywhere);
    void Track();

    // The width, in text columns, of the screen as the systems show it: its lines wrap to this less 4.
    static constexpr int kWidestLine = 76;
    // The table's keys and their meaning, one entry to a line, wrapped to nCols columns.
    static std::vector<CString> Layout(const CString& strScreen, BOOL bEverywhere, int nCols);

    void OnScreenResized() override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnMouse(const CEvent& e) override;
    BOOL CanTakeFocus() const override { return TRUE; }

    const CString& GetScreenName() const { return m_strScreen; }
    const std::vector<CString>& GetLines() const { return m_lines; }
    int GetTopLine() const { return m_nTop; }  // the first line that shows
    // A window system that lays the lines out itself says how many show at once; 0 counts them
    // from the window's height.
    void SetLinesInView(int nLines) {
        m_nLinesInView = nLines;
        ScrollTo(m_nTop);
    }
    int BodyRows() const { return m_nLinesInView > 0 ? m_nLinesInView : m_rect.Height() > 3 ? m_rect.Height() - 3 : 1; }

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    void Place();
    void ScrollTo(int nTop);

    CString m_strScreen;
    BOOL m_bEverywhere;
    std::vector<CString> m_lines;
    int m_nTop = 0;
    int m_nLinesInView = 0;
};
