// A Qt table model over rows that a window holds: it keeps only the shape it last told the views,
// and reads the cells from the window as they are asked for.
#pragma once

#include <QAbstractTableModel>

class CQtTableModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

protected:
    // After the window changed: a new shape is a reset, the same shape a change of the cells.
    void Reshape(int nRows, int nColumns);

private:
    int m_nRows = 0;
    int m_nColumns = 0;
};
