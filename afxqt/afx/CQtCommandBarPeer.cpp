#include "afx/CQtCommandBarPeer.h"

#include <QApplication>
#include <QMainWindow>
#include <QStyle>
#include <QToolButton>

#include "afx/CCeCommandBar.h"
#include "afx/CFrameWnd.h"
#include "afx/CQtFrameWndPeer.h"
#include "afx/CQtWindowSystem.h"

CQtCommandBarPeer::CQtCommandBarPeer(CQtWindowSystem& system, CCeCommandBar& wnd) : CQtPeer(system, wnd), m_bar(wnd) {}

CQtCommandBarPeer::~CQtCommandBarPeer() = default;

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

QIcon CQtCommandBarPeer::HintIcon(const QString& name) {
    struct StyleIcon {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static constexpr StyleIcon kIcons[] = {
        {"list-add", QStyle::SP_FileDialogNewFolder},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"edit-delete", QStyle::SP_TrashIcon},
        {"open-menu", QStyle::SP_FileDialogListView},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"help-contents", QStyle::SP_DialogHelpButton},
        {"application-exit", QStyle::SP_DialogCloseButton},
        {"document-new", QStyle::SP_FileIcon},
        {"edit-rename", QStyle::SP_FileDialogDetailedView},
        {"view-sort-ascending", QStyle::SP_ArrowDown},
        {"edit-find", QStyle::SP_FileDialogContentsView},
    };
    if (name.isEmpty()) return QIcon();
    for (const StyleIcon& icon : kIcons)
        if (name == QLatin1String(icon.theme)) return QIcon::fromTheme(name, QApplication::style()->standardIcon(icon.fallback));
    return QIcon::fromTheme(name);
}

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
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (mainWindow) {
        // Left of the title bar's [ok].
        if (auto* title = mainWindow->findChild<QToolBar*>(QStringLiteral("TitleBar"))) mainWindow->insertToolBar(title, bar);
        else mainWindow->addToolBar(Qt::TopToolBarArea, bar);
    }
    return bar;
}

void CQtCommandBarPeer::Rebuild(QToolBar& bar) {
    bar.clear();
    m_buttons.clear();
    m_hints.clear();
    CCeCommandBar& target = m_bar;
    auto addButton = [&](const QString& name, const QString& text, const QIcon& icon, const CString& tip) {
        auto* button = new QToolButton(&bar);
        button->setObjectName(name);
        button->setText(text);
        button->setIcon(icon);
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        button->setFocusPolicy(Qt::NoFocus);
        if (!tip.IsEmpty()) button->setToolTip(QString::fromStdU16String(tip.Str()));
        return std::pair(button, bar.addWidget(button));
    };
    const std::vector<QString> marked = WithAltLetters(m_labels);
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i) {
        QToolButton* button = addButton(QStringLiteral("CommandButton%1").arg(i), marked[static_cast<size_t>(i)], QIcon(), m_bar.GetToolTip(i)).first;
        QObject::connect(button, &QToolButton::clicked, &bar, [this, &target, i] {
            m_system.PostAction(target, [&target, i] { target.PressButton(i); });
        });
        m_buttons.emplace_back(button);
    }
    if (m_bar.GetHintCount() > 0) bar.addSeparator();
    for (int i = 0; i < m_bar.GetHintCount(); ++i) {
        // The menus always show as buttons here, so the key that opens them needs no button of its own.
        if (m_bar.IsMenuHint(i)) continue;
        const QString icon = QString::fromStdU16String(m_bar.GetHintIcon(i).Str());
        const auto [button, action] = addButton(QStringLiteral("HintButton%1").arg(i), QString::fromStdU16String(m_bar.GetHintLabel(i).Str()),
                                                HintIcon(icon), m_bar.GetHintToolTip(i));
        QObject::connect(button, &QToolButton::clicked, &bar, [this, &target, i] {
            m_system.PostAction(target, [&target, i] { target.PressHint(i); });
        });
        m_hints.emplace_back(action);
    }
    auto* spacer = new QWidget(&bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar.addWidget(spacer);
    auto* message = new QLabel(&bar);
    message->setObjectName(QStringLiteral("BarMessage"));
    bar.addWidget(message);
    m_pMessage = message;
    // A window that still has its first size opens wide enough for the whole bar.
    for (CWnd* wnd = m_bar.IsWindowVisible() ? m_bar.GetParent() : nullptr; wnd; wnd = wnd->GetParent())
        if (auto* peer = dynamic_cast<CQtFrameWndPeer*>(wnd->GetPeer())) {
            peer->FitFirstWidth(bar);
            break;
        }
}

void CQtCommandBarPeer::Update() {
    auto* bar = static_cast<QToolBar*>(m_pWidget.data());
    if (!bar) return;
    std::vector<QString> labels;
    for (int i = 0; i < m_bar.GetButtonCount(); ++i) labels.push_back(QString::fromStdU16String(m_bar.GetButtonLabel(i).Str()));
    const QString hints = QString::fromStdU16String(m_bar.GetKeyHints().Str());
    if (labels != m_labels || hints != m_strHints) {
        m_labels = labels;
        m_strHints = hints;
        Rebuild(*bar);
    }
    // A message stands in the hints' place until the frame's next key.
    const CString& message = m_bar.GetMessageText();
    for (const QPointer<QAction>& hint : m_hints)
        if (hint && hint->isVisible() != message.IsEmpty()) hint->setVisible(message.IsEmpty());
    const QString text = ShownLines(message.View());
    if (QLabel* label = m_pMessage; label && label->text() != text) label->setText(text);
}

QRect CQtCommandBarPeer::GetButtonGlobalRect(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size())) return QRect();
    QToolButton* button = m_buttons[static_cast<size_t>(nIndex)];
    if (!button) return QRect();
    return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
}
