/*
 * Reports a flat table to the views: a valid parent has no rows or columns, as cells have no
 * children.
 */
#include "afx/CQtTableModel.h"

int CQtTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nRows; }

int CQtTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nColumns; }

void CQtTableModel::Reshape(int nRows, int nColumns) {
    if (nRows != m_nRows || nColumns != m_nColumns) {
        beginResetModel();
        m_nRows = nRows;
        m_nColumns = nColumns;
        endResetModel();
        if (nColumns != 0) emit headerDataChanged(Qt::Horizontal, 0, nColumns - 1);
        return;
    }
    // An empty table has no cell to name as changed.
    if (nRows > 0 && nColumns > 0) emit dataChanged(index(0, 0), index(nRows - 1, nColumns - 1));
}
