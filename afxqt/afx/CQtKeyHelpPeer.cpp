#include "afx/CQtKeyHelpPeer.h"

#include <QDialog>
#include <QFontDatabase>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "afx/CKeyHelpWnd.h"
#include "afx/CQtDialogPeer.h"
#include "afx/CQtWindowSystem.h"

namespace {
constexpr int kMaxLinesShown = 28;
}

CQtKeyHelpPeer::CQtKeyHelpPeer(CQtWindowSystem& system, CKeyHelpWnd& wnd) : CQtPeer(system, wnd), m_help(wnd) {}

QWidget* CQtKeyHelpPeer::CreateWidget(QWidget* pParent) {
    auto* box = new QDialog(pParent);
    box->setWindowFlags(CQtDialogPeer::DialogFlags());
    box->setObjectName(QStringLiteral("KeyHelp"));
    box->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(box);
    m_pTitle = new QLabel(box);
    m_pTitle->setObjectName(QStringLiteral("KeyHelpScreen"));
    m_pTitle->setTextFormat(Qt::PlainText);
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);
    layout->addWidget(m_pTitle);
    m_pLines = new QPlainTextEdit(box);
    m_pLines->setObjectName(QStringLiteral("KeyHelpLines"));
    m_pLines->setReadOnly(true);
    m_pLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pLines->setFocusPolicy(Qt::NoFocus);
    m_pLines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_pLines, 1);
    m_pFoot = new QLabel(box);
    m_pFoot->setObjectName(QStringLiteral("KeyHelpFoot"));
    layout->addWidget(m_pFoot);
    return box;
}

BOOL CQtKeyHelpPeer::PlaceWindow(CRect& rect) {
    rect = CRect(0, 0, CKeyHelpWnd::kWidestLine, kMaxLinesShown + 3);
    return TRUE;
}

void CQtKeyHelpPeer::Update() {
    const QString title = QStringLiteral("Keys: ") + QString::fromStdU16String(m_help.GetScreenName().Str());
    if (m_pWidget->windowTitle() != title) {
        m_pWidget->setWindowTitle(title);
        m_pTitle->setText(QString::fromStdU16String(m_help.GetScreenName().Str()));
    }
    const std::vector<CString>& lines = m_help.GetLines();
    if (lines != m_shownLines) {
        QStringList text;
        int widest = 0;
        const QFontMetrics metrics(m_pLines->font());
        for (const CString& line : lines) {
            text << QString::fromStdU16String(line.Str());
            widest = std::max(widest, metrics.horizontalAdvance(text.back()));
        }
        m_pLines->setPlainText(text.join(QLatin1Char('\n')));
        m_shownLines = lines;
        m_nShownTop = -1;
        // As wide as the widest line and as high as the lines, up to a screenful.
        const int shown = std::clamp(static_cast<int>(lines.size()), 4, kMaxLinesShown);
        const QSize area(widest + m_pLines->verticalScrollBar()->sizeHint().width() + 24, shown * metrics.lineSpacing() + 16);
        m_pLines->setMinimumSize(area);
        m_help.SetLinesInView(shown);
        m_pFoot->setText(static_cast<int>(lines.size()) > shown ? QStringLiteral("Up, Down, PgUp, PgDn scroll  Esc close")
                                                                : QStringLiteral("Esc close"));
        m_pWidget->adjustSize();
        if (QWidget* owner = m_pWidget->parentWidget()) {
            const QPoint at = owner->geometry().center() - QPoint(m_pWidget->width() / 2, m_pWidget->height() / 2);
            m_pWidget->move(std::max(0, at.x()), std::max(0, at.y()));
        }
    }
    if (m_help.GetTopLine() != m_nShownTop) {
        m_nShownTop = m_help.GetTopLine();
        m_pLines->verticalScrollBar()->setValue(m_nShownTop);
    }
}
