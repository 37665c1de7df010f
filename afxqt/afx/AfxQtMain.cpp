// The desktop build's start: a Qt application and its window system, or the terminal build when
// the terminal is asked for.
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "afx/AfxModule.h"
#include "afx/AfxWin.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWinApp.h"

namespace {
QtMessageHandler s_qtDefaultHandler = nullptr;
// The application while its windows run: what a lost display must not lose.
CWinApp* s_pRunningApp = nullptr;
constexpr size_t kThreadStack = size_t{1} << 20;

const char* DisplayName() {
    const char* name = std::getenv("DISPLAY");
    return name && *name ? name : "(none)";
}

// The X display is what Qt shows the windows on, unless another platform is asked for.
bool UsesX11() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || QByteArray(platform).startsWith("xcb");
}

// A connection to the X display, or null when it cannot be reached. It is held until Qt has its
// own: a server whose last client leaves starts afresh, and refuses connections while it does.
xcb_connection_t* ReachX11Display() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) return connection;
    xcb_disconnect(connection);
    return nullptr;
}

bool IsX11ConnectionBroken() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// The windows cannot go on: every changed document is kept in a recovery copy and the user told where,
// and the program ends at once with status 1, touching no widget.
[[noreturn]] void EndWithoutWindows(const QString& reason) {
    const char* command = AfxGetModule().lpszCommandName;
    std::fprintf(stderr, "%s: %s\n", command, reason.toLocal8Bit().constData());
    if (CWinApp* app = std::exchange(s_pRunningApp, nullptr)) {
        try {
            app->EndInput();
        } catch (...) {
            std::fprintf(stderr, "%s: the unsaved changes could not be kept\n", command);
        }
        AfxWriteExitReport(*app);
    }
    std::fflush(stderr);
    _exit(1);
}

// What keeps the window from going on, from a message of Qt's; empty when the message is no such
// thing. A thread that Qt cannot start (too little address space, too many threads) leaves it
// waiting for that thread for good.
QString FailureIn(QtMsgType type, const QString& message) {
    if (type == QtFatalMsg) return message.section(QLatin1Char('\n'), 0, 0);
    static constexpr QLatin1StringView kThreadError("QThread::start: Thread creation error");
    if (message.startsWith(kThreadError)) return QStringLiteral("a thread could not be started") + message.mid(kThreadError.size());
    return {};
}

// Qt reports a lost display (the X server ended, the desktop closed the window's connection) with
// a warning and then ends the process through exit(); the documents are kept before that. A fatal error
// or a thread that cannot start ends the windows too, or, before they run, their start.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool onMainThread = qApp && QThread::currentThread() == qApp->thread();
    if (s_pRunningApp && onMainThread && IsX11ConnectionBroken())
        EndWithoutWindows(QStringLiteral("the connection to the display %1 was lost").arg(QString::fromLocal8Bit(DisplayName())));
    const QString failure = FailureIn(type, message);
    if (failure.isEmpty() || (!onMainThread && type != QtFatalMsg)) {
        if (s_qtDefaultHandler) s_qtDefaultHandler(type, context, message);
        return;
    }
    if (s_pRunningApp && onMainThread) EndWithoutWindows(QStringLiteral("the window cannot go on: ") + failure);
    std::fprintf(stderr, "%s: cannot open a window: %s\n", AfxGetModule().lpszCommandName, failure.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// Under a limit on the address space, the space goes to memory rather than to reservations: each
// thread's stack is the size Qt's threads need, not the limit on the stack (often 8 MiB), and the
// threads share malloc's one arena instead of reserving 64 MiB each.
void SpareAddressSpace() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    mallopt(M_ARENA_MAX, 1);
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) != 0) return;
    size_t stack = 0;
    if (pthread_attr_getstacksize(&attr, &stack) == 0 && stack > kThreadStack && pthread_attr_setstacksize(&attr, kThreadStack) == 0)
        pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
}

// Any other way that the window system ends the process while the windows run.
void OnExitWhileRunning() {
    if (s_pRunningApp) EndWithoutWindows(QStringLiteral("the window system ended the program"));
}
}  // namespace

int AfxRunWindowSystem(CWinApp& app, AfxShowIn where, char** argv, std::vector<CString> args) {
    const char* command = AfxGetModule().lpszCommandName;
    if (where == AfxShowIn::terminal) return AfxRunOtherBuild("", argv);
    if (!AfxHasDisplay()) {
        std::fprintf(stderr, "%s: there is no display to open a window on\n", command);
        return 1;
    }
    xcb_connection_t* probe = nullptr;
    if (UsesX11() && !(probe = ReachX11Display())) {
        std::fprintf(stderr, "%s: cannot open the display %s\n", command, DisplayName());
        return 1;
    }
    SpareAddressSpace();
    // Qt is given the program's name alone: the program has read its own options, and a document's file
    // named like one of Qt's (-display, -style) stays a file.
    int qtArgc = argv && argv[0] ? 1 : 0;
    s_qtDefaultHandler = qInstallMessageHandler(OnQtMessage);
    QApplication qtApp(qtArgc, argv);
    if (probe) xcb_disconnect(probe);
    QApplication::setApplicationName(QString::fromUtf8(command));
    QApplication::setApplicationDisplayName(QString::fromStdU16String(app.GetAppName().Str()));
    QApplication::setDesktopFileName(QString::fromUtf8(command));
    std::setlocale(LC_ALL, "C");
    AfxSetUserCharacterType();
    std::atexit(OnExitWhileRunning);
    int result = 1;
    {
        CQtWindowSystem system;
        s_pRunningApp = &app;
        result = AfxWinMain(app, system, std::move(args));
        s_pRunningApp = nullptr;
    }
    AfxWriteExitReport(app);
    return result;
}
