// A one-line edit field: a caret, horizontal scrolling, and all of its text selected when the
// focus arrives by Tab, so that typing replaces it.
#pragma once

#include "afx/CWnd.h"

class CEdit : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID);

    void SetSel(int nStart, int nEnd);
    void SetSelAll() { SetSel(0, m_strText.GetLength()); }
    void ReplaceSel(const CString& text);
    int GetCaret() const { return m_nCaret; }
    BOOL HasSelection() const { return m_nSelStart != m_nSelEnd; }
    // Whether the user has changed the text since SetWindowText last set it.
    BOOL GetModify() const { return m_bModified; }
    void SetModify(BOOL bModified = TRUE) { m_bModified = bModified; }
    // The columns of the text scrolled out on the left: the field's peer keeps the caret in view.
    int GetScroll() const { return m_nScroll; }
    void SetScroll(int nCols) { m_nScroll = nCols; }

    void SetWindowText(const CString& text) override;
    BOOL OnKey(const CEvent& e) override;
    BOOL OnMouse(const CEvent& e) override;
    BOOL OnPaste(const CString& text) override;
    BOOL CanTakeFocus() const override { return TRUE; }
    BOOL TakesTypedText() const override { return TRUE; }

    // Text made fit for a one-line field: controls, line breaks and format controls are dropped.
    static CString CleanInput(const CString& text);

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    void MoveCaret(int nPos);
    BOOL OnControlKey(int nKey);
    int PreviousStop(int nPos) const;  // a caret never stands inside a surrogate pair
    int NextStop(int nPos) const;

    int m_nCaret = 0;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    int m_nScroll = 0;  // columns of the text scrolled out on the left
    BOOL m_bModified = FALSE;
};
