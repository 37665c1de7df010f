// The report list control on the desktop: a table view with column headers over the control's
// rows (a model that reads them), the selected rows highlighted and the focused row current.
#pragma once

#include <QLabel>
#include <QTableView>
#include <memory>

#include "afx/CQtPeer.h"

class CListCtrl;
class CQtListModel;

class CQtListCtrlPeer : public CQtPeer {
public:
    CQtListCtrlPeer(CQtWindowSystem& system, CListCtrl& wnd);
    ~CQtListCtrlPeer() override;
    // A press on row nItem (-1: below the rows) of a view that shows the control: the control's
    // click on the row, with Shift held the rows between.
    static void PostPress(CQtWindowSystem& system, CListCtrl& ctrl, int nItem, int nClicks);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    // The pixels the widest text of the column takes in the view, with the cell's margins.
    int TextWidth(int nCol, const QWidget& view) const;

    CListCtrl& m_ctrl;
    std::unique_ptr<CQtListModel> m_pModel;
    QPointer<QLabel> m_pEmpty;
    int m_nShownFocus = -2;
    std::vector<int> m_declared;  // the control's widths, as last seen
    std::vector<int> m_widths;    // those the view was given
    unsigned m_nFittedChanges = 0;  // the control's change count when the columns last fitted their texts
};
