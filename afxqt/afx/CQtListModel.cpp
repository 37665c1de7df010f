#include "afx/CQtListModel.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "afx/CListCtrl.h"
#include "afx/CQtPeer.h"

QVariant CQtListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_ctrl.GetItemCount() || index.column() >= m_ctrl.GetColumnCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        return CQtPeer::ShownText(m_ctrl.GetItemTextView(index.row(), index.column()));
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(ColumnAlignment(index.column()));
    case Qt::BackgroundRole:
        if (m_ctrl.GetItemState(index.row(), LVIS_SELECTED)) return QApplication::palette().brush(QPalette::Highlight);
        return {};
    case Qt::FontRole:
        if (m_ctrl.GetItemState(index.row(), LVIS_EMPHASIZED)) {
            QFont bold = QApplication::font();
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (m_ctrl.GetItemState(index.row(), LVIS_SELECTED)) return QApplication::palette().brush(QPalette::HighlightedText);
        return {};
    default:
        return {};
    }
}

QVariant CQtListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_ctrl.GetColumnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdU16String(m_ctrl.GetColumnTitle(section).Str());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(section));
    return {};
}

Qt::Alignment CQtListModel::ColumnAlignment(int nColumn) const {
    switch (m_ctrl.GetColumnFormat(nColumn)) {
    case LVCFMT_RIGHT: return Qt::AlignVCenter | Qt::AlignRight;
    case LVCFMT_CENTER: return Qt::AlignVCenter | Qt::AlignHCenter;
    default: return Qt::AlignVCenter | Qt::AlignLeft;
    }
}

void CQtListModel::Refresh() { Reshape(m_ctrl.GetItemCount(), m_ctrl.GetColumnCount()); }
