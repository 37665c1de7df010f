// The frame on the desktop: a main window whose title is the open document's, whose tool bars hold
// the command bar and the [ok] that closes the open document, and whose client area holds the view or the
// document list. It opens where and as large as the user left it (the application's settings),
// else large enough for the list screen's table and its tool bar, as far as the screen allows, and
// resizes freely; the title carries the desktop's mark of unsaved changes.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include "afx/CQtPeer.h"

class CFrameWnd;

class CQtFrameWndPeer : public CQtPeer {
public:
    CQtFrameWndPeer(CQtWindowSystem& system, CFrameWnd& wnd);
    ~CQtFrameWndPeer() override;

    QWidget* GetContainer() const override { return m_pClient; }
    QRect PlaceChild(const CWnd& child) const override;
    bool IsTopLevel() const override { return true; }
    QMainWindow* GetMainWindow() const { return qobject_cast<QMainWindow*>(m_pWidget.data()); }
    // The kept geometry's text ("x y width height maximized"); FALSE for a text that is not one.
    static bool ParseGeometry(const QString& text, QRect& rect, bool& bMaximized);
    // Enough of the window's top left lies on one of the screens to take hold of it.
    static bool IsOnAScreen(const QRect& rect);
    // Widens a window that opens with its first size (none was kept) to show all of bar, which
    // stands in its tool bar area or spans its client, no wider than the screen's available room.
    void FitFirstWidth(const QToolBar& bar);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    void RestoreGeometry(QMainWindow& window);
    void SaveGeometry() const;

    CFrameWnd& m_frame;
    QPointer<QWidget> m_pClient;
    QPointer<QToolBar> m_pTitleBar;
    QPointer<QAction> m_pOk;
    bool m_bFirstSize = false;  // the window has yet to show at the size it opened with, none kept
};
