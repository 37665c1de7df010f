// A view on the desktop: a plain widget in the frame's client area that its children fill.
#pragma once

#include "afx/CQtPeer.h"

class CView;

class CQtViewPeer : public CQtPeer {
public:
    CQtViewPeer(CQtWindowSystem& system, CView& wnd);
    QRect PlaceChild(const CWnd& child) const override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
};
