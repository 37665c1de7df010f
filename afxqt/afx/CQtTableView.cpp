#include "afx/CQtTableView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

CQtTableView::CQtTableView(QWidget* pParent) : QTableView(pParent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setFocusPolicy(Qt::StrongFocus);
}

void CQtTableView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    if (e->button() == Qt::LeftButton && OnPress) OnPress(indexAt(e->position().toPoint()), 1);
}

// Qt sends the second press of a double click here and not to mousePressEvent, so OnPress gets 1
// and then 2.
void CQtTableView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && OnPress) OnPress(indexAt(e->position().toPoint()), 2);
}

int CQtTableView::RowsInView() const {
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

void CQtTableView::SetColumnWidths(std::vector<int> widths) {
    m_widths = std::move(widths);
    FitColumns();
}

bool CQtTableView::viewportEvent(QEvent* e) {
    if (e->type() != QEvent::Resize) return QTableView::viewportEvent(e);
    FitColumns();
    // The current row that showed at the old size shows at the new one; one scrolled away stays away.
    const QModelIndex current = currentIndex();
    const QRect before(QPoint(), static_cast<QResizeEvent*>(e)->oldSize());
    const bool shown = current.isValid() && visualRect(current).intersects(before);
    const bool handled = QTableView::viewportEvent(e);
    if (shown) scrollTo(current);
    return handled;
}

void CQtTableView::FitColumns() {
    int others = 0;
    for (size_t c = 1; c < m_widths.size(); ++c) others += m_widths[c];
    for (size_t c = 0; c < m_widths.size(); ++c) {
        // Widths 100, 60, 40 in a viewport of 300 make the first column 200; in one of 150 it
        // stays 100 and the table scrolls.
        const int width = c == 0 ? std::max(m_widths[c], viewport()->width() - others) : m_widths[c];
        if (columnWidth(static_cast<int>(c)) != width) setColumnWidth(static_cast<int>(c), width);
    }
}
