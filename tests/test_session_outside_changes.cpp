// Files that another program changes while a list is open: a save over the list's file, or over a
// file the list was saved to, asks before it replaces what the other program wrote, and so does
// My Profile for the profile file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "afx/CDialog.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const CLineItem kTile = CTestSession::Item(u"Tile", 3, 10, 30);
const CLineItem kSand = CTestSession::Item(u"Sand", 1, 1, 1);
const std::string kTileText = "Tile 3 10 0 0 30", kGroutText = "Grout 2 5 0 0 10", kSandText = "Sand 1 1 0 0 1";
const std::string kLimeText = "Lime 9 10 0 0 30";  // the size of Tile's record
const std::u16string kAddGrout = Insert + u"Grout\t2\t5\r";
const std::u16string kSaveAs = F10 + u"\r";

// What the other program does to the file.
enum class Outside {
    nothing,
    replaced,            // writes a list of Sand in a new file that takes the old one's place, as a save does
    rewrittenInPlace,    // the same file and size: Tile's record becomes Lime's, a millisecond later
    timeMovedOneNanosecond,
    rewrittenInPlaceTimeKept,  // as rewrittenInPlace, and its modification time then set back (touch -r, cp -p)
    removed,
};

// Another program writes the bytes at the offset in place, once the clock of file times has moved
// past the file's change time, and puts the modification time back as it was.
void RewriteInPlaceKeepingTime(const std::string& path, const void* bytes, size_t count, off_t offset) {
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    CFileBytes::WaitPastChangeTime(path);
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes, count, offset), static_cast<ssize_t>(count));
    close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void DoOutside(Outside what, const std::string& path) {
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    switch (what) {
    case Outside::nothing: break;
    case Outside::replaced: CTestSession::WriteList(path, {kSand}); break;
    case Outside::rewrittenInPlace: {
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // The name's units start after the four bytes FF FE FF 04; the price is 3, as Lime's 9 would not be.
        const char16_t lime[] = u"Lime";
        ASSERT_EQ(pwrite(fd, lime, 8, 4), 8);
        const double price = 9;
        ASSERT_EQ(pwrite(fd, &price, 8, 12), 8);
        close(fd);
        // The kernel's clock for file times moves in ticks: the test sets the time the write could have.
        timespec later = before.st_mtim;
        later.tv_nsec += 1000000;
        if (later.tv_nsec >= 1000000000) later = {later.tv_sec + 1, later.tv_nsec - 1000000000};
        const timespec times[2] = {before.st_atim, later};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        break;
    }
    case Outside::timeMovedOneNanosecond: {
        timespec later = before.st_mtim;
        if (++later.tv_nsec == 1000000000) later = {later.tv_sec + 1, 0};
        const timespec times[2] = {before.st_atim, later};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        break;
    }
    case Outside::rewrittenInPlaceTimeKept: {
        // Lime's name and price over Tile's, as rewrittenInPlace writes them.
        unsigned char record[16];
        std::memcpy(record, u"Lime", 8);
        const double price = 9;
        std::memcpy(record + 8, &price, 8);
        RewriteInPlaceKeepingTime(path, record, sizeof record, 4);
        break;
    }
    case Outside::removed: ASSERT_EQ(std::remove(path.c_str()), 0); break;
    }
}

struct OutsideCase {
    const char* name;
    std::u16string before;  // played on list.tx (Tile), before the other program acts
    const char* target;     // the file the other program changes and the save writes
    Outside outside;
    std::u16string save;    // the keys that save
    bool bAsked;
    std::u16string answer;  // to the question, and what follows it
    std::vector<std::string> file;  // the target afterwards
    int nChanged;                   // the view's flag afterwards
};

class OutsideChange : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideChange, IsReplacedOnlyWhenTheUserSaysYes) {
    const OutsideCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    const std::string target = s.PathOf(c.target);
    const std::string question = std::string(c.target) + " has been changed by another program";
    bool asked = false, dialogLeft = true, open = false;
    std::vector<std::string> items, file;
    int changed = -1;
    s.Type(c.before).Call([&] { DoOutside(c.outside, target); });
    s.Type(c.save).Call([&] {
        asked = s.Shows(question) && s.Shows("since you opened it.") && s.Shows("Do you want to replace it?");
    });
    s.Type(c.answer).Call([&] {
        dialogLeft = CTestSession::ActiveDialog() != nullptr;
        open = s.Doc() != nullptr;
        if (open) {
            items = s.Items();
            changed = s.View()->m_bChanged;
        }
        file = CTestSession::Describe(CTestSession::ReadList(target));
    });
    s.Type(u"\x1Bn");
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(asked, c.bAsked);
    EXPECT_FALSE(dialogLeft);
    ASSERT_TRUE(open);
    EXPECT_EQ(items, (std::vector<std::string>{kTileText, kGroutText}));
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(changed, c.nChanged);
}

const std::vector<std::string> kSaved = {kTileText, kGroutText};

INSTANTIATE_TEST_SUITE_P(
    Session, OutsideChange,
    testing::Values(
        OutsideCase{"CtrlSOfAnUnchangedFile", kAddGrout, "list.tx", Outside::nothing, Ctrl + u"s", false, u"", kSaved, 0},
        // The program's own save is no change by another program.
        OutsideCase{"CtrlSAfterItsOwnCtrlS", Insert + u"Grout\t2\t5\r" + Ctrl + u"s", "list.tx", Outside::nothing,
                    Ctrl + u"s", false, u"", kSaved, 0},
        OutsideCase{"CtrlSOverAReplacedFileAnsweredYes", kAddGrout, "list.tx", Outside::replaced, Ctrl + u"s", true,
                    u"y", kSaved, 0},
        OutsideCase{"CtrlSOverAReplacedFileAnsweredNo", kAddGrout, "list.tx", Outside::replaced, Ctrl + u"s", true,
                    u"n", {kSandText}, 1},
        OutsideCase{"CtrlSOverAFileRewrittenInPlaceToTheSameSize", kAddGrout, "list.tx",
                    Outside::rewrittenInPlace, Ctrl + u"s", true, u"n", {kLimeText}, 1},
        OutsideCase{"CtrlSOverAFileWhoseTimeMovedOneNanosecond", kAddGrout, "list.tx",
                    Outside::timeMovedOneNanosecond, Ctrl + u"s", true, u"n", {kTileText}, 1},
        // Before, only the change time told this one, and the other program's bytes were lost unasked.
        OutsideCase{"CtrlSOverAFileRewrittenInPlaceWithItsTimeSetBack", kAddGrout, "list.tx",
                    Outside::rewrittenInPlaceTimeKept, Ctrl + u"s", true, u"n", {kLimeText}, 1},
        OutsideCase{"CtrlSOfARemovedFileWritesItAgain", kAddGrout, "list.tx", Outside::removed, Ctrl + u"s", false,
                    u"", kSaved, 0},
        // Save As over the list's own file: the dialog asks first, then the second question.
        OutsideCase{"SaveAsOverTheListAnsweredYes", kAddGrout, "list.tx", Outside::replaced, kSaveAs + u"\ry", true,
                    u"y", kSaved, 0},
        OutsideCase{"SaveAsOverTheListAnsweredNo", kAddGrout, "list.tx", Outside::replaced, kSaveAs + u"\ry", true,
                    u"n", {kSandText}, 1},
        // Yes to the close question, Save As over the list, No: nothing is saved, the list stays open.
        OutsideCase{"CloseQuestionsSaveAsAnsweredNo", kAddGrout, "list.tx", Outside::replaced, u"\x1By\ry", true,
                    u"n", {kSandText}, 1},
        // A copy the list was saved to is checked the same way.
        OutsideCase{"SaveAsOverACopyItWroteBefore", kAddGrout + kSaveAs + u"copy\r",
                    "copy.tx", Outside::replaced, kSaveAs + u"copy\ry", true, u"n", {kSandText}, 0},
        OutsideCase{"SaveAsOverAnUnchangedCopyItWroteBefore", kAddGrout + kSaveAs + u"copy\r", "copy.tx",
                    Outside::nothing, kSaveAs + u"copy\ry", false, u"", kSaved, 0}),
    CCaseName());

// The profile file: My Profile writes it at once, and asks first when another program has written
// or made it since the list was opened, or since My Profile last wrote it.
struct ProfileCase {
    const char* name;
    bool bProfileAtOpen;  // the profile file holds 1 % and 2 % when the list opens
    bool bOtherWrites;    // another program then writes 5 % and 6 %
    bool bTwice;          // My Profile is confirmed twice, 7 % and 8 % first
    bool bAsked;
    std::u16string answer;
    double dFileTax, dFileMargin;  // the file afterwards
    bool bInPlaceTimeKept = false;  // the other program writes in place and sets the modification time back
};

class OutsideProfileChange : public testing::TestWithParam<ProfileCase> {};

TEST_P(OutsideProfileChange, IsReplacedOnlyWhenTheUserSaysYes) {
    const ProfileCase& c = GetParam();
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {kTile});
    if (c.bProfileAtOpen) s.WriteProfile(1, 2);
    bool asked = false;
    std::vector<std::string> table;
    s.Call([&] {
        if (!c.bOtherWrites) return;
        if (!c.bInPlaceTimeKept) return s.WriteProfile(5, 6);
        const double percentages[2] = {5, 6};
        RewriteInPlaceKeepingTime(CProfile::GetProfilePath().ToPathBytes(), percentages, sizeof percentages, 0);
    });
    if (c.bTwice) s.Type(Alt + u"p\r7\t8\r");
    s.Type(Alt + u"p\r10\t50\r").Call([&] {
        asked = s.Shows("TallivexProfile.dat has been changed by") && s.Shows("since you opened it.");
    });
    s.Type(c.answer).Call([&] { table = s.Table(); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_EQ(asked, c.bAsked);
    // The open list is costed with the new percentages whatever the answer.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[2], "PROFIT MARGIN: 50.00 %|15.00||45.00");
    EXPECT_EQ(table[3], "SALES TAX: 10.00 %|4.50||49.50");
    CProfile file;
    file.Load();
    EXPECT_EQ(file.m_dSalesTax, c.dFileTax);
    EXPECT_EQ(file.m_dProfitMargin, c.dFileMargin);
}

INSTANTIATE_TEST_SUITE_P(
    Session, OutsideProfileChange,
    testing::Values(ProfileCase{"NoFileAndNoOtherProgram", false, false, false, false, u"", 10, 50},
                    ProfileCase{"AFileNoOtherProgramHasTouched", true, false, false, false, u"", 10, 50},
                    ProfileCase{"ItsOwnWriteIsNoChange", true, false, true, false, u"", 10, 50},
                    ProfileCase{"WrittenByAnotherProgramAnsweredYes", true, true, false, true, u"y", 10, 50},
                    ProfileCase{"WrittenByAnotherProgramAnsweredNo", true, true, false, true, u"n", 5, 6},
                    ProfileCase{"MadeByAnotherProgramAnsweredNo", false, true, false, true, u"n", 5, 6},
                    ProfileCase{"RewrittenInPlaceWithItsTimeSetBackAnsweredNo", true, true, false, true, u"n", 5, 6, true}),
    CCaseName());

}  // namespace
