// A window's peer on the desktop: a Qt widget that shows the window's state, made under the widget
// of its parent's peer the first time it is brought in line.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string_view>

#include "afx/CWndPeer.h"

class CQtWindowSystem;
class CWnd;

class CQtPeer : public CWndPeer {
public:
    CQtPeer(CQtWindowSystem& system, CWnd& wnd) : m_system(system), m_wnd(wnd) {}
    ~CQtPeer() override;

    // Makes the widget on first call, then brings it in line with the window (text, state, place).
    void Sync();
    QWidget* GetWidget() const { return m_pWidget; }
    // Where the widgets of the window's children go.
    virtual QWidget* GetContainer() const { return m_pWidget; }
    // The place of a child's widget in the container, in pixels: by default all of it.
    virtual QRect PlaceChild(const CWnd& child) const;
    // The child is shown by this peer's own widget (the document list's table shows its list's
    // rows): it gets no widget of its own.
    virtual bool ShowsChild(const CWnd&) const { return false; }
    // A top-level widget (the frame, a dialog, a menu) is shown over the others, not in a parent.
    virtual bool IsTopLevel() const { return false; }
    // The widget is a window of Qt's own (the file dialog) that takes its keys, its focus and its
    // close button itself, and tells its window what the user chose.
    virtual bool TakesItsOwnInput() const { return false; }
    CWnd& GetWnd() const { return m_wnd; }

    // A text as the terminal shows it: controls and characters that draw nothing as visible
    // symbols, so that no name hides or turns round what stands beside it.
    static QString ShownText(std::u16string_view text);
    // The same, line by line: a message's line breaks stay breaks.
    static QString ShownLines(std::u16string_view text);

protected:
    virtual QWidget* CreateWidget(QWidget* pParent) = 0;
    // Brings the widget, there when called, in line with the window; a widget of its own that Qt
    // may have deleted (a QPointer) is checked before it is used.
    virtual void Update() {}

    CQtWindowSystem& m_system;
    CWnd& m_wnd;
    QPointer<QWidget> m_pWidget;
};
