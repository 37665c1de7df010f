// The whole program in a real terminal: tallivex runs in a tmux pane, the test types as a user
// would, reads the screen back and checks the files the session leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTmuxSession.h"

namespace {

// One list file record: the name in the archive's string form (FF FE FF, a length byte and the
// UTF-16LE units, for names under 255 units), then price, quantity, width, height and total.
Bytes ListRecord(std::u16string_view name, double price, double qty, double width, double height, double total) {
    Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(name.size())};
    for (char16_t u : name) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    for (double d : {price, qty, width, height, total}) {
        const Bytes eight = CFileBytes::Double(d);
        bytes.insert(bytes.end(), eight.begin(), eight.end());
    }
    return bytes;
}

std::vector<std::string> Lines(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The screen's rows with the gaps between cells (two spaces or more) shown as " | ".
std::vector<std::string> Rows(const std::string& screen) {
    std::vector<std::string> rows;
    for (std::string line : Lines(screen)) {
        line = std::regex_replace(line, std::regex("^ +| +$"), "");
        rows.push_back(std::regex_replace(line, std::regex("  +"), " | "));
    }
    return rows;
}

// The rows from the one that starts with `first`, as many as `count`.
std::vector<std::string> RowsFrom(const std::string& screen, const std::string& first, size_t count) {
    const std::vector<std::string> rows = Rows(screen);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].starts_with(first)) return {rows.begin() + static_cast<long>(i), rows.begin() + static_cast<long>(std::min(rows.size(), i + count))};
    return {};
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
    }

    // In an 80x24 pane, with the test's own documents folder.
    void StartProgram(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {TALLIVEX_BINARY, "--documents", m_strDocs});
        m_session.Start(args);
    }
    // Fails the test with the screen when the text does not come.
    void Expect(const std::string& text) {
        ASSERT_TRUE(m_session.WaitForText(text)) << "waiting for \"" << text << "\" on\n" << m_session.Screen() << m_session.Stderr();
    }
    void ExpectGone(const std::string& text) {
        ASSERT_TRUE(m_session.WaitUntilGone(text)) << "waiting for \"" << text << "\" to go from\n" << m_session.Screen();
    }
    std::string Doc(const std::string& name) const { return m_strDocs + "/" + name; }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    CTmuxSession m_session{m_folder.Path()};
};

TEST_F(EndToEnd, ANewListIsCostedSavedAndOpenedAgain) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(Expect("There are no lists here yet."));

    m_session.SendKeys("C-n");
    ASSERT_NO_FATAL_FAILURE(Expect("TOTAL"));

    // An item typed in, and one whose quantity the area calculator works out.
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Tile");
    m_session.SendKeys("Tab");
    m_session.Type("10");
    m_session.SendKeys("Tab");
    m_session.Type("3");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Glass");
    m_session.SendKeys("Tab");
    m_session.Type("1");
    m_session.SendKeys("Tab Tab");  // past Qty, to Width
    m_session.Type("2.5");
    m_session.SendKeys("Tab");
    m_session.Type("4");
    m_session.SendKeys("Tab Enter");  // Calc
    ASSERT_NO_FATAL_FAILURE(Expect("Qty: 10 "));
    m_session.SendKeys("Tab Enter");  // Ok
    ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));

    m_session.SendKeys("M-p");
    ASSERT_NO_FATAL_FAILURE(Expect("My Profile"));
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Sales Tax %:"));
    m_session.Type("8.25");
    m_session.SendKeys("Tab");
    m_session.Type("20");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("SALES TAX: 8.25 %"));
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(Doc("TallivexProfile.dat"))),
              "00 00 00 00 00 80 20 40 00 00 00 00 00 00 34 40");

    m_session.SendKeys("M-t");
    ASSERT_NO_FATAL_FAILURE(Expect("Save As..."));
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Folder:"));
    m_session.Type("Estimate");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("Folder:"));

    // Saved, so back to the document list without a question.
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(Expect("106 B"));
    EXPECT_EQ(m_session.Screen().find("You have made changes"), std::string::npos);
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Material"));
    const std::vector<std::string> table = {
        "Material | Price | Qty | Total",
        "Tile | 10.00 | 3.00 | 30.00",
        "Glass | 1.00 | 10.00 | 10.00",
        "TOTAL | 40.00",
        "PROFIT MARGIN: 20.00 % | 8.00 | 48.00",
        "SALES TAX: 8.25 % | 3.96 | 51.96",
    };
    EXPECT_EQ(RowsFrom(m_session.Screen(), "Material", table.size()), table) << m_session.Screen();
    EXPECT_EQ(RowsFrom(m_session.Screen(), "Estimate", 1), std::vector<std::string>{"Estimate | [ok]"});

    const Bytes saved = CFileBytes::Concat({ListRecord(u"Tile", 10, 3, 0, 0, 30), ListRecord(u"Glass", 1, 10, 2.5, 4, 10)});
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(Doc("Estimate.tx"))), CFileBytes::ToHex(saved));

    // A change, then Ctrl+Q: the close prompt; Yes saves under a new name and the program ends.
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Nails");
    m_session.SendKeys("Tab");
    m_session.Type("0.5");
    m_session.SendKeys("Tab");
    m_session.Type("4");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Nails"));
    m_session.SendKeys("C-q");
    ASSERT_NO_FATAL_FAILURE(Expect("Would you like to save your data now?"));
    EXPECT_NE(m_session.Screen().find("You have made changes to your list."), std::string::npos);
    m_session.SendKeys("y");
    ASSERT_NO_FATAL_FAILURE(Expect("Folder:"));
    EXPECT_EQ(m_session.Screen().find("Would you like"), std::string::npos) << m_session.Screen();
    m_session.Type("Estimate 2");
    m_session.SendKeys("Enter");
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(m_session.ExitStatus(), 0);
    EXPECT_EQ(m_session.SettingsBefore(), m_session.SettingsAfter());
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(Doc("Estimate 2.tx"))),
              CFileBytes::ToHex(CFileBytes::Concat({saved, ListRecord(u"Nails", 0.5, 4, 0, 0, 2)})));
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(Doc("Estimate.tx"))), CFileBytes::ToHex(saved));
    EXPECT_EQ(CTempFolder::Listing(m_strDocs), "Estimate 2.tx Estimate.tx TallivexProfile.dat");
}

// Inside tmux the keys come in tmux's own sequences, whatever the terminal type says; the mouse
// comes as the terminal type's form or as SGR.
TEST_F(EndToEnd, HomeDeleteAndADoubleClickWorkWhateverTheTerminalType) {
    for (const char* term : {"xterm-256color", "screen-256color", "rxvt-unicode"}) {
        SCOPED_TRACE(term);
        const std::string docs = m_folder.PathOf(term);  // a folder to each run: no recovery notice of the last
        std::filesystem::create_directories(docs);
        Bytes list = ListRecord(u"Tile", 3, 10, 0, 0, 30);
        for (const Bytes& more : {ListRecord(u"Grout", 2, 5, 0, 0, 10), ListRecord(u"Nails", 0.5, 4, 0, 0, 2)})
            list.insert(list.end(), more.begin(), more.end());
        CFileBytes::Write(docs + "/list.tx", list);
        m_session.Start({TALLIVEX_BINARY, "--documents", docs, docs + "/list.tx"}, 80, 24, std::string("TERM=") + term);
        ASSERT_NO_FATAL_FAILURE(Expect("Nails"));
        m_session.SendKeys("Down Down Home DC");
        ASSERT_NO_FATAL_FAILURE(Expect("Are you sure you want to delete this record?"));
        m_session.SendKeys("y");
        ASSERT_NO_FATAL_FAILURE(ExpectGone("Tile"));
        EXPECT_EQ(RowsFrom(m_session.Screen(), "Grout", 1), std::vector<std::string>{"Grout | 2.00 | 5.00 | 10.00"});
        // Grout is on row 2 now: the first under the column titles. Press and release twice, in SGR.
        m_session.Tmux("send-keys -t e2e -H 1b 5b 3c 30 3b 35 3b 33 4d 1b 5b 3c 30 3b 35 3b 33 6d"
                       " 1b 5b 3c 30 3b 35 3b 33 4d 1b 5b 3c 30 3b 35 3b 33 6d");
        ASSERT_NO_FATAL_FAILURE(Expect("Item:  Grout"));
        m_session.SendKeys("Escape");
        ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));
        // And in the X10 form.
        m_session.Tmux("send-keys -t e2e -H 1b 5b 4d 20 26 24 1b 5b 4d 23 26 24 1b 5b 4d 20 26 24 1b 5b 4d 23 26 24");
        ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
        ASSERT_NO_FATAL_FAILURE(Expect("Item:  Nails"));
    }
}

// In a real terminal: the list opens with its first item selected (Enter changes it at once), the
// title bar marks unsaved changes with a *, Ctrl+S takes the mark away, and the list then closes
// without a question.
TEST_F(EndToEnd, TheTitleMarksUnsavedChangesUntilCtrlSSavesThem) {
    CFileBytes::Write(Doc("list.tx"), CFileBytes::Concat({ListRecord(u"Tile", 3, 10, 0, 0, 30), ListRecord(u"Grout", 2, 5, 0, 0, 10)}));
    StartProgram({Doc("list.tx")});
    ASSERT_NO_FATAL_FAILURE(Expect("Grout"));
    EXPECT_EQ(m_session.Screen().find("list*"), std::string::npos) << m_session.Screen();
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Item:  Tile"));
    m_session.Type("Slate");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Slate"));
    ASSERT_NO_FATAL_FAILURE(Expect(" list*"));
    m_session.SendKeys("C-s");
    ASSERT_NO_FATAL_FAILURE(Expect("Saved list.tx"));
    ASSERT_NO_FATAL_FAILURE(ExpectGone(" list*"));
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(Expect("Date"));  // the document list's header: closed without a question
    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(m_session.ExitStatus(), 0);
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(Doc("list.tx"))),
              CFileBytes::ToHex(CFileBytes::Concat({ListRecord(u"Slate", 3, 10, 0, 0, 30), ListRecord(u"Grout", 2, 5, 0, 0, 10)})));
}

TEST_F(EndToEnd, TheTerminalIsRestoredWhenTheProgramEnds) {
    const struct {
        const char* name;
        const char* keys;  // or SIGTERM
        std::regex files;  // the documents folder afterwards
    } endings[] = {
        {"Ctrl+Q, changes not saved", "C-q", std::regex("")},
        {"SIGTERM", nullptr, std::regex(R"(\.tallivex-recovered Tallivex \(recovered [-0-9 .]+\)\.tx)")},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        std::filesystem::remove_all(m_strDocs);
        std::filesystem::create_directories(m_strDocs);
        StartProgram();
        ASSERT_NO_FATAL_FAILURE(Expect("There are no lists here yet."));
        EXPECT_EQ(m_session.Tmux("display -p -t e2e '#{alternate_on}'"), "1\n");
        m_session.SendKeys("C-n");
        ASSERT_NO_FATAL_FAILURE(Expect("TOTAL"));
        m_session.SendKeys("IC");
        ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
        m_session.Type("Tile");
        m_session.SendKeys("Enter");
        ASSERT_NO_FATAL_FAILURE(Expect("Tile"));
        ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));
        if (e.keys) {
            m_session.SendKeys(e.keys);
            ASSERT_NO_FATAL_FAILURE(Expect("Would you like to save your data now?"));
            m_session.SendKeys("n");
        } else {
            ASSERT_GT(m_session.ProgramPid(), 0);
            ::kill(m_session.ProgramPid(), SIGTERM);
        }
        ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
        EXPECT_EQ(m_session.ExitStatus(), 0);
        EXPECT_EQ(m_session.SettingsBefore(), m_session.SettingsAfter());
        EXPECT_EQ(m_session.Tmux("display -p -t e2e '#{alternate_on} #{mouse_any_flag} #{cursor_flag}'"), "0 0 1\n");
        EXPECT_EQ(m_session.Screen().find("TOTAL"), std::string::npos);
        const std::string files = CTempFolder::Listing(m_strDocs);
        EXPECT_TRUE(std::regex_match(files, e.files)) << files;
    }
}

TEST_F(EndToEnd, NamesHoldingEscapeSequencesCannotReachTheTerminal) {
    // The file's name and its items' names each try to set the pane's title, clear the screen,
    // change colours or turn the text around.
    const std::string fileName = "\x1b]0;PWNED\x07" "Evil.tx";
    CFileBytes::Write(Doc(fileName), CFileBytes::Concat({
        ListRecord(u"\x1b]2;PWNED\x1b\\Title", 1, 1, 0, 0, 1),
        ListRecord(u"\x1b[2J\x1b[31mRed", 2, 1, 0, 0, 2),
        ListRecord(u"\u009b7mCsi", 3, 1, 0, 0, 3),
        ListRecord(u"\u202eAbc\u202c", 4, 1, 0, 0, 4),
    }));
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(Expect("Name"));
    const std::string title = m_session.PaneTitle();
    ASSERT_NO_FATAL_FAILURE(Expect("\u241b]0;PWNED\u2407Evil"));
    EXPECT_EQ(m_session.PaneTitle(), title);

    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("TOTAL"));
    const std::vector<std::string> rows = {
        "\u241b]0;PWNED\u2407Evil | [ok]",
        "Material | Price | Qty | Total",
        "\u241b]2;PWNED\u241b\\Title | 1.00 | 1.00 | 1.00",
        "\u241b[2J\u241b[31mRed | 2.00 | 1.00 | 2.00",
        "\uFFFD7mCsi | 3.00 | 1.00 | 3.00",
        "\uFFFDAbc\uFFFD | 4.00 | 1.00 | 4.00",
        "TOTAL | 10.00",
    };
    EXPECT_EQ(RowsFrom(m_session.Screen(), "\u241b]0;", rows.size()), rows) << m_session.Screen();
    EXPECT_EQ(m_session.PaneTitle(), title);
    // The rows after the first (selected, in reverse video) carry no attribute of their own: no
    // colour, no reverse video; a line may only begin by going back to the terminal's own colours.
    for (std::string line : Lines(m_session.Tmux("capture-pane -e -p -t e2e"))) {
        if (line.find("Red ") != std::string::npos || line.find("Csi ") != std::string::npos) {
            for (const char* reset : {"\x1b[0m", "\x1b[39m", "\x1b[49m", "\x1b[27m"})
                while (line.rfind(reset, 0) == 0) line.erase(0, std::string_view(reset).size());
            EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        }
    }

    // A click on the title bar's [ok] (row 0, column 77; X10 mouse report) closes the list.
    m_session.SendKeys("-H 1b 5b 4d 20 6e 21 1b 5b 4d 23 6e 21");
    ASSERT_NO_FATAL_FAILURE(Expect("Folder"));
    EXPECT_EQ(m_session.PaneTitle(), title);
}

TEST_F(EndToEnd, ATerminalTooSmallShowsANoticeUntilItGrows) {
    CFileBytes::Write(Doc("Deck.tx"), ListRecord(u"Board", 12.5, 4, 0, 0, 50));
    StartProgram({Doc("Deck.tx")});
    ASSERT_NO_FATAL_FAILURE(Expect("Board"));

    // A row the notice or the dialog takes only once the program has drawn the new size: tmux keeps
    // the old text, and may pull it back from its history when the pane grows.
    auto waitForRow = [&](int row, size_t col, const std::string& text) {
        return CTmuxSession::WaitFor([&] {
            const std::vector<std::string> lines = Lines(m_session.Screen());
            return static_cast<size_t>(row) < lines.size() && lines[static_cast<size_t>(row)].find(text) == col;
        });
    };
    const struct {
        int cols, rows;
        bool notice;
    } sizes[] = {{49, 18, true}, {30, 6, true}, {50, 17, true}, {50, 18, false}, {80, 24, false}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.cols) + "x" + std::to_string(s.rows));
        m_session.Resize(s.cols, s.rows);
        if (s.notice) {
            ASSERT_TRUE(waitForRow((s.rows - 3) / 2, 0, "Tallivex needs")) << m_session.Screen();
            // Keys typed meanwhile go nowhere: this Insert opens no item dialog later.
            if (&s == sizes) m_session.SendKeys("IC");
        } else {
            ASSERT_TRUE(waitForRow(2, 0, "Board")) << m_session.Screen();
            EXPECT_EQ(m_session.Screen().find("larger terminal"), std::string::npos);
        }
    }
    const std::vector<std::string> board = {"Board | 12.50 | 4.00 | 50.00", "TOTAL | 50.00"};
    EXPECT_TRUE(CTmuxSession::WaitFor([&] { return RowsFrom(m_session.Screen(), "Board", 2) == board; })) << m_session.Screen();
    EXPECT_EQ(m_session.Screen().find("List Maint"), std::string::npos);

    // The item dialog, open while the terminal shrinks and grows again, comes back whole and
    // centred: 47 by 16 cells on 100 by 30, its title from column 27 of row 7.
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Resize(40, 12);
    ASSERT_TRUE(waitForRow(4, 0, "Tallivex needs")) << m_session.Screen();
    m_session.Resize(100, 30);
    ASSERT_TRUE(waitForRow(7, 27, "List Maint")) << m_session.Screen();
    EXPECT_NE(m_session.Screen().find("[ Cancel ]"), std::string::npos);
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("List Maint"));
    EXPECT_EQ(RowsFrom(m_session.Screen(), "Board", 1), std::vector<std::string>{"Board | 12.50 | 4.00 | 50.00"});
}

}  // namespace

// Square Calc never lets a width and height typed after the quantity go unnoticed: Enter (OK)
// asks whether their area is the quantity, Yes takes it, No keeps the typed one, Esc goes back to
// the dialog; Calc, or sizes left as they were, asks nothing. One list, and one row to check, each.
TEST_F(EndToEnd, OkAsksBeforeATypedAreaIsLeftOutOfTheQuantity) {
    const std::string question = "Width × Height is 6.00, but Qty is 0.00.";
    // Each step sends keys (tmux key names), types text, or waits for a text ("?" first).
    const struct {
        const char* name;
        Bytes list;
        std::vector<std::string> steps;
        std::string row;  // the item's row afterwards
    } cases[] = {
        {"EnterAfterTheSizesThenYes", {},
         {"IC", "?List Maint", "=Skirting", "Tab", "=4.20", "Tab Tab", "=2", "Tab", "=3", "Enter", "?" + question,
          "?Use 6.00 as the quantity?", "y"},
         "Skirting | 4.20 | 6.00 | 25.20"},
        {"EnterAfterTheSizesThenNo", {},
         {"IC", "?List Maint", "=Skirting", "Tab", "=4.20", "Tab Tab", "=2", "Tab", "=3", "Enter", "?" + question, "n"},
         "Skirting | 4.20 | 0.00 | 0.00"},
        {"EscBackToTheDialogThenCalc", {},
         {"IC", "?List Maint", "=Skirting", "Tab", "=4.20", "Tab Tab", "=2", "Tab", "=3", "Enter", "?" + question, "Escape",
          "?Square Calc", "Tab Enter", "?Qty: 6 ", "Tab Enter"},
         "Skirting | 4.20 | 6.00 | 25.20"},
        {"CalcThenOkAsksNothing", {},
         {"IC", "?List Maint", "=Skirting", "Tab", "=4.20", "Tab Tab", "=2", "Tab", "=3", "Tab Enter", "?Qty: 6 ", "Tab Enter"},
         "Skirting | 4.20 | 6.00 | 25.20"},
        {"ChangeWithTheSizesAsTheyWere", ListRecord(u"Skirting", 4.2, 10, 2, 3, 42), {"Down Enter", "?Square Calc", "Enter"},
         "Skirting | 4.20 | 10.00 | 42.00"},
        {"ChangeOfAWidthThenYes", ListRecord(u"Skirting", 4.2, 6, 2, 3, 25.2),
         {"Down Enter", "?Square Calc", "Tab Tab Tab", "=4", "Enter", "?Width × Height is 12.00, but Qty is 6.00.", "y"},
         "Skirting | 4.20 | 12.00 | 50.40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Doc(std::string(c.name) + ".tx");
        CFileBytes::Write(file, c.list);
        StartProgram({file});
        ASSERT_NO_FATAL_FAILURE(Expect("TOTAL"));
        for (const std::string& step : c.steps) {
            if (step[0] == '?') ASSERT_NO_FATAL_FAILURE(Expect(step.substr(1)));
            else if (step[0] == '=') m_session.Type(step.substr(1));
            else m_session.SendKeys(step);
        }
        const bool shown = CTmuxSession::WaitFor([&] {
            const std::vector<std::string> row = RowsFrom(m_session.Screen(), "Skirting", 1);
            return !row.empty() && row[0] == c.row && m_session.Screen().find("List Maint") == std::string::npos;
        });
        EXPECT_TRUE(shown) << m_session.Screen();
        m_session.SendKeys("C-q");
        ASSERT_NO_FATAL_FAILURE(Expect("Would you like to save your data now?"));
        m_session.SendKeys("n");
        ASSERT_TRUE(m_session.WaitExit());
    }
}

// In the C locale the terminal still reads and shows UTF-8: an "é" typed into a name is kept, and
// a name cut short ends in "…", not "?".
TEST_F(EndToEnd, TheCLocaleReadsAndShowsUtf8) {
    CFileBytes::Write(Doc("list.tx"), {});
    m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs, Doc("list.tx")}, 80, 24,
                    "TERM=tmux-256color LC_ALL=C LANG=C");
    ASSERT_NO_FATAL_FAILURE(Expect("TOTAL"));
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Carrelage émaillé, blanc mat, 20 × 20 cm, Lot 4711 der Fabrik");
    m_session.SendKeys("Tab");
    m_session.Type("2");
    m_session.SendKeys("Tab");
    m_session.Type("3");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Carrelage émaillé, blanc mat"));
    ASSERT_NO_FATAL_FAILURE(Expect("…"));
    EXPECT_EQ(m_session.Screen().find('?'), std::string::npos) << m_session.Screen();
}
