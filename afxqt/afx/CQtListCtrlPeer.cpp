#include "afx/CQtListCtrlPeer.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

#include "afx/CListCtrl.h"
#include "afx/CQtListModel.h"
#include "afx/CQtWindowSystem.h"

namespace {
// A table view whose presses go to the control: the control chooses the rows, the view shows them.
class CTableView : public QTableView {
public:
    std::function<void(const QModelIndex&, int)> onPress;

    // The control's widths; the first column, the names, widens to take the room the others leave.
    void SetColumnWidths(std::vector<int> widths) {
        m_widths = std::move(widths);
        FitColumns();
    }

protected:
    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::Resize) FitColumns();
        return QTableView::viewportEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        if (e->button() == Qt::LeftButton && onPress) onPress(indexAt(e->position().toPoint()), 1);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onPress) onPress(indexAt(e->position().toPoint()), 2);
    }
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    void FitColumns() {
        int others = 0;
        for (size_t c = 1; c < m_widths.size(); ++c) others += m_widths[c];
        for (size_t c = 0; c < m_widths.size(); ++c) {
            const int width = c == 0 ? std::max(m_widths[c], viewport()->width() - others) : m_widths[c];
            if (columnWidth(static_cast<int>(c)) != width) setColumnWidth(static_cast<int>(c), width);
        }
    }

    std::vector<int> m_widths;
};
}  // namespace

CQtListCtrlPeer::CQtListCtrlPeer(CQtWindowSystem& system, CListCtrl& wnd) : CQtPeer(system, wnd), m_ctrl(wnd) {}

CQtListCtrlPeer::~CQtListCtrlPeer() {
    // The view goes before the model it shows.
    delete m_pWidget.data();
}

QWidget* CQtListCtrlPeer::CreateWidget(QWidget* pParent) {
    m_pModel = std::make_unique<CQtListModel>(m_ctrl);
    auto* view = new CTableView;
    view->setParent(pParent);
    view->setObjectName(QStringLiteral("ListCtrl"));
    view->setModel(m_pModel.get());
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionsClickable(false);
    view->setFocusPolicy(Qt::StrongFocus);
    view->onPress = [this](const QModelIndex& index, int nClicks) { OnPress(index, nClicks); };
    m_pEmpty = new QLabel(view->viewport());
    m_pEmpty->setObjectName(QStringLiteral("EmptyText"));
    m_pEmpty->setAlignment(Qt::AlignCenter);
    m_pEmpty->setWordWrap(true);
    m_pEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

void CQtListCtrlPeer::OnPress(const QModelIndex& index, int nClicks) {
    if (!index.isValid()) return;
    const int item = index.row();
    const UINT mods = (QApplication::keyboardModifiers() & Qt::ShiftModifier) ? MOD_SHIFT : 0;
    CListCtrl& ctrl = m_ctrl;
    // The control takes the press as on its own rows: bring the row to its first visible line.
    m_system.PostAction(ctrl, [&ctrl, item, nClicks, mods] {
        if (item >= ctrl.GetItemCount()) return;
        ctrl.EnsureVisible(item, FALSE);
        const CRect& r = ctrl.GetWindowRect();
        CEvent e = CEvent::Mouse(r.top + 1 + item - ctrl.GetTopIndex(), r.left);
        e.nClicks = nClicks;
        e.nMods = mods;
        ctrl.OnMouse(e);
    });
}

void CQtListCtrlPeer::Update() {
    auto* view = static_cast<CTableView*>(m_pWidget.data());
    m_pModel->Refresh();
    std::vector<int> widths;
    for (int c = 0; c < m_ctrl.GetColumnCount(); ++c) widths.push_back(m_ctrl.GetColumnWidth(c));
    if (widths != m_widths) {
        view->SetColumnWidths(widths);
        m_widths = widths;
    }
    const int focus = m_ctrl.GetFocusItem();
    if (focus != m_nShownFocus) {
        m_nShownFocus = focus;
        if (focus >= 0 && focus < m_ctrl.GetItemCount()) {
            const QModelIndex index = m_pModel->index(focus, 0);
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            view->scrollTo(index);
        }
    }
    const QString empty = m_ctrl.GetItemCount() == 0 ? QString::fromStdU16String(m_ctrl.GetEmptyText().Str()) : QString();
    if (m_pEmpty->text() != empty) m_pEmpty->setText(empty);
    m_pEmpty->setGeometry(view->viewport()->rect().adjusted(8, 8, -8, -8));
    m_pEmpty->setVisible(!empty.isEmpty());
}
