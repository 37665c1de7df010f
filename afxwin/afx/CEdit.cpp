#include "afx/CEdit.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/AfxUtf.h"
#include "afx/CWindowSystem.h"

BOOL CEdit::Create(DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(u"EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStart, int nEnd) {
    const int len = m_strText.GetLength();
    // The start may lie after the end; the caret goes to nEnd, and users of the range take the
    // smaller and larger of the two.
    m_nSelStart = std::clamp(nStart, 0, len);
    m_nSelEnd = std::clamp(nEnd, 0, len);
    m_nCaret = m_nSelEnd;
}

void CEdit::ReplaceSel(const CString& text) {
    const int lo = std::min(m_nSelStart, m_nSelEnd), hi = std::max(m_nSelStart, m_nSelEnd);
    std::u16string& s = m_strText.Str();
    if (lo < hi) s.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    const int at = std::min(lo, m_strText.GetLength());
    s.insert(static_cast<size_t>(at), text.Str());
    MoveCaret(at + text.GetLength());
    // Replacing nothing with nothing, as Backspace does at the start of the text, doesn't count as
    // a change.
    if (lo < hi || !text.IsEmpty()) m_bModified = TRUE;
}

CString CEdit::CleanInput(const CString& text) {
    std::u16string out;
    for (char16_t u : text.Str()) {
        // Tabs and line breaks go without a space in their place, so "a", a line feed and "b"
        // become "ab".
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) continue;
        // These are marks that steer the direction of text, which could make it display in another
        // order than it is stored, and the Unicode line and paragraph separators.
        if (u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
            u == 0x2028 || u == 0x2029)
            continue;
        out += u;
    }
    return CString(std::move(out));
}

int CEdit::PreviousStop(int nPos) const {
    if (nPos <= 0) return 0;
    --nPos;
    const char16_t u = m_strText[nPos];
    // With "a" followed by a surrogate pair, the stop before offset 3 is 1, not 2; NextStop goes
    // from 1 to 3 in the same way.
    if (AfxIsLowSurrogate(u) && nPos > 0 && AfxIsHighSurrogate(m_strText[nPos - 1])) --nPos;
    return nPos;
}

int CEdit::NextStop(int nPos) const {
    const int len = m_strText.GetLength();
    if (nPos >= len) return len;
    const char16_t u = m_strText[nPos];
    ++nPos;
    if (AfxIsHighSurrogate(u) && nPos < len && AfxIsLowSurrogate(m_strText[nPos])) ++nPos;
    return nPos;
}

void CEdit::MoveCaret(int nPos) {
    m_nCaret = std::clamp(nPos, 0, m_strText.GetLength());
    m_nSelStart = m_nSelEnd = m_nCaret;
}

// The line-editing keys of a shell: Ctrl+A and Ctrl+E to the start and the end, Ctrl+K and Ctrl+U
// cut the text after and before the caret, Ctrl+W the word before it.
BOOL CEdit::OnControlKey(int nKey) {
    const int len = m_strText.GetLength();
    switch (nKey | 0x20) {
    case 'a': MoveCaret(0); return TRUE;
    case 'e': MoveCaret(len); return TRUE;
    case 'k': SetSel(m_nCaret, len); break;
    case 'u': SetSel(0, m_nCaret); break;
    case 'w': {
        int start = m_nCaret;
        while (start > 0 && m_strText[start - 1] == u' ') --start;
        while (start > 0 && m_strText[start - 1] != u' ') --start;
        SetSel(start, m_nCaret);
        break;
    }
    default: return FALSE;
    }
    ReplaceSel(CString());
    return TRUE;
}

BOOL CEdit::OnKey(const CEvent& e) {
    if (e.nMods == MOD_CONTROL && e.nKey < AfxKey::Base) return OnControlKey(e.nKey);
    if (e.nMods & (MOD_CONTROL | MOD_ALT)) return FALSE;
    switch (e.nKey) {
    case AfxKey::Left: MoveCaret(HasSelection() ? std::min(m_nSelStart, m_nSelEnd) : PreviousStop(m_nCaret)); return TRUE;
    case AfxKey::Right: MoveCaret(HasSelection() ? std::max(m_nSelStart, m_nSelEnd) : NextStop(m_nCaret)); return TRUE;
    case AfxKey::Home: MoveCaret(0); return TRUE;
    case AfxKey::End: MoveCaret(m_strText.GetLength()); return TRUE;
    case AfxKey::Backspace:
        if (!HasSelection()) SetSel(PreviousStop(m_nCaret), m_nCaret);
        ReplaceSel(CString());
        return TRUE;
    case AfxKey::Delete:
        if (!HasSelection()) SetSel(m_nCaret, NextStop(m_nCaret));
        ReplaceSel(CString());
        return TRUE;
    default: break;
    }
    if (e.nKey >= 0x20 && e.nKey < AfxKey::Base && e.nKey != 0x7F) {
        std::u16string units;
        AfxAppendUtf16(units, static_cast<char32_t>(e.nKey));
        const CString clean = CleanInput(CString(std::move(units)));
        if (!clean.IsEmpty()) ReplaceSel(clean);
        return TRUE;
    }
    return FALSE;
}

BOOL CEdit::OnPaste(const CString& text) {
    ReplaceSel(CleanInput(text));
    return TRUE;
}

BOOL CEdit::OnMouse(const CEvent& e) {
    if (e.action != CEvent::press) return FALSE;
    SetFocus();
    // A click puts the caret at the end of the text, whatever column was hit.
    MoveCaret(m_strText.GetLength());
    return TRUE;
}

void CEdit::SetWindowText(const CString& text) {
    m_strText = text;
    MoveCaret(m_strText.GetLength());
    m_nScroll = 0;
    m_bModified = FALSE;
}

std::unique_ptr<CWndPeer> CEdit::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
