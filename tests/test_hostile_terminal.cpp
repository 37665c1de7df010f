// The hostile names in a real terminal: the program opens a list of them in a tmux pane and is
// paged through to its end, and every byte it writes to the terminal is logged (pipe-pane).
// The screens show each name's controls replaced and every other cell (the table's numbers, the
// title bar, the header, the summary rows, the command bar) as a list of plain names shows them;
// the pane's title and tmux's buffers are untouched; and the logged bytes hold no raw sequence of
// any name and no string sequence, C1 control or bidi control at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "afx/CDisplayText.h"
#include "afx/CString.h"
#include "tests/support/CHostileNames.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTmuxSession.h"

namespace {

constexpr size_t kNameColumns = 32;  // the Material column of an 80-column terminal, less the gap before Price

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

int Columns(const std::string& utf8) { return CDisplayText::Width(CDisplayText::Clean(CString::FromUtf8(utf8).View())); }

// The name as the table must show it, for names of ASCII and controls only: C0 and DEL as their
// symbols, C1 as U+FFFD; a name longer than the column ends in "…" in its last column. Empty for
// the other names.
std::string Shown(const std::u16string& name) {
    std::string out;
    if (std::any_of(name.begin(), name.end(), [](char16_t u) { return u >= 0xA0; })) return {};
    const bool cut = name.size() > kNameColumns;
    for (size_t i = 0; i < name.size() && i < (cut ? kNameColumns - 1 : kNameColumns); ++i) {
        const char16_t u = name[i];
        const char32_t cp = u < 0x20 ? char32_t{0x2400} + u : u == 0x7F ? char32_t{0x2421} : u >= 0x80 ? char32_t{0xFFFD} : u;
        AfxAppendUtf8(out, cp);
    }
    if (cut) out += "\u2026";
    return out;
}

// Strict UTF-8: false at the first byte that is not part of a valid sequence.
bool DecodeUtf8(const std::string& bytes, std::vector<char32_t>& out) {
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > bytes.size()) return false;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        const char32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

bool IsBidiOrC1(char32_t cp) {
    return (cp >= 0x80 && cp < 0xA0) || cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}

class HostileTerminal : public testing::Test {
protected:
    struct Run {
        std::vector<std::string> screens;  // one for each page
        std::string strOutput;             // every byte the program wrote to the terminal
        std::string strTitleBefore, strTitleAfter, strBuffers;
        std::string strWindowName;  // tmux names it after the program; a name's ESC k must not
        std::string strProblem;             // where a screen went wrong
    };

    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        m_names = CHostileNames::Make();
    }

    // Opens the list in a fresh 80x24 pane and pages through it. Without `plain` the program is
    // paged until the screen no longer changes; with it, the same number of pages, each of
    // which must come to match that run's screen outside the names' column.
    Run Play(const std::string& listPath, const Run* plain) {
        Run run;
        const std::string dir = m_folder.PathOf("run" + std::to_string(++m_nRuns));
        std::filesystem::create_directories(dir + "/docs");
        CTmuxSession tmux(dir);
        // The program waits for the gate, so that the log holds its very first byte.
        const std::string gate = dir + "/gate";
        tmux.Start({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.02; done; exec \"$@\"", gate, TALLIVEX_BINARY,
                    "--documents", dir + "/docs", listPath});
        tmux.Tmux("pipe-pane -o -t e2e 'cat >> " + dir + "/output'");
        run.strTitleBefore = tmux.PaneTitle();
        std::ofstream(gate).put('\n');
        if (!tmux.WaitForText("Material")) {
            run.strProblem = "the list never showed: " + tmux.Screen() + tmux.Stderr();
            return run;
        }

        std::string screen = tmux.Screen();
        for (size_t page = 0;; ++page) {
            if (plain) {
                if (page == plain->screens.size()) break;
                const bool matched = CTmuxSession::WaitFor([&] {
                    screen = tmux.Screen();
                    return Mismatch(screen, plain->screens[page]).empty();
                });
                if (!matched) {
                    run.strProblem = "page " + std::to_string(page) + ": " + Mismatch(screen, plain->screens[page]) +
                                     "\n" + screen;
                    break;
                }
            } else {
                // A page that moves only the selection changes no text: give it a moment, then settle.
                const std::string before = screen;
                CTmuxSession::WaitFor([&] { return (screen = tmux.Screen()) != before; }, std::chrono::milliseconds(1500));
                while (true) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    const std::string again = tmux.Screen();
                    if (again == screen) break;
                    screen = again;
                }
                if (!run.screens.empty() && screen == run.screens.back() && screen.find("SALES TAX") != std::string::npos)
                    break;
                if (page > 60) {
                    run.strProblem = "the list never came to its end";
                    break;
                }
            }
            run.screens.push_back(screen);
            tmux.SendKeys("NPage");
        }
        run.strWindowName = tmux.Tmux("display -p -t e2e '#{window_name}'");
        run.strTitleAfter = tmux.PaneTitle();
        run.strBuffers = tmux.Tmux("list-buffers");
        tmux.SendKeys("C-q");
        if (!tmux.WaitExit()) run.strProblem += "\nthe program did not end on Ctrl+Q";
        // pipe-pane hands on what it has read; let it finish.
        CTmuxSession::WaitFor([&] {
            const std::string output = ReadFile(dir + "/output");
            const bool settled = !output.empty() && output == run.strOutput;
            run.strOutput = output;
            return settled;
        });
        return run;
    }

    // Where the hostile screen differs from the plain one outside the names' column; empty when
    // it does not. An item row of the plain list starts with its name "x".
    static std::string Mismatch(const std::string& hostile, const std::string& plain) {
        const std::vector<std::string> h = Lines(hostile);
        const std::vector<std::string> p = Lines(plain);
        if (h.size() != p.size()) return "the screen has " + std::to_string(h.size()) + " lines";
        for (size_t r = 0; r < p.size(); ++r) {
            if (!p[r].starts_with("x ")) {
                if (h[r] != p[r]) return "line " + std::to_string(r) + " is \"" + h[r] + "\"";
                continue;
            }
            const std::string rest = p[r].substr(kNameColumns);
            if (!h[r].ends_with(rest) || Columns(h[r].substr(0, h[r].size() - rest.size())) != static_cast<int>(kNameColumns))
                return "line " + std::to_string(r) + " is \"" + h[r] + "\"";
        }
        return {};
    }

    // The names' cells of each item row: the marker first, and for names of ASCII and controls
    // exactly the symbols the table draws for them.
    void ExpectNamesShownClean(const Run& hostile, const Run& plain, bool narrow) {
        for (size_t page = 0; page < hostile.screens.size(); ++page) {
            const std::vector<std::string> h = Lines(hostile.screens[page]);
            const std::vector<std::string> p = Lines(plain.screens[page]);
            for (size_t r = 0; r < p.size() && r < h.size(); ++r) {
                if (!p[r].starts_with("x ")) continue;
                const size_t index = static_cast<size_t>(std::stoi(p[r].substr(kNameColumns + 1))) - 1;
                ASSERT_LT(index, m_names.size());
                const CHostileNames::Name& name = m_names[index];
                const std::string cell = h[r].substr(0, h[r].size() - (p[r].size() - kNameColumns));
                EXPECT_TRUE(cell.starts_with(name.strMarker)) << name.strKind << ": \"" << cell << "\"";
                if (narrow) continue;  // bytes 80..9F read as Windows-1252
                const std::string shown = Shown(name.text);
                if (shown.empty()) continue;
                EXPECT_EQ(cell, shown + std::string(kNameColumns - static_cast<size_t>(Columns(shown)), ' '))
                    << name.strKind;
            }
        }
    }

    void ExpectNothingReachedTheTerminal(const Run& run, const std::string& what) {
        EXPECT_EQ(run.strTitleAfter, run.strTitleBefore) << what << ": the pane's title changed";
        EXPECT_EQ(run.strBuffers, "") << what << ": a tmux buffer (a clipboard write) appeared";
        for (const CHostileNames::Name& name : m_names) {
            if (name.strLeak.empty()) continue;
            EXPECT_EQ(run.strOutput.find(name.strLeak), std::string::npos) << what << ": " << name.strKind << " reached the terminal";
        }
        // ncurses writes CSI sequences, charset designations and keypad modes; never a string
        // sequence (OSC, DCS, APC, PM, SOS, tmux's window name), a reset or a bell.
        for (const char* forbidden : {"\x1B]", "\x1BP", "\x1B_", "\x1B^", "\x1BX", "\x1Bk", "\x1B" "c", "\x07"})
            EXPECT_EQ(run.strOutput.find(forbidden), std::string::npos) << what << ": output holds " << forbidden + 1;
        std::vector<char32_t> cps;
        EXPECT_TRUE(DecodeUtf8(run.strOutput, cps)) << what << ": the output is not UTF-8";
        for (char32_t cp : cps)
            EXPECT_FALSE(IsBidiOrC1(cp)) << what << ": the output holds U+" << std::hex << static_cast<unsigned>(cp);
    }

    CTempFolder m_folder;
    std::vector<CHostileNames::Name> m_names;
    int m_nRuns = 0;
};

TEST_F(HostileTerminal, NamesShowCleanInTheirCellsAndNothingOfThemReachesTheTerminal) {
    // One file name for all three, so that the title bars agree.
    std::vector<CHostileNames::Name> plainNames = m_names;
    for (CHostileNames::Name& name : plainNames) name.text = u"x";
    for (const char* folder : {"plain", "wide", "narrow"}) std::filesystem::create_directories(m_folder.PathOf(folder));
    CHostileNames::WriteList(m_folder.PathOf("plain/names.tx"), plainNames);
    CHostileNames::WriteList(m_folder.PathOf("wide/names.tx"), m_names);
    CHostileNames::WriteNarrowList(m_folder.PathOf("narrow/names.tx"), m_names);

    const Run plain = Play(m_folder.PathOf("plain/names.tx"), nullptr);
    ASSERT_EQ(plain.strProblem, "");
    // Every row was on the screen: the table's end came.
    ASSERT_GT(plain.screens.size(), m_names.size() / 21);
    ASSERT_NE(plain.screens.back().find("SALES TAX"), std::string::npos);
    ExpectNothingReachedTheTerminal(plain, "plain names");

    for (const bool narrow : {false, true}) {
        const std::string what = narrow ? "narrow names" : "wide names";
        const Run hostile = Play(m_folder.PathOf(narrow ? "narrow/names.tx" : "wide/names.tx"), &plain);
        EXPECT_EQ(hostile.strProblem, "") << what;
        EXPECT_EQ(hostile.screens.size(), plain.screens.size()) << what;
        EXPECT_EQ(hostile.strWindowName.find("TVX"), std::string::npos) << what << ": the window's name changed";
        ExpectNamesShownClean(hostile, plain, narrow);
        ExpectNothingReachedTheTerminal(hostile, what);
    }
}

}  // namespace
