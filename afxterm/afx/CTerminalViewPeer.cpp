/*
 * Leaves the drawing to the view's OnDraw, which gets a device context made for this one paint.
 */
#include "afx/CTerminalViewPeer.h"

#include "afx/CView.h"

void CTerminalViewPeer::Paint(CScreen&) {
    CDC dc(m_wnd.GetWindowRect());
    m_wnd.OnDraw(&dc);
}
