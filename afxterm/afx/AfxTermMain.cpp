// The terminal build's start: the curses front end, or the desktop build when a window is wanted.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "afx/AfxModule.h"
#include "afx/AfxWin.h"
#include "afx/CCursesFrontEnd.h"
#include "afx/CTerminalWindowSystem.h"
#include "afx/CWinApp.h"

int AfxRunWindowSystem(CWinApp& app, AfxShowIn where, char** argv, std::vector<CString> args) {
    const bool terminal = where == AfxShowIn::terminal || (where == AfxShowIn::either && isatty(0) && isatty(1));
    if (!terminal) {
        if (where == AfxShowIn::window || AfxHasDisplay()) return AfxRunOtherBuild("window", argv);
        std::fprintf(stderr, "%s: there is no terminal to run in and no display to open a window on\n",
                     AfxGetModule().lpszCommandName);
        return 1;
    }
    AfxSetUserCharacterType();
    std::string error;
    std::unique_ptr<CCursesFrontEnd> frontEnd = CCursesFrontEnd::Create(error);
    if (!frontEnd) {
        std::fprintf(stderr, "%s: %s\n", AfxGetModule().lpszCommandName, error.c_str());
        return 1;
    }
    const int result = AfxWinMain(app, *frontEnd, std::move(args));
    // What the end has to tell goes to the shell's screen, after the terminal is given back.
    frontEnd.reset();
    AfxWriteExitReport(app);
    return result;
}
