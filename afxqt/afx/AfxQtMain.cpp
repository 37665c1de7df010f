// The desktop build's start: a Qt application and its window system, or the terminal build when
// the terminal is asked for.
#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "afx/AfxModule.h"
#include "afx/AfxWin.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWinApp.h"

namespace {
// A display that cannot be reached is a fatal error to Qt, which aborts; here it is a message.
QtMessageHandler s_qtDefaultHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (s_qtDefaultHandler) s_qtDefaultHandler(type, context, message);
        return;
    }
    const QString firstLine = message.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "%s: cannot open a window: %s\n", AfxGetModule().lpszCommandName, firstLine.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

int AfxRunWindowSystem(CWinApp& app, AfxShowIn where, char** argv, std::vector<CString> args) {
    const char* command = AfxGetModule().lpszCommandName;
    if (where == AfxShowIn::terminal) return AfxRunOtherBuild("", argv);
    if (!AfxHasDisplay()) {
        std::fprintf(stderr, "%s: there is no display to open a window on\n", command);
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
    std::setlocale(LC_ALL, "C");
    AfxSetUserCharacterType();
    int result = 1;
    {
        CQtWindowSystem system;
        result = AfxWinMain(app, system, std::move(args));
    }
    AfxWriteExitReport(app);
    return result;
}
