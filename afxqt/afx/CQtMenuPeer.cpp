#include "afx/CQtMenuPeer.h"

#include <QCursor>
#include <QTimer>

#include "afx/CCeCommandBar.h"
#include "afx/CMenuPopup.h"
#include "afx/CQtCommandBarPeer.h"
#include "afx/CQtWindowSystem.h"

CQtMenuPeer::CQtMenuPeer(CQtWindowSystem& system, CMenuPopup& wnd) : CQtPeer(system, wnd), m_menu(wnd) {}

QWidget* CQtMenuPeer::CreateWidget(QWidget* pParent) {
    auto* menu = new QMenu(pParent);
    menu->setObjectName(QStringLiteral("Menu"));
    const AFX_MENU_POPUP& popup = m_menu.GetPopup();
    for (size_t i = 0; i < popup.items.size(); ++i) {
        const AFX_MENU_ITEM& item = popup.items[i];
        if (!item.nID) {
            m_actions.push_back(menu->addSeparator());
            continue;
        }
        QString text = QString::fromStdU16String(item.lpszText ? item.lpszText : u"");
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const CString key = CMenuPopup::GetItemKey(item.nID);
        if (!key.IsEmpty()) text += QLatin1Char('\t') + QString::fromStdU16String(key.Str());
        QAction* action = menu->addAction(text);
        QObject::connect(action, &QAction::triggered, menu, [this, i] {
            m_bChosen = true;
            CMenuPopup& shown = m_menu;
            m_system.PostAction(shown, [&shown, i] { shown.Choose(static_cast<int>(i)); });
        });
        m_actions.push_back(action);
    }
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this, menu] {
        // Qt hides its menu before it tells of the choice: a menu that hid without one (a click
        // elsewhere) is closed, if it is still open by then.
        QTimer::singleShot(0, menu, [this] {
            if (m_bChosen) return;
            CMenuPopup& shown = m_menu;
            m_system.PostAction(shown, [&shown] { shown.Close(); });
        });
    });
    menu->popup(Anchor());
    return menu;
}

// Under the command bar button that opened it, else where the pointer is.
QPoint CQtMenuPeer::Anchor() const {
    if (auto* peer = dynamic_cast<CQtCommandBarPeer*>(m_menu.GetCommandBar().GetPeer())) {
        const QRect button = peer->GetButtonGlobalRect(m_menu.GetButton());
        if (button.isValid()) return button.bottomLeft();
    }
    return QCursor::pos();
}

void CQtMenuPeer::Update() {
    auto* menu = static_cast<QMenu*>(m_pWidget.data());
    const int selected = m_menu.GetSelection();
    if (selected >= 0 && selected < static_cast<int>(m_actions.size()) && menu->activeAction() != m_actions[static_cast<size_t>(selected)])
        menu->setActiveAction(m_actions[static_cast<size_t>(selected)]);
}
