// The document list's rows as a Qt table model: name, folder, date and size of each file as the
// list shows it (filtered and sorted), the list's selected row highlighted.
#pragma once

#include "afx/CQtTableModel.h"

class CCeDocList;

class CQtDocListModel : public CQtTableModel {
public:
    explicit CQtDocListModel(const CCeDocList& list) : m_list(list) {}

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // After the list changed.
    void Refresh();
    // The column that the list is sorted by, and which way its values run there.
    int GetSortColumn() const;
    Qt::SortOrder GetSortOrder() const;

private:
    const CCeDocList& m_list;
};
