// A static control on the desktop: a label aligned as its style says, a framed text block that
// wraps, or an icon (the program's, or a message box's information or warning mark).
#pragma once

#include "afx/CQtPeer.h"

class CStatic;

class CQtStaticPeer : public CQtPeer {
public:
    CQtStaticPeer(CQtWindowSystem& system, CStatic& wnd);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CStatic& m_static;
};
