// A push button on the desktop (the default one marked as the desktop marks it), or a group box.
#pragma once

#include "afx/CQtPeer.h"

class CButton;

class CQtButtonPeer : public CQtPeer {
public:
    CQtButtonPeer(CQtWindowSystem& system, CButton& wnd);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CButton& m_button;
};
