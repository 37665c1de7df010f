// A tiny program on the terminal front end, driven by the terminal test through tmux: it draws a
// few lines and writes every event it gets to a log file, one line each. Ctrl+Q ends it; F12
// aborts it, as a crash would.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "afx/CCursesFrontEnd.h"
#include "afx/CScreen.h"

namespace {

// Turns an event into its log line. Every type but paste returns from the switch; a paste is
// spelled out below it and may be of any length, since buf then holds only one escape at a time.
std::string Describe(const CEvent& e) {
    char buf[96];
    switch (e.type) {
    case CEvent::key: std::snprintf(buf, sizeof buf, "key %d %u", e.nKey, e.nMods); return buf;
    case CEvent::mouse:
        std::snprintf(buf, sizeof buf, "mouse %d %d %d %d %u%s", static_cast<int>(e.action), e.nRow, e.nCol, e.nButton,
                      e.nMods, e.nClicks == 2 ? " double" : "");
        return buf;
    case CEvent::resize: return "resize";
    case CEvent::close: return "close";
    case CEvent::none: return "none";
    case CEvent::work: return "work";
    case CEvent::paste: break;
    }
    std::string out = "paste ";
    for (char16_t u : e.text.View()) {
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out += static_cast<char>(u);
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
            out += buf;
        }
    }
    return out;
}

void Draw(CScreen& screen, CFrontEnd& frontEnd, const std::string& last) {
    int rows = 0;
    int cols = 0;
    frontEnd.GetSize(rows, cols);
    // The size is asked for at each drawing, so the event loop need not resize the screen itself.
    if (rows != screen.GetRows() || cols != screen.GetCols()) screen.Resize(rows, cols);
    screen.Clear();
    screen.DrawText(0, 0, u"Tallivex probe", CAttr::titleBar, cols);
    screen.DrawText(1, 0, u"wide \u6F22\u5B57 e\u0301 bell\u0007", CAttr::normal, cols);
    const std::string size = "size " + std::to_string(rows) + " x " + std::to_string(cols);
    screen.DrawText(2, 0, CString::FromUtf8(size).View(), CAttr::normal, cols);
    screen.DrawText(3, 0, CString::FromUtf8("last " + last).View(), CAttr::listSelected, cols);
    screen.SetCursor(4, 0);
    screen.Present(frontEnd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: tallivex_curses_probe LOG\n", stderr);
        return 2;
    }
    FILE* log = std::fopen(argv[1], "w");
    if (!log) return 2;
    std::string error;
    auto frontEnd = CCursesFrontEnd::Create(error);
    if (!frontEnd) {
        std::fprintf(stderr, "tallivex_curses_probe: %s\n", error.c_str());
        std::fprintf(log, "error %s\n", error.c_str());
        return 1;
    }
    CScreen screen;
    Draw(screen, *frontEnd, "none");
    // Written once the first picture has been presented and flushed at once, so a reader that sees
    // it knows the process id and that the first drawing is over.
    std::fprintf(log, "ready %d\n", static_cast<int>(getpid()));
    std::fflush(log);
    for (;;) {
        const CEvent e = frontEnd->NextEvent();
        std::string line = Describe(e);
        if (e.type == CEvent::resize) {
            int rows = 0;
            int cols = 0;
            frontEnd->GetSize(rows, cols);
            line += " " + std::to_string(rows) + " " + std::to_string(cols);
        }
        std::fprintf(log, "%s\n", line.c_str());
        // abort does not flush stdio buffers, so without this the line for F12 could be lost.
        std::fflush(log);
        // Tested after the line is logged, so the ending event is in the log too. The modifiers
        // must be Ctrl alone; with another one held the loop goes on.
        if (e.type == CEvent::close || (e.type == CEvent::key && e.nKey == 'q' && e.nMods == MOD_CONTROL)) break;
        if (e.type == CEvent::key && e.nKey == AfxKey::F1 + 11) std::abort();
        Draw(screen, *frontEnd, line);
    }
    std::fclose(log);
    return 0;
}
