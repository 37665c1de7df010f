#include "afx/CQtCommandBarPeer.h"

#include <QMainWindow>
#include <QToolButton>

#include "afx/CCeCommandBar.h"
#include "afx/CFrameWnd.h"
#include "afx/CQtFrameWndPeer.h"
#include "afx/CQtWindowSystem.h"

namespace {
// The labels with the Alt letter that the frame gives each (the first letter of the first label
// that begins with it) marked as the desktop marks it: "&Tools". A label's own & shows as one.
std::vector<QString> WithAltLetters(const std::vector<QString>& labels) {
    std::vector<QString> marked;
    QString taken;
    for (const QString& label : labels) {
        QString text = QString(label).replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QChar first = label.isEmpty() ? QChar() : label.at(0).toLower();
        if (!label.isEmpty() && first.isLetterOrNumber() && !taken.contains(first)) {
            taken += first;
            text.prepend(QLatin1Char('&'));
        }
        marked.push_back(text);
    }
    return marked;
}
}  // namespace

CQtCommandBarPeer::CQtCommandBarPeer(CQtWindowSystem& system, CCeCommandBar& wnd) : CQtPeer(system, wnd), m_bar(wnd) {}

CQtCommandBarPeer::~CQtCommandBarPeer() = default;

QWidget* CQtCommandBarPeer::CreateWidget(QWidget* pParent) {
    // The frame's own bar stands in its main window's tool bar area; another (the document
    // list's) at the top of its window.
    QMainWindow* mainWindow = nullptr;
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_bar.GetParent()))
        if (auto* peer = dynamic_cast<CQtFrameWndPeer*>(frame->GetPeer())) mainWindow = peer->GetMainWindow();
    auto* bar = new QToolBar(mainWindow ? static_cast<QWidget*>(mainWindow) : pParent);
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (mainWindow) {
        // Left of the title bar's [ok].
        if (auto* title = mainWindow->findChild<QToolBar*>(QStringLiteral("TitleBar"))) mainWindow->insertToolBar(title, bar);
        else mainWindow->addToolBar(Qt::TopToolBarArea, bar);
    }
    return bar;
}

void CQtCommandBarPeer::Update() {
    auto* bar = static_cast<QToolBar*>(m_pWidget.data());
    const int count = m_bar.GetButtonCount();
    std::vector<QString> labels;
    for (int i = 0; i < count; ++i) labels.push_back(QString::fromStdU16String(m_bar.GetButtonLabel(i).Str()));
    if (labels != m_labels) {
        bar->clear();
        m_buttons.clear();
        const std::vector<QString> marked = WithAltLetters(labels);
        for (int i = 0; i < count; ++i) {
            auto* button = new QToolButton(bar);
            button->setText(marked[static_cast<size_t>(i)]);
            button->setObjectName(QStringLiteral("CommandButton%1").arg(i));
            button->setFocusPolicy(Qt::NoFocus);
            const CString tip = m_bar.GetToolTip(i);
            if (!tip.IsEmpty()) button->setToolTip(QString::fromStdU16String(tip.Str()));
            QObject::connect(button, &QToolButton::clicked, bar, [this, i] { m_system.PostClick(m_bar.GetButtonRect(i)); });
            bar->addWidget(button);
            m_buttons.emplace_back(button);
        }
        auto* spacer = new QWidget(bar);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        bar->addWidget(spacer);
        m_pHints = new QLabel(bar);
        m_pHints->setObjectName(QStringLiteral("KeyHints"));
        bar->addWidget(m_pHints);
        m_labels = labels;
    }
    const CString& message = m_bar.GetMessageText();
    const QString text = ShownLines((message.IsEmpty() ? m_bar.GetKeyHints() : message).View());
    if (m_pHints && m_pHints->text() != text) m_pHints->setText(text);
}

QRect CQtCommandBarPeer::GetButtonGlobalRect(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()) || !m_buttons[static_cast<size_t>(nIndex)]) return QRect();
    QToolButton* button = m_buttons[static_cast<size_t>(nIndex)];
    return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}
