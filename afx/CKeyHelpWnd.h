// The key screen: the keys of one screen from the program's key table, shown over it until Esc,
// Enter, F1 or q. Up, Down, PgUp, PgDn, Home and End scroll a table longer than the screen.
#pragma once

#include <vector>

#include "afx/CWnd.h"

class CKeyHelpWnd : public CWnd {
    friend class CTerminalKeyHelpPeer;
public:
    // The lines of the screen nScreen's keys, then, with bEverywhere, those that work everywhere.
    CKeyHelpWnd(const CString& strScreen, BOOL bEverywhere);
    void Track();

    // The table's keys and their meaning, one entry to a line, wrapped to nCols columns.
    static std::vector<CString> Layout(const CString& strScreen, BOOL bEverywhere, int nCols);

    void OnScreenResized() override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnMouse(const CEvent& e) override;
    BOOL CanTakeFocus() const override { return TRUE; }

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    CRect Placed() const;
    int BodyRows() const { return m_rect.Height() > 3 ? m_rect.Height() - 3 : 1; }
    void ScrollTo(int nTop);

    CString m_strScreen;
    BOOL m_bEverywhere;
    std::vector<CString> m_lines;
    int m_nTop = 0;
};
