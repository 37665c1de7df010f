// The rows of a report list control as a Qt table model: it reads the control's cells as they are
// asked for, so that a view over a million rows holds nothing of its own per row.
#pragma once

#include "afx/CQtTableModel.h"

class CListCtrl;

class CQtListModel : public CQtTableModel {
public:
    explicit CQtListModel(const CListCtrl& ctrl) : m_ctrl(ctrl) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // After the control changed.
    void Refresh();

private:
    // As the column was inserted (LVCOLUMN::fmt).
    Qt::Alignment ColumnAlignment(int nColumn) const;

    const CListCtrl& m_ctrl;
};
