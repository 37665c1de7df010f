/*
 * Reports left presses through OnPress and leaves selection, editing and Tab to the window layer.
 * The widths asked for are kept in m_widths, so that FitColumns can work them out afresh at each
 * resize of the viewport.
 */
#include "afx/CQtTableView.h"

#include <QHeaderView>
#include <QMouseEvent>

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

void CQtTableView::SetColumnWidths(std::vector<int> widths) {
    m_widths = std::move(widths);
    FitColumns();
}

bool CQtTableView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Resize) FitColumns();
    return QTableView::viewportEvent(e);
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
