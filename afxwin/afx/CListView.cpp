/*
 * Fills a view with one child list control: messages in the list range and the focus are handed to
 * the child, which also follows the view's size.
 */
#include "afx/CListView.h"

IMPLEMENT_DYNAMIC(CListView, CView)

CListView::CListView() { m_dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER; }

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = u"SysListView32";
    return CView::PreCreateWindow(cs);
}

void CListView::OnPostCreate() {
    m_wndList.Create((m_dwStyle & (LVS_REPORT | LVS_SHOWSELALWAYS)) | WS_CHILD | WS_VISIBLE, m_rect, this,
                     AFX_IDW_PANE_FIRST);
}

LRESULT CListView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= LVM_FIRST && message < LVM_FIRST + 0x100) return m_wndList.SendMessage(message, wParam, lParam);
    // Before OnPostCreate has created the child, the focus message falls through to CView instead.
    if (message == WM_SETFOCUS && m_wndList.IsWindow()) {
        m_wndList.SetFocus();
        return 0;
    }
    return CView::DefWindowProc(message, wParam, lParam);
}

void CListView::RecalcLayout() {
    if (m_wndList.IsWindow()) m_wndList.MoveWindow(m_rect);
}

void CListView::OnDraw(CDC*) {}
