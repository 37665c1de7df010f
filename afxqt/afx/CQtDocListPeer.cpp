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
    m_pModel = new CQtDocListModel(m_list);
    m_pModel->setParent(box);
    box->setObjectName(QStringLiteral("DocList"));
    box->setFocusPolicy(Qt::StrongFocus);
    m_pLayout = new QVBoxLayout(box);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);

    m_pView = new CQtTableView(box);
    m_pView->setObjectName(QStringLiteral("DocListFiles"));
    m_pView->setModel(m_pModel);
    m_pView->OnPress = [this](const QModelIndex& index, int nClicks) { OnPress(index, nClicks); };
    QHeaderView* header = m_pView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    CCeDocList& list = m_list;
    QObject::connect(header, &QHeaderView::sectionClicked, box, [this, &list](int section) {
        if (section < 0 || section >= CCeDocList::kColumnCount) return;
        m_system.PostAction(list, [&list, section] { list.SortBy(static_cast<CCeDocList::SortKey>(section)); });
    });
    m_pLayout->addWidget(m_pView, 1);

    m_pNote = new QLabel(box);
    m_pNote->setObjectName(QStringLiteral("DocListNote"));
    m_pNote->setTextFormat(Qt::PlainText);
    m_pNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pNote->setWordWrap(true);
    m_pNote->setMargin(12);
    m_pNote->setAutoFillBackground(true);
    m_pNote->setBackgroundRole(QPalette::Base);
    m_pLayout->addWidget(m_pNote, 1);

    m_pStatus = new QLabel(box);
    m_pStatus->setObjectName(QStringLiteral("DocListStatus"));
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setWordWrap(true);
    m_pStatus->setMargin(4);
    m_pStatus->setFrameShape(QFrame::StyledPanel);
    m_pLayout->addWidget(m_pStatus);
    return box;
}

CListCtrl* CQtDocListPeer::GetRows() const {
    for (CWnd* child : m_list.GetChildren())
        if (auto* rows = dynamic_cast<CListCtrl*>(child)) return rows;
    return nullptr;
}

bool CQtDocListPeer::ShowsChild(const CWnd& child) const { return dynamic_cast<const CListCtrl*>(&child) != nullptr; }

QRect CQtDocListPeer::PlaceChild(const CWnd&) const {
    // The command bar's tool bar heads the layout, which places it; nothing else is placed by cells.
    if (m_pLayout && m_pWidget)
        for (QToolBar* bar : m_pWidget->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (m_pLayout->indexOf(bar) < 0) m_pLayout->insertWidget(0, bar);
    return QRect();
}

void CQtDocListPeer::OnPress(const QModelIndex& index, int nClicks) {
    if (CListCtrl* rows = GetRows()) CQtListCtrlPeer::PostPress(m_system, *rows, index.isValid() ? index.row() : -1, nClicks);
}

// The date and the size as wide as their values, the folder a little wider than its title, and
// the name the rest of the width, but never less than a few letters.
void CQtDocListPeer::FitColumns() {
    const int width = m_pView->viewport()->width();
    if (width == m_nFittedWidth) return;
    m_nFittedWidth = width;
    const QFontMetrics metrics(m_pView->font());
    const int pad = 2 * metrics.averageCharWidth() + 8;
    const int folder = metrics.horizontalAdvance(QStringLiteral("Folder")) * 2 + pad;
    const int date = metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + pad;
    const int size = metrics.horizontalAdvance(QStringLiteral("0000 KB")) + pad;
    const int name = std::max(metrics.averageCharWidth() * 16, width - folder - date - size);
    const int widths[CCeDocList::kColumnCount] = {name, folder, date, size};
    for (int c = 0; c < CCeDocList::kColumnCount; ++c) m_pView->setColumnWidth(c, widths[c]);
}

void CQtDocListPeer::Update() {
    m_pModel->Refresh();
    QHeaderView* header = m_pView->horizontalHeader();
    if (header->sortIndicatorSection() != m_pModel->GetSortColumn() || header->sortIndicatorOrder() != m_pModel->GetSortOrder())
        header->setSortIndicator(m_pModel->GetSortColumn(), m_pModel->GetSortOrder());
    const std::vector<CString> note = m_list.GetNoteLines();
    const bool rows = note.empty();
    if (m_pView->isHidden() == rows) m_pView->setVisible(rows);
    m_pWidget->setFocusProxy(rows ? m_pView.data() : nullptr);
    if (rows) {
        FitColumns();
        if (CListCtrl* list = GetRows()) list->SetRowsInView(m_pView->RowsInView());
        const int selected = m_list.GetSelectedIndex();
        if (selected >= 0 && m_pView->currentIndex().row() != selected) {
            const QModelIndex index = m_pModel->index(selected, 0);
            m_pView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_pView->scrollTo(index);
        }
    }
    QStringList lines;
    for (const CString& line : note) lines << QString::fromStdU16String(line.Str());
    const QString text = lines.join(QLatin1Char('\n'));
    if (m_pNote->text() != text) m_pNote->setText(text);
    if (m_pNote->isHidden() == !rows) m_pNote->setVisible(!rows);
    const QString status = QString::fromStdU16String(m_list.GetStatusText().Str());
    if (m_pStatus->text() != status) m_pStatus->setText(status);
    const bool statusShown = m_list.HasStatusLine() != FALSE;
    if (m_pStatus->isHidden() == statusShown) m_pStatus->setVisible(statusShown);
}
