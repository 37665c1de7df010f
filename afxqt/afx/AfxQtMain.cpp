// The desktop build's start: a Qt application and its window system, or the terminal build when
// the terminal is asked for.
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

const char* DisplayName() {
    const char* name = std::getenv("DISPLAY");
    return name && *name ? name : "(none)";
}

// The X display is what Qt shows the windows on, unless another platform is asked for.
bool UsesX11() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || QByteArray(platform).startsWith("xcb");
}

bool CanReachX11Display() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool IsX11ConnectionBroken() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

// The windows cannot go on: every changed list is kept in a recovery copy and the user told where,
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

// Qt reports a lost display (the X server ended, the desktop closed the window's connection) with
// a warning and then ends the process through exit(); the lists are kept before that. A fatal
// error is a message too: at the start, the window cannot open; later, the windows end.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool onMainThread = qApp && QThread::currentThread() == qApp->thread();
    if (s_pRunningApp && onMainThread && IsX11ConnectionBroken())
        EndWithoutWindows(QStringLiteral("the connection to the display %1 was lost").arg(QString::fromLocal8Bit(DisplayName())));
    if (type != QtFatalMsg) {
        if (s_qtDefaultHandler) s_qtDefaultHandler(type, context, message);
        return;
    }
    const QString firstLine = message.section(QLatin1Char('\n'), 0, 0);
    if (s_pRunningApp && onMainThread) EndWithoutWindows(QStringLiteral("the window failed: ") + firstLine);
    std::fprintf(stderr, "%s: cannot open a window: %s\n", AfxGetModule().lpszCommandName, firstLine.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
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
    if (UsesX11() && !CanReachX11Display()) {
        std::fprintf(stderr, "%s: cannot open the display %s\n", command, DisplayName());
        return 1;
    }
    // Qt is given the program's name alone: the program has read its own options, and a list file
    // named like one of Qt's (-display, -style) stays a file.
    int qtArgc = argv && argv[0] ? 1 : 0;
    s_qtDefaultHandler = qInstallMessageHandler(OnQtMessage);
    QApplication qtApp(qtArgc, argv);
    QApplication::setApplicationName(QString::fromUtf8(command));
    QApplication::setApplicationDisplayName(QString::fromStdU16String(app.GetAppName().Str()));
    QApplication::setDesktopFileName(QString::fromUtf8(command));
    // The locale's character type only: numbers are read and written as in "C".
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "");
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
