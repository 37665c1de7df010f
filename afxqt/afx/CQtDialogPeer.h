// A dialog on the desktop: a window of its own over the main window, its controls at their
// template's places converted from dialog units by the dialog's font (x times the average
// character width over 4, y times the character height over 8), as the handheld's dialog manager
// does; a box made without a template places its controls by their cells.
#pragma once

#include <QFont>

#include "afx/CQtPeer.h"

class CDialog;

class CQtDialogPeer : public CQtPeer {
public:
    CQtDialogPeer(CQtWindowSystem& system, CDialog& wnd);

    QRect PlaceChild(const CWnd& child) const override;
    bool IsTopLevel() const override { return true; }
    // Dialog units to pixels with a font's base units.
    static QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const QSize& base);
    // The font's base units: the average width of the letters A-Z and a-z, rounded, and its height.
    static QSize BaseUnits(const QFont& font);
    // The frame of a dialog's window: a title and a close button, no minimise or maximise.
    static Qt::WindowFlags DialogFlags();

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CDialog& m_dialog;
    QSize m_base;
};
