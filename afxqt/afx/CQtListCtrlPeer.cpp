#include "afx/CQtListCtrlPeer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

#include "afx/CListCtrl.h"
#include "afx/CQtListModel.h"
#include "afx/CQtTableView.h"
#include "afx/CQtWindowSystem.h"

CQtListCtrlPeer::CQtListCtrlPeer(CQtWindowSystem& system, CListCtrl& wnd) : CQtPeer(system, wnd), m_ctrl(wnd) {}

// Members are destroyed before the base class's part, so without the explicit delete the model
// would go while the view still pointed to it.
CQtListCtrlPeer::~CQtListCtrlPeer() {
    // The view goes before the model it shows.
    delete m_pWidget.data();
}

QWidget* CQtListCtrlPeer::CreateWidget(QWidget* pParent) {
    m_pModel = std::make_unique<CQtListModel>(m_ctrl);
    auto* view = new CQtTableView(pParent);
    view->setObjectName(QStringLiteral("ListCtrl"));
    view->setModel(m_pModel.get());
    view->OnPress = [this](const QModelIndex& index, int nClicks) { PostPress(m_system, m_ctrl, index.isValid() ? index.row() : -1, nClicks); };
    auto* empty = new QLabel(view->viewport());
    empty->setObjectName(QStringLiteral("EmptyText"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pEmpty = empty;
    return view;
}

void CQtListCtrlPeer::PostPress(CQtWindowSystem& system, CListCtrl& ctrl, int nItem, int nClicks) {
    const UINT mods = (QApplication::keyboardModifiers() & Qt::ShiftModifier) ? MOD_SHIFT : 0;
    system.PostAction(ctrl, [&ctrl, nItem, nClicks, mods] { ctrl.ClickItem(nItem, nClicks, mods); });
}

int CQtListCtrlPeer::TextWidth(int nCol, const QWidget& view) const {
    // The longest texts are the widest (the column holds amounts): only those are measured.
    const int rows = m_ctrl.GetItemCount();
    size_t longest = 0;
    for (int r = 0; r < rows; ++r) longest = std::max(longest, m_ctrl.GetItemTextView(r, nCol).size());
    if (longest == 0) return 0;
    QFont bold = view.font();
    bold.setBold(true);
    const QFontMetrics plain(view.font()), strong(bold);
    int width = 0, measured = 0;
    for (int r = 0; r < rows && measured < 32; ++r) {
        const std::u16string_view text = m_ctrl.GetItemTextView(r, nCol);
        if (text.size() != longest) continue;
        const QFontMetrics& metrics = m_ctrl.GetItemState(r, LVIS_EMPHASIZED) ? strong : plain;
        width = std::max(width, metrics.horizontalAdvance(ShownText(text)));
        ++measured;
    }
    // The cell's margins, as the view's item delegate adds them.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return width + 2 * margin + 4;
}

void CQtListCtrlPeer::Update() {
    auto* view = static_cast<CQtTableView*>(m_pWidget.data());
    m_pModel->Refresh();
    // The columns after the first are as wide as their widest text, when that is wider than the
    // width the control gives them; measured again only when the rows have changed.
    std::vector<int> widths;
    for (int c = 0; c < m_ctrl.GetColumnCount(); ++c) widths.push_back(m_ctrl.GetColumnWidth(c));
    if (widths != m_declared || m_ctrl.GetChangeCount() != m_nFittedChanges) {
        m_declared = widths;
        m_nFittedChanges = m_ctrl.GetChangeCount();
        for (size_t c = 1; c < widths.size(); ++c) widths[c] = std::max(widths[c], TextWidth(static_cast<int>(c), *view));
        if (widths != m_widths) {
            view->SetColumnWidths(widths);
            m_widths = widths;
        }
    }
    m_ctrl.SetRowsInView(view->RowsInView());
    const int focus = m_ctrl.GetFocusItem();
    if (focus != m_nShownFocus) {
        m_nShownFocus = focus;
        if (focus >= 0 && focus < m_ctrl.GetItemCount()) {
            const QModelIndex index = m_pModel->index(focus, 0);
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            view->scrollTo(index);
        }
    }
    QLabel* emptyLabel = m_pEmpty;
    if (!emptyLabel) return;
    const QString empty = m_ctrl.GetItemCount() == 0 ? QString::fromStdU16String(m_ctrl.GetEmptyText().Str()) : QString();
    if (emptyLabel->text() != empty) emptyLabel->setText(empty);
    emptyLabel->setGeometry(view->viewport()->rect().adjusted(8, 8, -8, -8));
    emptyLabel->setVisible(!empty.isEmpty());
}
