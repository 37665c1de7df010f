// The document list on the desktop: its command bar at the top, a table of the files (name,
// folder, date, size) over a model that reads the list, the header's sections sorting by their
// column, and below the table the filter's line. While there is no row, a note stands in the
// table's place: how far a read has come, that no name holds the filter, or how to start.
#pragma once

#include <QLabel>
#include <QVBoxLayout>

#include "afx/CQtDocListModel.h"
#include "afx/CQtPeer.h"

class CCeDocList;
class CListCtrl;
class CQtTableView;

class CQtDocListPeer : public CQtPeer {
public:
    CQtDocListPeer(CQtWindowSystem& system, CCeDocList& wnd);

    QRect PlaceChild(const CWnd& child) const override;
    bool ShowsChild(const CWnd& child) const override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    // The list's own list control: it takes the presses on the rows, as on the terminal.
    CListCtrl* GetRows() const;
    void OnPress(const QModelIndex& index, int nClicks);
    void FitColumns(CQtTableView& view);

    CCeDocList& m_list;
    QPointer<CQtDocListModel> m_pModel;
    QPointer<QVBoxLayout> m_pLayout;
    QPointer<CQtTableView> m_pView;
    QPointer<QLabel> m_pNote;
    QPointer<QLabel> m_pStatus;
    int m_nFittedWidth = -1;
};
