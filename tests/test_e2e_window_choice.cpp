// Where the list screen shows when it is started without a terminal: a window when there is a
// display, else a clear message; and the desktop build's message when the display cannot be reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/drivers/CProgramRun.h"
#include "tests/support/CTempFolder.h"

namespace {

// The desktop build is looked for in the program's own folder, so build/tallivex would give
// build/tallivex-window. It may not have been built, so the cases that need it check that it
// exists first.
std::string WindowBuild() { return std::filesystem::path(CProgramRun::Program()).parent_path() / "tallivex-window"; }

TEST(WindowChoice, WithoutTerminalOrDisplayTheProgramSaysSo) {
    CTempFolder folder;
    const struct {
        const char* option;
        int nStatus;
        const char* message;
    } cases[] = {
        {nullptr, 1, "tallivex: there is no terminal to run in and no display to open a window on\n"},
        {"--window", 1, "tallivex: there is no display to open a window on\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "(no option)");
        // Just the --window row needs the desktop build. Without it the loop passes over that row
        // alone, and the result of the other row still counts, where GTEST_SKIP would mark the
        // whole test as skipped.
        if (c.option && !std::filesystem::exists(WindowBuild())) continue;
        std::vector<std::string> args = {CProgramRun::Program()};
        if (c.option) args.push_back(c.option);
        // The three variables override what the test run inherits: on a desktop machine the
        // program could otherwise find a real display, or a Qt platform that needs none.
        const CProgramRun::Result r = CProgramRun(args)
                                          .In(folder.Path())
                                          .Documents(folder.Path())
                                          .Env("DISPLAY", "")
                                          .Env("WAYLAND_DISPLAY", "")
                                          .Env("QT_QPA_PLATFORM", "")
                                          .Run();
        EXPECT_EQ(r.nStatus, c.nStatus);
        EXPECT_EQ(r.strErr, c.message);
        EXPECT_EQ(r.strOut, "");
    }
}

TEST(WindowChoice, BothOptionsAreAUsageError) {
    CTempFolder folder;
    const CProgramRun::Result r =
        CProgramRun({CProgramRun::Program(), "--window", "--terminal"}).In(folder.Path()).Documents(folder.Path()).Run();
    // Status 2 sets a usage error apart from the 1 of a display that is missing or out of reach.
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_NE(r.strErr.find("tallivex: --window and --terminal: choose one"), std::string::npos) << r.strErr;
}

TEST(WindowChoice, ADisplayThatCannotBeReachedIsAMessageNotACrash) {
    if (!std::filesystem::exists(WindowBuild())) GTEST_SKIP() << "the desktop build is off";
    CTempFolder folder;
    const CProgramRun::Result r = CProgramRun({CProgramRun::Program(), "--window"})
                                      .In(folder.Path())
                                      .Documents(folder.Path())
                                      .Env("DISPLAY", ":54321")
                                      .Env("WAYLAND_DISPLAY", "")
                                      .Env("QT_QPA_PLATFORM", "")
                                      .Run();
    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    EXPECT_EQ(r.strErr, "tallivex: cannot open the display :54321\n");
}

}  // namespace
