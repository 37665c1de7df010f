// The command bar on the desktop: a tool bar with a button for each of the bar's buttons (a menu
// bar's menus, and command buttons with their tooltips from the bar's table), a tool button for
// each of its key hints but the one that opens the menus (an icon of the desktop's theme, the
// hint's label, a tooltip naming the action and its key), and the bar's message while it has one.
#pragma once

#include <QAction>
#include <QIcon>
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
    // The icon of a hint by its theme name ("document-save"): the desktop theme's, else the style's
    // own for that name; null for no name.
    static QIcon HintIcon(const QString& name);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    void Rebuild(QToolBar& bar);

    CCeCommandBar& m_bar;
    std::vector<QPointer<QToolButton>> m_buttons;
    std::vector<QPointer<QAction>> m_hints;
    std::vector<QString> m_labels;
    QString m_strHints;
    QPointer<QLabel> m_pMessage;
};
