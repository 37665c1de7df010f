// The frame on the desktop: a main window whose title is the open document's, whose tool bars hold
// the command bar and the [ok] that closes the list, and whose client area holds the view or the
// document list. It opens at the handheld's screen size and resizes freely.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include "afx/CQtPeer.h"

class CFrameWnd;

class CQtFrameWndPeer : public CQtPeer {
public:
    CQtFrameWndPeer(CQtWindowSystem& system, CFrameWnd& wnd);

    QWidget* GetContainer() const override { return m_pClient; }
    QRect PlaceChild(const CWnd& child) const override;
    bool IsTopLevel() const override { return true; }
    QMainWindow* GetMainWindow() const { return qobject_cast<QMainWindow*>(m_pWidget.data()); }

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CFrameWnd& m_frame;
    QPointer<QWidget> m_pClient;
    QPointer<QToolBar> m_pTitleBar;
    QPointer<QAction> m_pOk;
};
