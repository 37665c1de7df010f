// A static control: a label (left, right or centred), a bordered text block, or the program's icon.
#pragma once

#include "afx/CWnd.h"

class CStatic : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char16_t* lpszText, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID = AFX_IDC_STATIC);

    // The lines a bordered block shows: its text broken at line feeds and wrapped at words.
    static std::vector<std::u16string> WrapText(std::u16string_view text, int nWidth);

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
};
