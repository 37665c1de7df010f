#include "afx/CQtFrameWndPeer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <sstream>

#include "afx/CCeCommandBar.h"
#include "afx/CFrameWnd.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWinApp.h"

namespace {
// Where the window's size and place are kept: one entry, "x y width height maximized".
constexpr const char16_t* kSection = u"Settings";
constexpr const char16_t* kEntry = u"Window";
// Enough room for the list screen's four columns and, under a few items, its three summary rows:
// 560 by 420 device-independent pixels, or more with a large font (72 characters by 16 rows).
QSize DefaultSize() {
    const QFontMetrics metrics(QApplication::font());
    return QSize(std::max(560, metrics.averageCharWidth() * 72), std::max(420, (metrics.height() + 6) * 16));
}
}  // namespace

CQtFrameWndPeer::CQtFrameWndPeer(CQtWindowSystem& system, CFrameWnd& wnd) : CQtPeer(system, wnd), m_frame(wnd) {}

CQtFrameWndPeer::~CQtFrameWndPeer() {
    if (m_pWidget) SaveGeometry();
}

bool CQtFrameWndPeer::ParseGeometry(const QString& text, QRect& rect, bool& bMaximized) {
    std::istringstream in(text.toStdString());
    int x = 0, y = 0, width = 0, height = 0, maximized = 0;
    if (!(in >> x >> y >> width >> height >> maximized) || width <= 0 || height <= 0 || width > 100000 || height > 100000 ||
        (maximized != 0 && maximized != 1))
        return false;
    rect = QRect(x, y, width, height);
    bMaximized = maximized != 0;
    return true;
}

bool CQtFrameWndPeer::IsOnAScreen(const QRect& rect) {
    // Enough of the window to take hold of it: its top left corner area on some screen.
    const QRect grip(rect.topLeft(), QSize(std::min(rect.width(), 64), std::min(rect.height(), 32)));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersected(grip).size() == grip.size()) return true;
    return false;
}

void CQtFrameWndPeer::RestoreGeometry(QMainWindow& window) {
    // No larger than the screen, whatever the font.
    const QScreen* screen = window.screen();
    window.resize(screen ? DefaultSize().boundedTo(screen->availableGeometry().size()) : DefaultSize());
    m_bFirstSize = true;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    QRect rect;
    bool maximized = false;
    const QString saved = QString::fromStdU16String(app->GetProfileString(kSection, kEntry).Str());
    if (!ParseGeometry(saved, rect, maximized) || !IsOnAScreen(rect)) return;
    m_bFirstSize = false;
    // No larger than the screen it opens on (the screens may have changed since).
    if (const QScreen* kept = QGuiApplication::screenAt(rect.topLeft()))
        rect.setSize(rect.size().boundedTo(kept->availableGeometry().size()));
    // The place is the frame's, as the desktop puts it; the size the window's own.
    window.resize(rect.size());
    window.move(rect.topLeft());
    if (maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void CQtFrameWndPeer::FitFirstWidth(const QToolBar& bar) {
    QMainWindow* window = GetMainWindow();
    if (!m_bFirstSize || !window) return;
    // A bar in the client spans it; one in the tool bar area shares its row with the others there.
    int width = bar.sizeHint().width();
    if (bar.parentWidget() == window) {
        const Qt::ToolBarArea area = window->toolBarArea(&bar);
        int bars = 0;
        width = 0;
        for (const QToolBar* other : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if ((other == &bar || !other->isHidden()) && window->toolBarArea(other) == area) {
                width += other->sizeHint().width();
                ++bars;
            }
        width += window->layout()->spacing() * std::max(0, bars - 1);
    }
    if (const QScreen* screen = window->screen())
        width = std::min(width, screen->availableGeometry().width() - (window->frameGeometry().width() - window->width()));
    if (width > window->width()) window->resize(width, window->height());
}

void CQtFrameWndPeer::SaveGeometry() const {
    CWinApp* app = AfxGetApp();
    auto* window = GetMainWindow();
    if (!app || !window) return;
    const bool maximized = window->isMaximized();
    const QRect rect = maximized ? window->normalGeometry() : QRect(window->pos(), window->size());
    if (!rect.isValid()) return;
    const QString text = QStringLiteral("%1 %2 %3 %4 %5").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).arg(maximized ? 1 : 0);
    const CString value(text.toStdU16String());
    if (app->GetProfileString(kSection, kEntry) != value) app->WriteProfileString(kSection, kEntry, value.GetString());
}

QWidget* CQtFrameWndPeer::CreateWidget(QWidget*) {
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    auto* client = new QWidget(window);
    client->setObjectName(QStringLiteral("Client"));
    window->setCentralWidget(client);
    // The [ok] of the handheld's title bar: it closes the open document.
    auto* titleBar = new QToolBar(window);
    titleBar->setObjectName(QStringLiteral("TitleBar"));
    titleBar->setMovable(false);
    QAction* ok = titleBar->addAction(QStringLiteral("ok"));
    ok->setObjectName(QStringLiteral("OkButton"));
    QObject::connect(ok, &QAction::triggered, window, [this] {
        CFrameWnd& frame = m_frame;
        m_system.PostAction(frame, [&frame] { frame.CloseActiveDocument(); });
    });
    window->addToolBar(Qt::TopToolBarArea, titleBar);
    m_pClient = client;
    m_pTitleBar = titleBar;
    m_pOk = ok;
    // The frame's icon is the program's: its windows and boxes show it.
    const QIcon icon = CQtWindowSystem::LoadIcon(m_frame.GetResourceID());
    if (!icon.isNull()) {
        QApplication::setWindowIcon(icon);
        window->setWindowIcon(icon);
    }
    RestoreGeometry(*window);
    return window;
}

void CQtFrameWndPeer::Update() {
    QWidget* window = m_pWidget;
    QToolBar* titleBar = m_pTitleBar;
    QAction* ok = m_pOk;
    if (!window || !titleBar || !ok) return;
    // Before the window first shows, its children build their widgets, so that it opens as wide as its bars ask.
    if (window->isVisible()) m_bFirstSize = false;
    else if (m_bFirstSize && m_frame.IsWindowVisible())
        for (CWnd* child : std::vector<CWnd*>(m_frame.GetChildren())) m_system.SyncTree(*child);
    // The desktop's modified mark stands at [*]; a [*] of the title's own is doubled to show as it is.
    const QString title = ShownText(m_frame.GetTitleText().View()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) +
                          QStringLiteral("[*]");
    if (window->windowTitle() != title) window->setWindowTitle(title);
    const bool changed = m_frame.IsDocumentChanged();
    if (window->isWindowModified() != changed) window->setWindowModified(changed);
    const bool open = m_frame.GetActiveView() != nullptr;
    if (ok->isVisible() != open) ok->setVisible(open);
    const QString tip = QString::fromStdU16String(m_frame.GetOkToolTip().Str());
    if (ok->toolTip() != tip) ok->setToolTip(tip);
    titleBar->setVisible(open);
}

QRect CQtFrameWndPeer::PlaceChild(const CWnd& child) const {
    if (dynamic_cast<const CCeCommandBar*>(&child)) return QRect();
    const QWidget* client = m_pClient;
    return client ? client->rect() : QRect();
}
