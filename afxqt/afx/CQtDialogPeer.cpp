#include "afx/CQtDialogPeer.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>

#include "afx/AfxResources.h"
#include "afx/CButton.h"
#include "afx/CDialog.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CStatic.h"

CQtDialogPeer::CQtDialogPeer(CQtWindowSystem& system, CDialog& wnd) : CQtPeer(system, wnd), m_dialog(wnd) {}

// The average letter width, rounded to nearest, and the font's height. Dividing the 52 letters'
// width by 26 gives twice the average: 390 pixels give 15, then (15 + 1) / 2 = 8.
QSize CQtDialogPeer::BaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

// A unit is a quarter of the base width across and an eighth of the base height down. Multiplying
// first keeps the precision: with base width 7, x = 10 gives 70 / 4 = 17.
QRect CQtDialogPeer::DialogUnitsToPixels(int x, int y, int cx, int cy, const QSize& base) {
    const int bw = base.width(), bh = base.height();
    return QRect(x * bw / 4, y * bh / 8, cx * bw / 4, cy * bh / 8);
}

// Texts wider than their place (a box laid out by its characters, as a message box is) widen the
// box and every place in it by the same factor, so that the layout keeps its proportions.
double CQtDialogPeer::TextFit(const QFont& font) const {
    const QFontMetrics metrics(font);
    double fit = 1.0;
    for (const CWnd* child : m_dialog.GetChildren()) {
        CRect units;
        if (!m_dialog.GetControlUnits(*child, units) || units.Width() <= 0) continue;
        const bool isStatic = dynamic_cast<const CStatic*>(child) != nullptr;
        const bool isButton = dynamic_cast<const CButton*>(child) != nullptr;
        if (!isStatic && !isButton) continue;
        const int room = DialogUnitsToPixels(0, 0, units.Width(), units.Height(), m_base).width() - (isButton ? 16 : 2);
        const int need = metrics.horizontalAdvance(ShownText(child->GetWindowText().View()));
        if (room > 0 && need > room) fit = std::max(fit, static_cast<double>(need) / room);
    }
    return fit;
}

QRect CQtDialogPeer::Place(const CRect& units) const {
    const QRect r = DialogUnitsToPixels(units.left, units.top, units.Width(), units.Height(), m_base);
    return QRect(static_cast<int>(r.x() * m_dFit), r.y() + m_nTop, static_cast<int>(r.width() * m_dFit), r.height());
}

Qt::WindowFlags CQtDialogPeer::DialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

QWidget* CQtDialogPeer::CreateWidget(QWidget* pParent) {
    auto* box = new QDialog(pParent);
    // A dialog is not minimised or maximised: a title and a close button only.
    box->setWindowFlags(DialogFlags());
    box->setObjectName(QStringLiteral("Dialog%1").arg(m_dialog.m_nIDHelp));
    box->setWindowModality(Qt::ApplicationModal);
    QFont font = QApplication::font();
    const AFX_DLGTEMPLATE* t = m_dialog.GetTemplate();
    if (t && t->nPointSize > 0) font.setPointSize(t->nPointSize);
    box->setFont(font);
    m_base = BaseUnits(font);
    m_dFit = TextFit(font);
    int cx = 0, cy = 0;
    m_dialog.GetDialogUnits(cx, cy);
    // The handheld's [ok] in the caption: a small OK in the box's top right corner, above the controls.
    QPushButton* ok = nullptr;
    if (m_dialog.GetExStyle() & WS_EX_CAPTIONOKBTN) {
        ok = new QPushButton(QStringLiteral("OK"), box);
        ok->setObjectName(QStringLiteral("CaptionOk"));
        ok->setFocusPolicy(Qt::NoFocus);
        ok->setAutoDefault(false);
        CDialog& dialog = m_dialog;
        QObject::connect(ok, &QPushButton::clicked, box, [this, &dialog] { m_system.PostAction(dialog, [&dialog] { dialog.OnCaptionOk(); }); });
    }
    // A box made in units that count characters has no margin of its own: a small one all round.
    m_nTop = t ? 0 : 4;
    const QRect inner = Place(CRect(0, 0, cx, cy));
    const QSize size(inner.width() + (t ? 0 : 8), inner.height() + 2 * m_nTop);
    box->setFixedSize(size);
    if (ok) {
        const QSize hint = ok->sizeHint();
        const int width = std::min(hint.width(), 48);
        ok->setGeometry(size.width() - width - 4, 4, width, hint.height());
    }
    if (pParent) {
        const QPoint at = pParent->geometry().center() - QPoint(size.width() / 2, size.height() / 2);
        box->move(std::max(0, at.x()), std::max(0, at.y()));
    }
    return box;
}

void CQtDialogPeer::Update() {
    const QString title = ShownText(m_dialog.GetWindowText().View());
    if (m_pWidget->windowTitle() != title) m_pWidget->setWindowTitle(title);
}

QRect CQtDialogPeer::PlaceChild(const CWnd& child) const {
    CRect units;
    if (!m_dialog.GetControlUnits(child, units)) return QRect();
    const QRect r = Place(units);
    return m_dialog.GetTemplate() ? r : r.translated(4, 0);
}
