#include "afx/CQtDialogPeer.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>

#include "afx/AfxResources.h"
#include "afx/CDialog.h"
#include "afx/CQtWindowSystem.h"

CQtDialogPeer::CQtDialogPeer(CQtWindowSystem& system, CDialog& wnd) : CQtPeer(system, wnd), m_dialog(wnd) {}

QSize CQtDialogPeer::BaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

QRect CQtDialogPeer::DialogUnitsToPixels(int x, int y, int cx, int cy, const QSize& base) {
    const int bw = base.width(), bh = base.height();
    return QRect(x * bw / 4, y * bh / 8, cx * bw / 4, cy * bh / 8);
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
    QSize size;
    if (t) {
        size = DialogUnitsToPixels(0, 0, t->cx, t->cy, m_base).size();
    } else {
        const CRect& r = m_dialog.GetWindowRect();
        size = m_system.CellsToPixels(CRect(0, 0, r.Width() - 2, r.Height() - 2)).size() + QSize(16, 8);
    }
    box->setFixedSize(size);
    // The handheld's [ok] in the caption: a small OK in the box's top right corner.
    if (m_dialog.GetExStyle() & WS_EX_CAPTIONOKBTN) {
        auto* ok = new QPushButton(QStringLiteral("OK"), box);
        ok->setObjectName(QStringLiteral("CaptionOk"));
        ok->setFocusPolicy(Qt::NoFocus);
        ok->setAutoDefault(false);
        const QSize hint = ok->sizeHint();
        const int width = std::min(hint.width(), 48);
        ok->setGeometry(size.width() - width - 4, 4, width, hint.height());
        QObject::connect(ok, &QPushButton::clicked, box, [this] { m_system.PostClick(m_dialog.GetCaptionOkRect()); });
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
    const std::vector<CWnd*>& children = m_dialog.GetChildren();
    const auto at = static_cast<size_t>(std::find(children.begin(), children.end(), &child) - children.begin());
    if (const AFX_DLGTEMPLATE* t = m_dialog.GetTemplate(); t && at < t->items.size() && at < children.size()) {
        const AFX_DLGITEM& item = t->items[at];
        return DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, m_base);
    }
    // Inside the box's border: the cells from the one after its left edge and caption row.
    const CRect& mine = m_dialog.GetWindowRect();
    const CRect& r = child.GetWindowRect();
    const QRect cells = m_system.CellsToPixels(
        CRect(r.left - mine.left - 1, r.top - mine.top - 1, r.right - mine.left - 1, r.bottom - mine.top - 1));
    return cells.translated(8, 4);
}
