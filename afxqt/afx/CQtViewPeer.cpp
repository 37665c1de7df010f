#include "afx/CQtViewPeer.h"

#include "afx/CView.h"

CQtViewPeer::CQtViewPeer(CQtWindowSystem& system, CView& wnd) : CQtPeer(system, wnd) {}

QWidget* CQtViewPeer::CreateWidget(QWidget* pParent) {
    auto* widget = new QWidget(pParent);
    widget->setObjectName(QStringLiteral("View"));
    return widget;
}

QRect CQtViewPeer::PlaceChild(const CWnd&) const {
    const QWidget* widget = m_pWidget;
    return widget ? widget->rect() : QRect();
}
