// A dialog on the desktop: a window of its own over the main window, its controls at their
// template's places converted from dialog units by the dialog's font (x times the average
// character width over 4, y times the character height over 8), as the handheld's dialog manager
// does; a box made without a template places its controls by the dialog units it gave them.
#pragma once

#include <QFont>

#include "afx/CQtPeer.h"
#include "afx/CRect.h"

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
    double TextFit(const QFont& font) const;
    // Dialog units of the box to pixels of the widget.
    QRect Place(const CRect& units) const;

    CDialog& m_dialog;
    QSize m_base;
    double m_dFit = 1.0;
    int m_nTop = 0;
};
