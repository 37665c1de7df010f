// The key screen on the desktop: a box of its own over the main window, titled with the screen's
// name, its key lines in a fixed-width font that scrolls with the screen's own top line.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <vector>

#include "afx/CQtPeer.h"
#include "afx/CString.h"

class CKeyHelpWnd;

class CQtKeyHelpPeer : public CQtPeer {
public:
    CQtKeyHelpPeer(CQtWindowSystem& system, CKeyHelpWnd& wnd);
    bool IsTopLevel() const override { return true; }
    // The lines wrap at the key screen's widest line; the dialog is sized to them when it shows.
    BOOL PlaceWindow(CRect& rect) override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CKeyHelpWnd& m_help;
    QPointer<QLabel> m_pTitle;
    QPointer<QPlainTextEdit> m_pLines;
    QPointer<QLabel> m_pFoot;
    std::vector<CString> m_shownLines;
    int m_nShownTop = -1;
};
