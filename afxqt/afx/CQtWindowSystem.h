// The desktop as the windows' system: each window is shown by a Qt widget that its peer keeps in
// line with it; the widgets' input comes back as the window layer's events, pulled one at a time.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QObject>
#include <QSize>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "afx/CQtTrash.h"
#include "afx/CWindowSystem.h"

class CQtPeer;
class QKeyEvent;

class CQtWindowSystem : public CWindowSystem {
public:
    CQtWindowSystem();
    ~CQtWindowSystem() override;

    CEvent NextEvent() override;
    bool HasEvent() override;
    // The main window's client area in device-independent pixels; before it shows, the handheld's screen.
    void GetSize(int& nHeight, int& nWidth) const override;
    void Update(CWnd* pMainWnd, const std::vector<CWnd*>& modal) override;
    using CWindowSystem::CreatePeer;
    std::unique_ptr<CWndPeer> CreatePeer(CButton& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CStatic& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CEdit& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CFileDialog& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CDialog& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CFrameWnd& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CCeCommandBar& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CListCtrl& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CView& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CMenuPopup& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CCeDocList& wnd) override;
    std::unique_ptr<CWndPeer> CreatePeer(CKeyHelpWnd& wnd) override;
    CTrash& GetTrash() override { return m_qtTrash; }
    bool EscapeClosesDocument() const override { return false; }

    // What the peers hand back: an event for the window layer, in the order they come.
    void Post(CEvent e);
    // Work on a window that the window layer does in its loop, if the window still exists and is
    // part of what takes the events then: how a widget's click reaches the window's operation.
    void PostAction(CWnd& target, std::function<void()> fnAction);
    // Nobody can answer any more (a signal, the end of the desktop session): the end of input.
    void EndInput();
    bool IsInputEnded() const { return m_bEnded; }

    CQtPeer* GetParentPeer(const CWnd& wnd) const;
    CWnd* GetMainWnd() const { return m_pMainWnd; }
    // The widget that a top-level widget stands over: the main window's, or none.
    QWidget* GetTopLevelParent(const CWnd& wnd) const;
    // The widget shows the window: a click that gives it the focus gives the window the focus.
    void Watch(QWidget& widget, CWnd& wnd);
    // Brings the widgets of wnd and of its shown children up to date with the windows.
    void SyncTree(CWnd& wnd);
    // Icon nID of the program's resources, with an image for each size it has; null without one.
    static QIcon LoadIcon(UINT nID);
    // The window layer's key for a key press, or none (0) for a key that Qt's own widget takes.
    static CEvent TranslateKey(const QKeyEvent& key);

private:
    class CEventFilter;
    friend class CEventFilter;
    bool FilterEvent(QObject* pObject, QEvent* pEvent);
    void SyncFocus(const std::vector<CWnd*>& modal);

    std::deque<CEvent> m_events;
    bool m_bEnded = false;
    CWnd* m_pMainWnd = nullptr;
    std::unique_ptr<QObject> m_pFilter;
    std::unordered_map<const QWidget*, CWnd*> m_watched;
    CWnd* m_pSyncedFocus = nullptr;
    CQtTrash m_qtTrash;
};
