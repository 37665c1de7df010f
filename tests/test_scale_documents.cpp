// The document list over crowded and awkward folders, in headless sessions of the whole program:
// thousands of lists, folders the user may not read, links that loop, files that go away before
// they are opened, and names whose bytes are not UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "afx/CCeDocList.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"

namespace {

constexpr int kFirstListRow = 2;  // below the title bar and the column titles

// The screen's text with box sides left out and each run of spaces and line ends made one space,
// so that a message reads the same however its box wraps it.
std::string Words(const CTestSession& s) {
    std::string words;
    std::string screen = s.Screen();
    for (size_t at; (at = screen.find("\u2502")) != std::string::npos;) screen.replace(at, 3, " ");
    for (char ch : screen) {
        if (ch == '\n') ch = ' ';
        if (ch != ' ' || (!words.empty() && words.back() != ' ')) words += ch;
    }
    return words;
}

std::string OpenPath(const CTestSession& s) { return s.Doc() ? s.Doc()->GetPathName().ToPathBytes() : std::string(); }

void MakeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void MakeLink(const std::string& target, const std::string& link) {
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

void MakeEmptyFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

// A list file of one item with the given name, written under an ordinary name and then moved to
// `path` by its bytes, so that nothing of the program's own path handling makes the name.
void MakeListOfOne(const CTempFolder& scratch, const std::string& path, const char16_t* itemName) {
    const std::string plain = scratch.PathOf("plain.tx");
    CTestSession::WriteList(plain, {CTestSession::Item(itemName, 2.5, 4, 10)});
    ASSERT_EQ(std::rename(plain.c_str(), path.c_str()), 0) << path;
}

std::string ListName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "list-%05d", i);
    return name;
}

}  // namespace

// 10,000 lists in 100 folders, the names spread so that no folder holds a run of them: the list
// shows every one, sorted by name whatever its folder, the first highlighted; the last and a
// middle one open, and coming back from a list shows the top of the list again.
TEST(DocumentListScale, TenThousandListsAcrossFoldersSortedFirstHighlightedAndOpen) {
    constexpr int kLists = 10000, kFolders = 100;
    CTestSession s;
    for (int f = 1; f < kFolders; ++f) MakeFolder(s.PathOf("f" + std::to_string(f)));
    auto pathOf = [&](int i) {
        const int f = (i * 37) % kFolders;
        return s.PathOf((f == 0 ? "" : "f" + std::to_string(f) + "/") + ListName(i) + ".tx");
    };
    for (int i = 0; i < kLists; ++i) MakeEmptyFile(pathOf(i));

    CHeadlessFrontEnd& fe = s.FrontEnd();
    auto firstRowHighlighted = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(s.DocList(), nullptr);
        EXPECT_EQ(fe.GetLine(kFirstListRow).rfind(ListName(0), 0), 0u) << s.Screen();
        EXPECT_EQ(fe.GetAttr(kFirstListRow, 0), CAttr::listSelected);
        EXPECT_EQ(fe.GetAttr(kFirstListRow + 1, 0), CAttr::listRow);
    };
    s.Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        ASSERT_EQ(s.DocList()->GetFileCount(), kLists);
        int misplaced = 0;
        for (int i = 0; i < kLists; ++i)
            if (s.DocList()->GetFilePath(i).ToPathBytes() != pathOf(i)) ++misplaced;
        EXPECT_EQ(misplaced, 0);
        firstRowHighlighted("at start");
    });
    s.Key(AfxKey::End).Key(AfxKey::Enter);
    s.Call([&] {
        EXPECT_EQ(OpenPath(s), pathOf(kLists - 1));
        EXPECT_EQ(fe.GetLine(0).find(ListName(kLists - 1)), 1u) << fe.GetLine(0);
    });
    s.Key('o', MOD_CONTROL);
    s.Call([&] { firstRowHighlighted("back from the last list"); });
    s.Key(AfxKey::Down).Key(AfxKey::Down).Key(AfxKey::Down).Key(AfxKey::Enter);
    s.Call([&] { EXPECT_EQ(OpenPath(s), pathOf(3)); });
    EXPECT_EQ(s.Run(), 0);
}

// Run as an ordinary user: a folder it may not open, one it may only pass through and one whose
// names it may read but whose entries it may not look at are all left out, with what lies below
// them; the rest is listed and opens.
TEST(DocumentListScale, FoldersTheUserMayNotReadAreSkipped) {
    CTestSession s;
    const struct {
        const char* folder;
        mode_t mode;
    } locked[] = {{"closed", 0000}, {"passonly", 0111}, {"namesonly", 0444}};
    MakeFolder(s.PathOf("open"));
    MakeEmptyFile(s.PathOf("open/readable.tx"));
    for (const auto& l : locked) {
        const std::string folder = s.PathOf(l.folder);
        MakeFolder(folder);
        MakeEmptyFile(folder + "/hidden-from-user.tx");
        MakeFolder(folder + "/deeper");
        MakeEmptyFile(folder + "/deeper/also-hidden.tx");
        ASSERT_EQ(chmod(folder.c_str(), l.mode), 0);
    }
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(s.Folder().Path()));
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(s.PathOf("open")));

    // The child reports by its exit code; what it listed goes to its standard error.
    const CChildProcess::Result r = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 90;
        int fault = 0;
        s.Call([&] {
            if (!s.DocList()) {
                fault = 91;
                return;
            }
            for (int i = 0; i < s.DocList()->GetFileCount(); ++i)
                std::fprintf(stderr, "listed: %s\n", s.DocList()->GetFilePath(i).ToPathBytes().c_str());
            if (s.DocList()->GetFileCount() != 1) fault = 92;
        });
        s.Key(AfxKey::Enter);
        s.Call([&] {
            if (!fault && OpenPath(s) != s.PathOf("open/readable.tx")) fault = 93;
        });
        const int rc = s.Run();
        return fault ? fault : rc;
    });
    EXPECT_EQ(r.nExitCode, 0) << r.strStderr;
}

// Links that lead back up the tree (to the parent, to the folder itself, to the root by its full
// path) and a second name for a folder already read: every list shows once, under the first
// folder it was found in; a link to nothing is left out.
TEST(DocumentListScale, LinkLoopsListEachFileOnce) {
    CTestSession s;
    MakeFolder(s.PathOf("a"));
    MakeFolder(s.PathOf("a/b"));
    MakeEmptyFile(s.PathOf("top.tx"));
    MakeEmptyFile(s.PathOf("a/middle.tx"));
    MakeEmptyFile(s.PathOf("a/b/bottom.tx"));
    MakeLink("..", s.PathOf("a/up"));
    MakeLink(".", s.PathOf("a/b/self"));
    MakeLink(s.Folder().Path(), s.PathOf("a/b/root"));
    MakeLink("a", s.PathOf("z-again"));
    MakeLink("nowhere.tx", s.PathOf("dangling.tx"));

    s.Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        std::string listed;
        for (int i = 0; i < s.DocList()->GetFileCount(); ++i)
            listed += s.DocList()->GetFilePath(i).ToPathBytes().substr(s.Folder().Path().size()) + " ";
        EXPECT_EQ(listed, "/a/b/bottom.tx /a/middle.tx /top.tx ");
    });
    EXPECT_EQ(s.Run(), 0);
}

// The list was read, then its first file went away (or became something that is no list file)
// before Enter: the open fails with a message naming the file and why, without waiting on a pipe;
// nothing of the list stays open, and the document list, read afresh, stands again with the next
// file ready to open.
TEST(DocumentListScale, FileGoneBeforeItOpensGivesAMessageAndTheListAgain) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
        const char* reason;
    } cases[] = {
        {"removed", [](const std::string& p) { std::remove(p.c_str()); }, "No such file or directory"},
        {"replaced by a folder",
         [](const std::string& p) {
             std::remove(p.c_str());
             mkdir(p.c_str(), 0755);
         },
         "Is a directory"},
        {"replaced by a pipe, which no one writes to",
         [](const std::string& p) {
             std::remove(p.c_str());
             mkfifo(p.c_str(), 0644);
         },
         "not a regular file"},
        {"replaced by a link to nothing",
         [](const std::string& p) {
             std::remove(p.c_str());
             symlink("nowhere.tx", p.c_str());
         },
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestSession s;
        const std::string gone = s.PathOf("a.tx");
        MakeEmptyFile(gone);
        MakeEmptyFile(s.PathOf("b.tx"));
        s.Call([&] {
            ASSERT_NE(s.DocList(), nullptr);
            EXPECT_EQ(s.DocList()->GetFileCount(), 2);
            c.change(gone);
        });
        s.Key(AfxKey::Enter);
        s.Call([&] {
            EXPECT_NE(Words(s).find("Unable to open " + gone + ": " + c.reason), std::string::npos) << s.Screen();
        });
        s.Key(AfxKey::Enter);
        s.Call([&] {
            EXPECT_EQ(s.Doc(), nullptr);
            ASSERT_NE(s.DocList(), nullptr);
            ASSERT_EQ(s.DocList()->GetFileCount(), 1);
            EXPECT_EQ(s.FrontEnd().GetLine(kFirstListRow).rfind("b ", 0), 0u) << s.Screen();
        });
        s.Key(AfxKey::Enter);
        s.Call([&] { EXPECT_EQ(OpenPath(s), s.PathOf("b.tx")); });
        EXPECT_EQ(s.Run(), 0);
    }
}

// Names whose bytes are not UTF-8, for a file and for a folder: the list and the title show U+FFFD
// in place of each byte that is no character, the file opens by its real bytes (its item shows),
// and a save writes back to the same name rather than to a new file named after the replacements.
TEST(DocumentListScale, NamesThatAreNotUtf8ShowReplacementsAndOpenByTheirBytes) {
    const struct {
        const char* what;
        std::string folder;  // under the documents folder; empty for the folder itself
        std::string name;    // the file's name without ".tx"
        const char* shownName;
        const char* shownFolder;
    } cases[] = {
        {"Latin-1 letter", "", "caf\xE9", "caf\xEF\xBF\xBD ", "/ "},
        {"overlong slash", "", "a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b ", "/ "},
        {"surrogate in UTF-8", "", "\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx ", "/ "},
        {"byte that starts nothing, in the folder's name", "d\xFF", "plain", "plain ", "/d\xEF\xBF\xBD "},
        {"valid UTF-8 beside a broken sequence", "", "\xC3\xA9t\xC3", "\xC3\xA9t\xEF\xBF\xBD ", "/ "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestSession s;
        CTempFolder scratch;
        std::string folder = s.Folder().Path();
        if (!c.folder.empty()) {
            folder += "/" + c.folder;
            MakeFolder(folder);
        }
        const std::string path = folder + "/" + c.name + ".tx";
        MakeListOfOne(scratch, path, u"Odd-name item");
        const Bytes before = CFileBytes::Read(path);

        s.Call([&] {
            const std::string row = s.FrontEnd().GetLine(kFirstListRow);
            EXPECT_EQ(row.rfind(c.shownName, 0), 0u) << row;
            EXPECT_NE(row.find(std::string(" ") + c.shownFolder), std::string::npos) << row;
        });
        s.Key(AfxKey::Enter);
        s.Call([&] {
            EXPECT_EQ(OpenPath(s), path);
            EXPECT_EQ(s.FrontEnd().GetLine(0).find(c.shownName), 1u) << s.FrontEnd().GetLine(0);
            EXPECT_TRUE(s.Shows("Odd-name item")) << s.Screen();
        });
        s.Type(ScriptKey::Insert + u"Added\r").Key('s', MOD_CONTROL).Key('o', MOD_CONTROL).Type(u"n");
        s.Call([&] {
            ASSERT_NE(s.DocList(), nullptr);
            EXPECT_EQ(s.DocList()->GetFileCount(), 1);
        });
        EXPECT_EQ(s.Run(), 0);

        if (!c.folder.empty()) {
            EXPECT_EQ(s.Folder().Listing(), c.folder);
        }
        EXPECT_EQ(CTempFolder::Listing(folder), c.name + ".tx");
        const Bytes after = CFileBytes::Read(path);
        EXPECT_GT(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    }
}

// The leftovers of unfinished saves are removed only in the documents folder's own tree: not in a
// folder reached through a link, though the lists there are listed.
TEST(DocumentListScale, LeftoversAreRemovedOnlyInTheDocumentsFoldersOwnTree) {
    CTestSession s;
    CTempFolder outside;
    const char* leftover = ".list.tx.tvx-Ab12Cd";
    MakeFolder(s.PathOf("sub"));
    MakeEmptyFile(s.PathOf("sub/near.tx"));
    MakeEmptyFile(s.PathOf("sub/") + leftover);
    MakeEmptyFile(s.PathOf(leftover));
    MakeEmptyFile(outside.PathOf("far.tx"));
    MakeEmptyFile(outside.PathOf(leftover));
    MakeLink(outside.Path(), s.PathOf("linked"));
    // A link that comes before the folder it names: the folder is still read, and cleaned, as itself.
    MakeLink("sub", s.PathOf("a-link-to-sub"));
    s.Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        std::string listed;
        for (int i = 0; i < s.DocList()->GetFileCount(); ++i)
            listed += s.DocList()->GetFileName(i).ToUtf8() + " in " + s.DocList()->GetFilePath(i).ToPathBytes().substr(s.Folder().Path().size()) + "; ";
        EXPECT_EQ(listed, "far in /linked/far.tx; near in /sub/near.tx; ");
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_FALSE(std::filesystem::exists(s.PathOf(leftover)));
    EXPECT_FALSE(std::filesystem::exists(s.PathOf("sub/") + leftover));
    EXPECT_TRUE(std::filesystem::exists(outside.PathOf(leftover)));
}

// A link to the root of the file system: the read of every folder there is long, and Esc, pressed
// while it runs, stops it. The lists found so far show, with a line that says the read was
// stopped; the first Esc on the list takes the line away.
TEST(DocumentListScale, EscStopsALongReadAndTheListsFoundSoFarShow) {
    CTestSession s;
    MakeEmptyFile(s.PathOf("top.tx"));
    MakeLink("/", s.PathOf("everything"));
    s.FrontEnd().PushWhileBusy(CEvent::Key(AfxKey::Escape));
    s.Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        EXPECT_TRUE(s.DocList()->WasScanStopped());
        EXPECT_LT(s.DocList()->GetFoldersRead(), 2000);
        bool top = false;
        for (int i = 0; i < s.DocList()->GetFileCount(); ++i) top = top || s.DocList()->GetFilePath(i).ToPathBytes() == s.PathOf("top.tx");
        EXPECT_TRUE(top) << s.Screen();
        EXPECT_TRUE(s.Shows("The search was stopped")) << s.Screen();
    });
    s.Key(AfxKey::Escape).Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        EXPECT_FALSE(s.Shows("The search was stopped")) << s.Screen();
    });
    EXPECT_EQ(s.Run(), 0);
}

// The documents folder itself may be a link: its leftovers are still removed.
TEST(DocumentListScale, LeftoversAreRemovedInADocumentsFolderThatIsALink) {
    CTempFolder real;
    const char* leftover = ".list.tx.tvx-Ab12Cd";
    MakeEmptyFile(real.PathOf("kept.tx"));
    MakeEmptyFile(real.PathOf(leftover));
    CTestSession s;
    MakeLink(real.Path(), s.PathOf("docs"));
    const std::string linked = s.PathOf("docs");
    const CScopedEnv documents("TALLIVEX_DOCUMENTS", linked.c_str());
    s.Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        EXPECT_EQ(s.DocList()->GetFileCount(), 1);
    });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_FALSE(std::filesystem::exists(real.PathOf(leftover)));
    EXPECT_TRUE(std::filesystem::exists(real.PathOf("kept.tx")));
}
