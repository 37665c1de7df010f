// A table view whose presses go to its window: the window chooses the rows, the view shows them.
// A press or a double click of the left button calls OnPress with the cell under it (invalid
// below the last row) and the number of clicks. The current row that shows stays in view when
// the view changes size.
#pragma once

#include <QTableView>
#include <functional>
#include <vector>

class CQtTableView : public QTableView {
public:
    explicit CQtTableView(QWidget* pParent);

    std::function<void(const QModelIndex&, int)> OnPress;

    // The rows that show whole: the page of PageUp and PageDown.
    int RowsInView() const;
    // The columns' widths; the first column, the names, widens to take the room the others leave.
    void SetColumnWidths(std::vector<int> widths);

protected:
    bool viewportEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    void FitColumns();

    std::vector<int> m_widths;
};
