// A pop-up menu on the desktop: a Qt menu under the command bar button that opened it, its
// highlighted item the menu's selection; a click chooses, a click elsewhere closes it.
#pragma once

#include <QMenu>
#include <vector>

#include "afx/CQtPeer.h"

class CMenuPopup;

class CQtMenuPeer : public CQtPeer {
public:
    CQtMenuPeer(CQtWindowSystem& system, CMenuPopup& wnd);
    bool IsTopLevel() const override { return true; }

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    QPoint Anchor() const;

    CMenuPopup& m_menu;
    std::vector<QAction*> m_actions;
    bool m_bChosen = false;
};
