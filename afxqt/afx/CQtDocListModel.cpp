/*
 * Answers a view's questions about the document list one cell at a time, reading the list at each
 * call and keeping no copy of it. Titles and cells share one alignment rule, so a title stands
 * over its values. Refresh must run after the list changes, because only then is the new row count
 * handed to Reshape. The two sort getters give what a header needs to draw its arrow.
 */
#include "afx/CQtDocListModel.h"

#include <QApplication>
#include <QPalette>

#include "afx/CCeDocList.h"

namespace {
// The size stands right, as numbers do; the others are names.
Qt::Alignment ColumnAlignment(int nColumn) {
    return Qt::AlignVCenter | (nColumn == CCeDocList::sortSize ? Qt::AlignRight : Qt::AlignLeft);
}
}  // namespace

QVariant CQtDocListModel::data(const QModelIndex& index, int role) const {
    // The list may have shrunk since the last Refresh, so a row past its end gives an empty value
    // instead of a read out of range.
    if (!index.isValid() || index.row() >= m_list.GetFileCount() || index.column() >= CCeDocList::kColumnCount) return {};
    const bool selected = index.row() == m_list.GetSelectedIndex();
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdU16String(m_list.GetFileText(index.row(), index.column()).Str());
    case Qt::ToolTipRole: return QString::fromStdU16String(m_list.GetFilePath(index.row()).Str());
    case Qt::TextAlignmentRole: return QVariant::fromValue(ColumnAlignment(index.column()));
    case Qt::BackgroundRole:
        return selected ? QVariant(QApplication::palette().brush(QPalette::Highlight)) : QVariant();
    case Qt::ForegroundRole:
        return selected ? QVariant(QApplication::palette().brush(QPalette::HighlightedText)) : QVariant();
    default: return {};
    }
}

QVariant CQtDocListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= CCeDocList::kColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromStdU16String(CCeDocList::GetColumnTitle(section).Str());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(section));
    return {};
}

void CQtDocListModel::Refresh() { Reshape(m_list.GetFileCount(), CCeDocList::kColumnCount); }

// Works because the sort keys are numbered like the columns; a reordering of one needs the same in
// the other.
int CQtDocListModel::GetSortColumn() const { return static_cast<int>(m_list.GetSortKey()); }

Qt::SortOrder CQtDocListModel::GetSortOrder() const {
    // Names run from A up, dates and sizes from the newest and the largest down; reversed, the other way.
    const CCeDocList::SortKey key = m_list.GetSortKey();
    // The two tests combine as an exclusive or: by date and not reversed is true != false, so
    // descending; by date and reversed is true != true, so ascending; by name and reversed is
    // false != true, so descending.
    const bool descending = (key == CCeDocList::sortDate || key == CCeDocList::sortSize) != (m_list.IsSortReversed() != FALSE);
    return descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}
