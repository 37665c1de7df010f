// A view that is a report list control: the control fills the view, and the list messages sent
// to the view go to it.
#pragma once

#include "afx/CListCtrl.h"
#include "afx/CView.h"

class CListView : public CView {
    DECLARE_DYNAMIC(CListView)
public:
    CListView();

    CListCtrl& GetListCtrl() { return m_wndList; }
    const CListCtrl& GetListCtrl() const { return m_wndList; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RecalcLayout() override;
    void OnDraw(CDC* pDC) override;

protected:
    void OnPostCreate() override;

    CListCtrl m_wndList;
};
