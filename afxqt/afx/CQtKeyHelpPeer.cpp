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
// Caps the box's height in lines; longer help scrolls.
constexpr int kMaxLinesShown = 28;
}

CQtKeyHelpPeer::CQtKeyHelpPeer(CQtWindowSystem& system, CKeyHelpWnd& wnd) : CQtPeer(system, wnd), m_help(wnd) {}

QWidget* CQtKeyHelpPeer::CreateWidget(QWidget* pParent) {
    auto* box = new QDialog(pParent);
    box->setWindowFlags(CQtDialogPeer::DialogFlags());
    box->setObjectName(QStringLiteral("KeyHelp"));
    box->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(box);
    auto* title = new QLabel(box);
    title->setObjectName(QStringLiteral("KeyHelpScreen"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* lines = new QPlainTextEdit(box);
    lines->setObjectName(QStringLiteral("KeyHelpLines"));
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setFocusPolicy(Qt::NoFocus);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(lines, 1);
    auto* foot = new QLabel(box);
    foot->setObjectName(QStringLiteral("KeyHelpFoot"));
    layout->addWidget(foot);
    m_pTitle = title;
    m_pLines = lines;
    m_pFoot = foot;
    return box;
}

BOOL CQtKeyHelpPeer::PlaceWindow(CRect& rect) {
    rect = CRect(0, 0, CKeyHelpWnd::kWidestLine, kMaxLinesShown + 3);
    return TRUE;
}

void CQtKeyHelpPeer::Update() {
    QWidget* box = m_pWidget;
    QLabel* titleLabel = m_pTitle;
    QPlainTextEdit* linesEdit = m_pLines;
    QLabel* foot = m_pFoot;
    if (!box || !titleLabel || !linesEdit || !foot) return;
    const QString title = QStringLiteral("Keys: ") + QString::fromStdU16String(m_help.GetScreenName().Str());
    if (box->windowTitle() != title) {
        box->setWindowTitle(title);
        titleLabel->setText(QString::fromStdU16String(m_help.GetScreenName().Str()));
    }
    const std::vector<CString>& lines = m_help.GetLines();
    if (lines != m_shownLines) {
        QStringList text;
        int widest = 0;
        const QFontMetrics metrics(linesEdit->font());
        for (const CString& line : lines) {
            text << QString::fromStdU16String(line.Str());
            widest = std::max(widest, metrics.horizontalAdvance(text.back()));
        }
        linesEdit->setPlainText(text.join(QLatin1Char('\n')));
        m_shownLines = lines;
        m_nShownTop = -1;
        // As wide as the widest line and as high as the lines, up to a screenful.
        const int shown = std::clamp(static_cast<int>(lines.size()), 4, kMaxLinesShown);
        const QSize area(widest + linesEdit->verticalScrollBar()->sizeHint().width() + 24, shown * metrics.lineSpacing() + 16);
        linesEdit->setMinimumSize(area);
        m_help.SetLinesInView(shown);
        foot->setText(static_cast<int>(lines.size()) > shown ? QStringLiteral("Up, Down, PgUp, PgDn scroll  Esc close")
                                                             : QStringLiteral("Esc close"));
        box->adjustSize();
        if (QWidget* owner = box->parentWidget()) {
            const QPoint at = owner->geometry().center() - QPoint(box->width() / 2, box->height() / 2);
            box->move(std::max(0, at.x()), std::max(0, at.y()));
        }
    }
    if (m_help.GetTopLine() != m_nShownTop) {
        m_nShownTop = m_help.GetTopLine();
        linesEdit->verticalScrollBar()->setValue(m_nShownTop);
    }
}
