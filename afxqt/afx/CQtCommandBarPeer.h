// The command bar on the desktop: a tool bar with a button for each of the bar's buttons (its
// tooltip from the bar's tooltip table), then the bar's message or its keys.
#pragma once

#include <QLabel>
#include <QToolBar>
#include <vector>

#include "afx/CQtPeer.h"

class CCeCommandBar;
class QToolButton;

class CQtCommandBarPeer : public CQtPeer {
public:
    CQtCommandBarPeer(CQtWindowSystem& system, CCeCommandBar& wnd);
    ~CQtCommandBarPeer() override;
    // The screen place of button nIndex's widget, for the menu it opens.
    QRect GetButtonGlobalRect(int nIndex) const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CCeCommandBar& m_bar;
    std::vector<QPointer<QToolButton>> m_buttons;
    std::vector<QString> m_labels;
    QPointer<QLabel> m_pHints;
};
