// The desktop build's start: a Qt application and its window system, or the terminal build when
// the terminal is asked for.
#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "afx/AfxModule.h"
#include "afx/CDisplayText.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWinApp.h"

namespace {
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}
}  // namespace

int AfxRunWindowSystem(CWinApp& app, AfxShowIn where, char** argv, std::vector<CString> args) {
    const char* command = AfxGetModule().lpszCommandName;
    if (where == AfxShowIn::terminal) return AfxRunOtherBuild("", argv);
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s: there is no display to open a window on\n", command);
        return 1;
    }
    int argc = 0;
    while (argv && argv[argc]) ++argc;
    // Qt takes its own options (-platform, -display ...) out of the command line it is given; the
    // program's have been read already.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication qtApp(qtArgc, argv);
    QApplication::setApplicationName(QString::fromUtf8(command));
    QApplication::setApplicationDisplayName(QString::fromStdU16String(app.GetAppName().Str()));
    QApplication::setDesktopFileName(QString::fromUtf8(command));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromUtf8(command)));
    // The locale's character type only: numbers are read and written as in "C".
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_CTYPE, "");
    int result = 1;
    {
        CQtWindowSystem system;
        result = AfxWinMain(app, system, std::move(args));
    }
    for (const CString& line : app.GetExitReport())
        std::fprintf(stderr, "%s: %s\n", command, CDisplayText::ToTerminal(line.View()).c_str());
    return result;
}
