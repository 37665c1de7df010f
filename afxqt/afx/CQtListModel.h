// The rows of a report list control as a Qt table model: it reads the control's cells as they are
// asked for, so that a view over a million rows holds nothing of its own per row.
#pragma once

#include <QAbstractTableModel>

class CListCtrl;

class CQtListModel : public QAbstractTableModel {
public:
    explicit CQtListModel(const CListCtrl& ctrl) : m_ctrl(ctrl) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // After the control changed: a new shape is a reset, the same shape a change of the cells.
    void Refresh();

private:
    const CListCtrl& m_ctrl;
    int m_nRows = 0;
    int m_nColumns = 0;
};
