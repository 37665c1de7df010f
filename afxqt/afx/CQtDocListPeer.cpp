#include "afx/CQtDocListPeer.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QToolBar>

#include <algorithm>

#include "afx/CCeDocList.h"
#include "afx/CListCtrl.h"
#include "afx/CQtDocListModel.h"
#include "afx/CQtListCtrlPeer.h"
#include "afx/CQtTableView.h"
#include "afx/CQtWindowSystem.h"

CQtDocListPeer::CQtDocListPeer(CQtWindowSystem& system, CCeDocList& wnd) : CQtPeer(system, wnd), m_list(wnd) {}

QWidget* CQtDocListPeer::CreateWidget(QWidget* pParent) {
    auto* box = new QWidget(pParent);
    // The box holds the model, so that it goes after the view that shows it.
    auto* model = new CQtDocListModel(m_list);
    model->setParent(box);
    box->setObjectName(QStringLiteral("DocList"));
    box->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* view = new CQtTableView(box);
    view->setObjectName(QStringLiteral("DocListFiles"));
    view->setModel(model);
    view->OnPress = [this](const QModelIndex& index, int nClicks) { OnPress(index, nClicks); };
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    CCeDocList& list = m_list;
    QObject::connect(header, &QHeaderView::sectionClicked, box, [this, &list](int section) {
        if (section < 0 || section >= CCeDocList::kColumnCount) return;
        m_system.PostAction(list, [&list, section] { list.SortBy(static_cast<CCeDocList::SortKey>(section)); });
    });
    layout->addWidget(view, 1);

    auto* note = new QLabel(box);
    note->setObjectName(QStringLiteral("DocListNote"));
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setWordWrap(true);
    note->setMargin(12);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::Base);
    layout->addWidget(note, 1);

    auto* status = new QLabel(box);
    status->setObjectName(QStringLiteral("DocListStatus"));
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    status->setMargin(4);
    status->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(status);

    m_pModel = model;
    m_pLayout = layout;
    m_pView = view;
    m_pNote = note;
    m_pStatus = status;
    return box;
}

// Looked up at each press rather than kept; the result is null while the list has no such child,
// and OnPress then drops the press.
CListCtrl* CQtDocListPeer::GetRows() const {
    for (CWnd* child : m_list.GetChildren())
        if (auto* rows = dynamic_cast<CListCtrl*>(child)) return rows;
    return nullptr;
}

bool CQtDocListPeer::ShowsChild(const CWnd& child) const { return dynamic_cast<const CListCtrl*>(&child) != nullptr; }

QRect CQtDocListPeer::PlaceChild(const CWnd&) const {
    // The command bar's tool bar heads the layout, which places it; nothing else is placed by cells.
    QVBoxLayout* layout = m_pLayout;
    const QWidget* box = m_pWidget;
    if (layout && box)
        for (QToolBar* bar : box->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (layout->indexOf(bar) < 0) layout->insertWidget(0, bar);
    return QRect();
}

void CQtDocListPeer::OnPress(const QModelIndex& index, int nClicks) {
    if (CListCtrl* rows = GetRows()) CQtListCtrlPeer::PostPress(m_system, *rows, index.isValid() ? index.row() : -1, nClicks);
}

// The date and the size as wide as their values, the folder a little wider than its title, and
// the name the rest of the width, but never less than a few letters.
void CQtDocListPeer::FitColumns(CQtTableView& view) {
    const int width = view.viewport()->width();
    if (width == m_nFittedWidth) return;
    m_nFittedWidth = width;
    const QFontMetrics metrics(view.font());
    const int pad = 2 * metrics.averageCharWidth() + 8;
    const int folder = metrics.horizontalAdvance(QStringLiteral("Folder")) * 2 + pad;
    const int date = metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + pad;
    const int size = metrics.horizontalAdvance(QStringLiteral("0000 KB")) + pad;
    const int name = std::max(metrics.averageCharWidth() * 16, width - folder - date - size);
    const int widths[CCeDocList::kColumnCount] = {name, folder, date, size};
    for (int c = 0; c < CCeDocList::kColumnCount; ++c) view.setColumnWidth(c, widths[c]);
}

void CQtDocListPeer::Update() {
    QWidget* box = m_pWidget;
    CQtDocListModel* model = m_pModel;
    CQtTableView* view = m_pView;
    QLabel* noteLabel = m_pNote;
    QLabel* statusLabel = m_pStatus;
    if (!box || !model || !view || !noteLabel || !statusLabel) return;
    model->Refresh();
    QHeaderView* header = view->horizontalHeader();
    if (header->sortIndicatorSection() != model->GetSortColumn() || header->sortIndicatorOrder() != model->GetSortOrder())
        header->setSortIndicator(model->GetSortColumn(), model->GetSortOrder());
    const std::vector<CString> note = m_list.GetNoteLines();
    const bool rows = note.empty();
    if (view->isHidden() == rows) view->setVisible(rows);
    box->setFocusProxy(rows ? view : nullptr);
    if (rows) {
        FitColumns(*view);
        if (CListCtrl* list = GetRows()) list->SetRowsInView(view->RowsInView());
        const int selected = m_list.GetSelectedIndex();
        if (selected >= 0 && view->currentIndex().row() != selected) {
            const QModelIndex index = model->index(selected, 0);
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            view->scrollTo(index);
        }
    }
    QStringList lines;
    for (const CString& line : note) lines << QString::fromStdU16String(line.Str());
    const QString text = lines.join(QLatin1Char('\n'));
    if (noteLabel->text() != text) noteLabel->setText(text);
    if (noteLabel->isHidden() == !rows) noteLabel->setVisible(!rows);
    const QString status = QString::fromStdU16String(m_list.GetStatusText().Str());
    if (statusLabel->text() != status) statusLabel->setText(status);
    const bool statusShown = m_list.HasStatusLine() != FALSE;
    if (statusLabel->isHidden() == statusShown) statusLabel->setVisible(statusShown);
}
