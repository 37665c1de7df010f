// A table view whose presses go to its window: the window chooses the rows, the view shows them.
// A press or a double click of the left button calls OnPress with the cell under it (invalid
// below the last row) and the number of clicks.
#pragma once

#include <QTableView>
#include <functional>

class CQtTableView : public QTableView {
public:
    explicit CQtTableView(QWidget* pParent);

    std::function<void(const QModelIndex&, int)> OnPress;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
};
