#include "afx/CQtWindowSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxWin.h"
#include "afx/CButton.h"
#include "afx/CCeCommandBar.h"
#include "afx/CDialog.h"
#include "afx/CEdit.h"
#include "afx/CFrameWnd.h"
#include "afx/CListCtrl.h"
#include "afx/CQtButtonPeer.h"
#include "afx/CQtCommandBarPeer.h"
#include "afx/CQtDialogPeer.h"
#include "afx/CQtDocListPeer.h"
#include "afx/CQtEditPeer.h"
#include "afx/CQtFileDialogPeer.h"
#include "afx/CQtFrameWndPeer.h"
#include "afx/CQtKeyHelpPeer.h"
#include "afx/CQtListCtrlPeer.h"
#include "afx/CQtMenuPeer.h"
#include "afx/CQtPeer.h"
#include "afx/CQtStaticPeer.h"
#include "afx/CQtViewPeer.h"
#include "afx/CStatic.h"
#include "afx/CView.h"
#include "afx/CWinApp.h"
#include "afx/CWindowManager.h"

namespace {
// A signal that asks the program to close writes a byte here; the loop reads it as the end of input.
int s_signalPipe[2] = {-1, -1};
// Set once the windows have taken the user's first input: before it nothing can have changed.
volatile sig_atomic_t s_inputTaken = 0;
// The close signal that came before any input, while the loop has yet to take it.
volatile sig_atomic_t s_earlyClose = 0;
constexpr unsigned kStuckSeconds = 2;

void OnCloseSignal(int sig) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(s_signalPipe[1], &byte, 1);
    if (s_inputTaken) return;
    // The start may be stuck inside Qt, where the loop never reads the pipe: with nothing to keep
    // yet, a close the loop has not taken in time ends the program as the signal would.
    if (s_earlyClose == 0) {
        s_earlyClose = sig;
        alarm(kStuckSeconds);
    } else if (sig == SIGALRM) {
        signal(s_earlyClose, SIG_DFL);
        raise(s_earlyClose);
    }
}
}  // namespace

// Besides forwarding events, this object is the context of the connections and the parent of the
// notifier, so they all end with it.
class CQtWindowSystem::CEventFilter : public QObject {
public:
    explicit CEventFilter(CQtWindowSystem& system) : m_system(system) {}
    bool eventFilter(QObject* pObject, QEvent* pEvent) override { return m_system.FilterEvent(pObject, pEvent); }

private:
    CQtWindowSystem& m_system;
};

CQtWindowSystem::CQtWindowSystem() : m_pFilter(std::make_unique<CEventFilter>(*this)) {
    qApp->installEventFilter(m_pFilter.get());
    s_inputTaken = 0;
    s_earlyClose = 0;
    if (s_signalPipe[0] < 0 && pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        for (int sig : AfxCloseSignals()) {
            struct sigaction action {};
            action.sa_handler = OnCloseSignal;
            sigemptyset(&action.sa_mask);
            sigaction(sig, &action, nullptr);
        }
    }
    if (s_signalPipe[0] >= 0) {
        auto* notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, m_pFilter.get());
        QObject::connect(notifier, &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (read(s_signalPipe[0], bytes, sizeof bytes) > 0) {
            }
            if (s_earlyClose) alarm(0);
            EndInput();
        });
    }
    // A desktop logout asks the program to keep its data before it is ended.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_pFilter.get(), [this](QSessionManager&) { EndInput(); });
}

CQtWindowSystem::~CQtWindowSystem() { qApp->removeEventFilter(m_pFilter.get()); }

void CQtWindowSystem::GetSize(int& nHeight, int& nWidth) const {
    // The handheld's screen: 240 by 320 device-independent pixels.
    nHeight = 320;
    nWidth = 240;
    if (!m_pMainWnd) return;
    auto* peer = dynamic_cast<CQtPeer*>(m_pMainWnd->GetPeer());
    if (!peer || !peer->GetContainer()) return;
    const QSize size = peer->GetContainer()->size();
    nHeight = size.height();
    nWidth = size.width();
}

// A resize straight after another is dropped, since the event carries no size and one is enough. A
// resize, a key and a resize stay three events, so the order is kept.
void CQtWindowSystem::Post(CEvent e) {
    if (e.type == CEvent::resize && !m_events.empty() && m_events.back().type == CEvent::resize) return;
    m_events.push_back(std::move(e));
}

// The action does not run here but waits its turn in the queue, behind the input that came before
// it.
void CQtWindowSystem::PostAction(CWnd& target, std::function<void()> fnAction) { Post(CEvent::Work(&target, std::move(fnAction))); }

// Only sets a flag, so events already queued are still handed out before NextEvent answers with
// Close.
void CQtWindowSystem::EndInput() { m_bEnded = true; }

CEvent CQtWindowSystem::NextEvent() {
    while (m_events.empty()) {
        if (m_bEnded) return CEvent::Close();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    CEvent e = std::move(m_events.front());
    m_events.pop_front();
    if (e.type == CEvent::key || e.type == CEvent::mouse || e.type == CEvent::paste || e.type == CEvent::work) s_inputTaken = 1;
    return e;
}

// Lets Qt deliver what is pending but does not wait. The end of input counts as an event, as
// NextEvent would then return without blocking.
bool CQtWindowSystem::HasEvent() {
    if (m_events.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_events.empty() || m_bEnded;
}

void CQtWindowSystem::Update(CWnd* pMainWnd, const std::vector<CWnd*>& modal) {
    m_pMainWnd = pMainWnd;
    if (pMainWnd) SyncTree(*pMainWnd);
    for (CWnd* pWnd : modal)
        if (pWnd != pMainWnd) SyncTree(*pWnd);
    SyncFocus(modal);
}

void CQtWindowSystem::SyncTree(CWnd& wnd) {
    if (!wnd.IsWindow()) return;
    // The parent goes before its children, whose widgets are made inside its container.
    if (auto* peer = dynamic_cast<CQtPeer*>(wnd.GetPeer())) peer->Sync();
    // A hidden window has been synced above, so that its widget is hidden too. Its children can be
    // skipped, since Qt hides them with it.
    if (!(wnd.GetStyle() & WS_VISIBLE)) return;
    const std::vector<CWnd*> children = wnd.GetChildren();
    for (CWnd* child : children) SyncTree(*child);
}

// The focused window's widget takes the keyboard, in the window that stands on top.
void CQtWindowSystem::SyncFocus(const std::vector<CWnd*>& modal) {
    CWnd* top = modal.empty() ? m_pMainWnd : modal.back();
    if (top) {
        if (auto* peer = dynamic_cast<CQtPeer*>(top->GetPeer()); peer && peer->GetWidget()) {
            QWidget* window = peer->GetWidget()->window();
            if (window->isVisible() && !window->isActiveWindow()) {
                window->raise();
                window->activateWindow();
            }
        }
    }
    CWnd* focus = CWnd::GetFocus();
    QWidget* widget = nullptr;
    bool ownInput = false;
    for (CWnd* w = focus; w && !widget; w = w->GetParent())
        if (auto* peer = dynamic_cast<CQtPeer*>(w->GetPeer())) {
            widget = peer->GetWidget();
            ownInput = peer->TakesItsOwnInput();
        }
    const bool arrived = focus != m_pSyncedFocus;
    m_pSyncedFocus = focus;
    if (!widget || !widget->isVisible() || ownInput) return;
    if (QApplication::focusWidget() != widget) {
        // The keys move the focus in the window layer, never through Qt's own Tab: the style is told,
        // so that it marks the focused button as after a Tab.
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        widget->setFocus(Qt::OtherFocusReason);
    }
    if (arrived)
        if (auto* edit = dynamic_cast<CEdit*>(focus); edit && edit->HasSelection())
            if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
}

// Ancestors that have no Qt peer, or whose container is not made yet, are passed over, so the
// widget lands in the nearest container above.
CQtPeer* CQtWindowSystem::GetParentPeer(const CWnd& wnd) const {
    for (CWnd* w = wnd.GetParent(); w; w = w->GetParent())
        if (auto* peer = dynamic_cast<CQtPeer*>(w->GetPeer()); peer && peer->GetContainer()) return peer;
    return nullptr;
}

// The main window stands alone; other top-level widgets become children of its widget, so Qt keeps
// them above it and deletes them with it.
QWidget* CQtWindowSystem::GetTopLevelParent(const CWnd& wnd) const {
    if (!m_pMainWnd || &wnd == m_pMainWnd) return nullptr;
    auto* peer = dynamic_cast<CQtPeer*>(m_pMainWnd->GetPeer());
    return peer ? peer->GetWidget() : nullptr;
}

// The entry goes when the widget is destroyed; otherwise a new widget at the same address could be
// taken for the old window. The pointer serves only as a key there and is not followed.
void CQtWindowSystem::Watch(QWidget& widget, CWnd& wnd) {
    m_watched[&widget] = &wnd;
    QObject::connect(&widget, &QObject::destroyed, m_pFilter.get(), [this, pWidget = &widget] { m_watched.erase(pWidget); });
}

// Several images may share an ID: each becomes a pixmap of the one icon, and Qt picks the size
// that fits. Images that do not decode are left out, and an unknown ID gives a null icon.
QIcon CQtWindowSystem::LoadIcon(UINT nID) {
    QIcon icon;
    for (const AFX_ICON_IMAGE& image : AfxGetResources().icons) {
        if (image.nID != nID) continue;
        QPixmap pixmap;
        if (pixmap.loadFromData(image.png.data(), static_cast<uint>(image.png.size()), "PNG")) icon.addPixmap(pixmap);
    }
    return icon;
}

// The order of the tests matters. Named keys come first, because Enter, Tab, Backspace and Escape
// also carry control characters as text; then Ctrl and Alt combinations, whose text may be a
// control character or empty; and last the typed text.
CEvent CQtWindowSystem::TranslateKey(const QKeyEvent& key) {
    UINT mods = 0;
    const Qt::KeyboardModifiers qmods = key.modifiers();
    if (qmods & Qt::ShiftModifier) mods |= MOD_SHIFT;
    if (qmods & Qt::ControlModifier) mods |= MOD_CONTROL;
    if (qmods & Qt::AltModifier) mods |= MOD_ALT;
    const int k = key.key();
    static constexpr std::pair<int, int> kKeys[] = {
        {Qt::Key_Up, AfxKey::Up},           {Qt::Key_Down, AfxKey::Down},         {Qt::Key_Left, AfxKey::Left},
        {Qt::Key_Right, AfxKey::Right},     {Qt::Key_Home, AfxKey::Home},         {Qt::Key_End, AfxKey::End},
        {Qt::Key_PageUp, AfxKey::PageUp},   {Qt::Key_PageDown, AfxKey::PageDown}, {Qt::Key_Insert, AfxKey::Insert},
        {Qt::Key_Delete, AfxKey::Delete},   {Qt::Key_Backspace, AfxKey::Backspace}, {Qt::Key_Tab, AfxKey::Tab},
        {Qt::Key_Return, AfxKey::Enter},    {Qt::Key_Enter, AfxKey::Enter},       {Qt::Key_Escape, AfxKey::Escape},
    };
    for (const auto& [qt, afx] : kKeys)
        if (k == qt) return CEvent::Key(afx, mods);
    // Qt reports Shift+Tab as a key of its own.
    if (k == Qt::Key_Backtab) return CEvent::Key(AfxKey::Tab, mods | MOD_SHIFT);
    // Relies on both sets of codes being consecutive: F3 becomes AfxKey::F1 + 2.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return CEvent::Key(AfxKey::F1 + (k - Qt::Key_F1), mods);
    // Ctrl and Alt with a letter or digit: the key itself, in lower case (Ctrl+S is 's' with Ctrl).
    if ((mods & (MOD_CONTROL | MOD_ALT)) && k >= 0x20 && k < 0x7F) {
        const int ch = (k >= 'A' && k <= 'Z') ? k - 'A' + 'a' : k;
        return CEvent::Key(ch, mods);
    }
    const QString text = key.text();
    if (!text.isEmpty()) {
        // Taken as UCS-4, so that a character outside the basic plane, two units in a QString,
        // arrives whole. Only the first character is used.
        const char32_t ch = text.toUcs4().value(0);
        // Shift is already in the character: Shift+a arrives as 'A' without MOD_SHIFT.
        if (ch >= 0x20 && ch != 0x7F) return CEvent::Key(static_cast<int>(ch), mods & ~MOD_SHIFT);
    }
    // For a key with no meaning here, such as Shift by itself; FilterEvent leaves an event of type
    // none to Qt.
    return CEvent();
}

namespace {
// Keys that a line edit's own editing takes: typing, moving the caret, the clipboard and undo.
bool IsEditingKey(const QKeyEvent& key) {
    // Shift is ignored because Shift+Left extends a selection and Shift+a types a letter; the
    // keypad flag, because its digits are typed like the others.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int k = key.key();
    if (mods == Qt::NoModifier) {
        switch (k) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Backspace: case Qt::Key_Delete:
            return true;
        default:
            break;
        }
        const QString text = key.text();
        // Enter, Tab and Escape have no printable text, so they go to the window layer even from a
        // field.
        return !text.isEmpty() && text.at(0).isPrint();
    }
    if (mods == Qt::ControlModifier)
        return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste) ||
               key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) || key.matches(QKeySequence::SelectAll) ||
               k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Backspace || k == Qt::Key_Delete;
    return false;
}

// A key that a field takes the same way on every window system: a character, Backspace, Delete,
// the caret's keys.
bool IsTypingKey(const QKeyEvent& key) {
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
}  // namespace

// Installed on the application, so it sees the events of every object, Qt's own windows included;
// hence the look-up in m_watched before acting. Returning true keeps the event from the widget,
// false lets Qt go on with it.
bool CQtWindowSystem::FilterEvent(QObject* pObject, QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        // A window of Qt's own (the print dialog) takes its keys itself.
        auto* receiver = qobject_cast<QWidget*>(pObject);
        // Qt offers a key to the native window object first, which is no QWidget. It passes here
        // and is met again at the widget, so it is not posted twice.
        if (!receiver || !m_watched.count(receiver->window())) return false;
        auto* key = static_cast<QKeyEvent*>(pEvent);
        // While the window layer has events still to take (a Tab that moves the focus), a key
        // typed after them must not overtake them into the widget that has Qt's focus now: it
        // goes the window layer's way too, and the field takes it there.
        if (qobject_cast<QLineEdit*>(pObject) && IsEditingKey(*key) && (m_events.empty() || !IsTypingKey(*key)))
            return false;
        // A typed 'a' while a Tab is still queued is posted behind it and lands in the next field.
        // Ctrl+C in a field is left to Qt even then.
        const CEvent e = TranslateKey(*key);
        if (e.type == CEvent::none) return false;
        Post(e);
        return true;
    }
    case QEvent::ShortcutOverride:
        // Every key goes to the window layer, which has the accelerators; none is a Qt shortcut.
        if (auto* receiver = qobject_cast<QWidget*>(pObject); receiver && m_watched.count(receiver->window())) pEvent->accept();
        // Accepting makes Qt send the key on as an ordinary KeyPress, which the case above then
        // takes.
        return false;
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(pObject);
        const auto it = m_watched.find(widget);
        if (it == m_watched.end()) return false;
        const auto reason = static_cast<QFocusEvent*>(pEvent)->reason();
        // Only a focus won by the mouse is reported back. SyncFocus sets the focus with another
        // reason, so its own changes do not return as new requests.
        if (reason == Qt::MouseFocusReason && CWnd::GetFocus() != it->second) {
            CWnd* wnd = it->second;
            PostAction(*wnd, [wnd] { wnd->SetFocus(); });
        }
        return false;
    }
    case QEvent::Resize:
        // Only the main window's container counts, as it is what GetSize measures.
        if (m_pMainWnd)
            if (auto* peer = dynamic_cast<CQtPeer*>(m_pMainWnd->GetPeer()); peer && pObject == peer->GetContainer())
                Post(CEvent::Resize());
        return false;
    case QEvent::Close: {
        auto* widget = qobject_cast<QWidget*>(pObject);
        const auto it = m_watched.find(widget);
        // A pop-up menu closes itself as it is chosen from, or when another window comes up: that is
        // not the user closing a window; its peer tells the menu.
        if (it == m_watched.end() || !widget->isWindow() || widget->windowType() == Qt::Popup) return false;
        // The window's close button asks, as the program's own keys do: the main window quits,
        // a dialog is cancelled.
        pEvent->ignore();
        CWnd* wnd = it->second;
        if (wnd == m_pMainWnd) PostAction(*wnd, [wnd] { wnd->SendMessage(WM_COMMAND, ID_APP_EXIT); });
        else Post(CEvent::Key(AfxKey::Escape));
        // The event stays ignored and the widget never handles it, so the window remains open
        // until the window layer closes it.
        return true;
    }
    default:
        return false;
    }
}

std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CButton& wnd) { return std::make_unique<CQtButtonPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CStatic& wnd) { return std::make_unique<CQtStaticPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CEdit& wnd) { return std::make_unique<CQtEditPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CFileDialog& wnd) { return std::make_unique<CQtFileDialogPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CDialog& wnd) { return std::make_unique<CQtDialogPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CFrameWnd& wnd) { return std::make_unique<CQtFrameWndPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CCeCommandBar& wnd) { return std::make_unique<CQtCommandBarPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CListCtrl& wnd) { return std::make_unique<CQtListCtrlPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CView& wnd) { return std::make_unique<CQtViewPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CMenuPopup& wnd) { return std::make_unique<CQtMenuPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CCeDocList& wnd) { return std::make_unique<CQtDocListPeer>(*this, wnd); }
std::unique_ptr<CWndPeer> CQtWindowSystem::CreatePeer(CKeyHelpWnd& wnd) { return std::make_unique<CQtKeyHelpPeer>(*this, wnd); }
