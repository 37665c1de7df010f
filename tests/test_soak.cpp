// A seeded random walk through the whole program, checking after every event that the table shows
// the list, its summary rows are the costing sheet's, and every saved file reads back as the list.
// The fixed walk runs in every build; TALLIVEX_SOAK_SEED and TALLIVEX_SOAK_STEPS give another
// (scripts/soak.sh runs long ones), and a failure prints the two values that replay it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "afx/CDialog.h"
#include "res/Resource.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CSoakWalk.h"
#include "tests/support/CTestSession.h"

namespace {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

// The documents folder in memory where there is one: a save's fsync then costs nothing, and the
// walk's steps go to the program rather than to the disk.
const char* FastFolder() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::getenv("TMPDIR");
}

TEST(Soak, EveryStepOfASeededWalkKeepsTheListTheTableAndTheFilesInStep) {
    const std::uint64_t seed = EnvNumber("TALLIVEX_SOAK_SEED", 20261218);
    const long steps = static_cast<long>(EnvNumber("TALLIVEX_SOAK_STEPS", 20000));
    CScopedEnv tmp("TMPDIR", FastFolder());
    CSoakWalk walk(seed, steps);
    const std::string failure = walk.Run();
    std::cout << "soak seed " << seed << ": " << walk.GetSteps() << " steps; " << walk.GetTally() << "\n";
    EXPECT_TRUE(failure.empty()) << failure;
}

// Faults the walk found, each pinned down on its own.

// The "Square Calc" group box lies over the Width and Height fields and the Calc button: a click
// there reaches the control under it, not the frame around it.
TEST(SoakFinds, AClickOnTheFieldsAndTheButtonInsideTheGroupBoxReachesThem) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    int focus = 0;
    std::string qty;
    // Once the dialog shows, the clicks go where its controls are.
    s.Type(ScriptKey::Insert).Call([&] {
        auto clickOn = [&](UINT id) {
            const CRect r = CTestSession::ActiveDialog()->GetDlgItem(id)->GetWindowRect();
            s.Click(r.top, r.left + r.Width() / 2);
        };
        clickOn(IDC_WIDTH);
        s.Call([&] { focus = s.FocusID(); }).Type(u"\x7F" u"2.5");
        clickOn(IDC_HEIGHT);
        s.Type(u"\x7F" u"4");
        clickOn(IDC_CALC);
        s.Call([&] { qty = s.FieldText(IDC_QTY); }).Type(u"\x1B");
    });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(focus, static_cast<int>(IDC_WIDTH));
    EXPECT_EQ(qty, "10");
}

// A list whose name takes most of the 255 bytes a file name may have is still kept when input
// ends: its recovery copy's name cuts the title, never inside a character.
TEST(SoakFinds, AListWithALongNameIsKeptWhenInputEnds) {
    CTestSession s;
    std::string name;
    while (name.size() < 240) name += "\xC3\xA9";  // é, two bytes each
    CTestSession::WriteList(s.PathOf(name + ".tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    s.Type(ScriptKey::Insert + u"Grout\t2\t5\r");
    EXPECT_EQ(s.Run({s.PathOf(name + ".tx")}), 0);
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(s.Folder().Path()))
        if (entry.path().filename().string().find(" (recovered ") != std::string::npos)
            copies.push_back(entry.path().filename().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_LE(copies[0].size(), 255u);
    EXPECT_TRUE(copies[0].starts_with(name.substr(0, 200))) << copies[0];
    EXPECT_FALSE(CString::FromPathBytes(copies[0]).ToUtf8().find("\xEF\xBF\xBD") != std::string::npos)
        << "a character was cut";
    EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(s.PathOf(copies[0]))),
              CTestSession::Describe(std::vector<CLineItem>{CTestSession::Item(u"Tile", 3, 10, 30),
                                                            CTestSession::Item(u"Grout", 2, 5, 10)}));
}

}  // namespace
