// The terminal build's start: the curses front end, or the desktop build when a window is wanted.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "afx/AfxModule.h"
#include "afx/AfxWin.h"
#include "afx/CCursesFrontEnd.h"
#include "afx/CTerminalWindowSystem.h"
#include "afx/CWinApp.h"

namespace {
constexpr size_t kTerminalStartRoom = size_t{3} << 20;
}  // namespace

int AfxRunWindowSystem(CWinApp& app, AfxShowIn where, char** argv, std::vector<CString> args) {
    const bool terminal = where == AfxShowIn::terminal || (where == AfxShowIn::either && isatty(0) && isatty(1));
    if (!terminal) {
        if (where == AfxShowIn::window || AfxHasDisplay()) return AfxRunOtherBuild("window", argv);
        std::fprintf(stderr, "%s: there is no terminal to run in and no display to open a window on\n",
                     AfxGetModule().lpszCommandName);
        return 1;
    }
    AfxSetUserCharacterType();
    // Curses ends the program with a message of its own when memory runs out while it reads the
    // terminal's description: the room it and the window layer's reserve take is asked for first.
    if (!std::unique_ptr<char[]>(new (std::nothrow) char[kTerminalStartRoom])) {
        std::fprintf(stderr, "%s: not enough memory to start\n", AfxGetModule().lpszCommandName);
        return 1;
    }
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
