#include "afx/CQtFrameWndPeer.h"

#include <QApplication>

#include "afx/CCeCommandBar.h"
#include "afx/CFrameWnd.h"
#include "afx/CQtWindowSystem.h"

CQtFrameWndPeer::CQtFrameWndPeer(CQtWindowSystem& system, CFrameWnd& wnd) : CQtPeer(system, wnd), m_frame(wnd) {}

QWidget* CQtFrameWndPeer::CreateWidget(QWidget*) {
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    m_pClient = new QWidget(window);
    m_pClient->setObjectName(QStringLiteral("Client"));
    window->setCentralWidget(m_pClient);
    // The [ok] of the handheld's title bar: it closes the open list.
    m_pTitleBar = new QToolBar(window);
    m_pTitleBar->setObjectName(QStringLiteral("TitleBar"));
    m_pTitleBar->setMovable(false);
    m_pOk = m_pTitleBar->addAction(QStringLiteral("ok"));
    m_pOk->setObjectName(QStringLiteral("OkButton"));
    m_pOk->setToolTip(QStringLiteral("Close the list"));
    QObject::connect(m_pOk, &QAction::triggered, window, [this] {
        CFrameWnd& frame = m_frame;
        m_system.PostAction(frame, [&frame] { frame.CloseActiveDocument(); });
    });
    window->addToolBar(Qt::TopToolBarArea, m_pTitleBar);
    // The frame's icon is the program's: its windows and boxes show it.
    const QIcon icon = CQtWindowSystem::LoadIcon(m_frame.GetResourceID());
    if (!icon.isNull()) {
        QApplication::setWindowIcon(icon);
        window->setWindowIcon(icon);
    }
    // The handheld's screen: 240 by 320 device-independent pixels.
    window->resize(240, 320);
    return window;
}

void CQtFrameWndPeer::Update() {
    const QString title = ShownText(m_frame.GetTitleText().View());
    if (m_pWidget->windowTitle() != title) m_pWidget->setWindowTitle(title);
    const bool open = m_frame.GetActiveView() != nullptr;
    if (m_pOk->isVisible() != open) m_pOk->setVisible(open);
    m_pTitleBar->setVisible(open);
}

QRect CQtFrameWndPeer::PlaceChild(const CWnd& child) const {
    if (dynamic_cast<const CCeCommandBar*>(&child)) return QRect();
    return m_pClient ? m_pClient->rect() : QRect();
}
