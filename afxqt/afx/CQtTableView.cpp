#include "afx/CQtTableView.h"

#include <QHeaderView>
#include <QMouseEvent>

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

void CQtTableView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && OnPress) OnPress(indexAt(e->position().toPoint()), 2);
}
