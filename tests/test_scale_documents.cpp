// The document list over crowded and awkward folders, in headless sessions of the whole program:
// thousands of lists, folders the user may not read, links that loop, files that go away before
// they are opened, and names whose bytes are not UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDocument.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CWinApp.h"
#include "app/CTallivexApp.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

constexpr int kRows = 24, kCols = 80;
constexpr int kFirstListRow = 2;  // below the title bar and the column titles

// A headless terminal whose script mixes keys with checks. A check runs when the program asks for
// the key after it, so it sees the screen and the windows as the keys before it left them.
class CheckedFrontEnd : public CHeadlessFrontEnd {
public:
    CheckedFrontEnd() : CHeadlessFrontEnd(kRows, kCols) {}

    void Key(int key, UINT mods = 0) {
        PushKey(key, mods);
        ++m_nQueued;
    }
    void Type(std::string_view ascii) {
        for (char c : ascii) Key(static_cast<unsigned char>(c));
    }
    void Then(std::function<void()> check) { m_checks.emplace_back(m_nQueued, std::move(check)); }

    CEvent NextEvent() override {
        while (!m_checks.empty() && m_checks.front().first <= m_nHanded) {
            const std::function<void()> check = std::move(m_checks.front().second);
            m_checks.pop_front();
            check();
        }
        ++m_nHanded;
        return CHeadlessFrontEnd::NextEvent();
    }

    int RowShowing(std::string_view text) const {
        for (int r = 0; r < kRows; ++r)
            if (GetLine(r).find(text) != std::string::npos) return r;
        return -1;
    }

private:
    int m_nQueued = 0;
    int m_nHanded = 0;
    std::deque<std::pair<int, std::function<void()>>> m_checks;
};

// One run of the program on the documents folder, as `tallivex` without arguments starts it.
class Session {
public:
    explicit Session(const std::string& docs) : m_env("TALLIVEX_DOCUMENTS", docs.c_str()) {}

    int Run() { return AfxWinMain(m_app, m_fe, {}); }

    CCeDocListDocTemplate& Template() const {
        return *dynamic_cast<CCeDocListDocTemplate*>(m_app.GetFirstDocTemplate());
    }
    // The document list while it shows, else null.
    CCeDocList* DocList() const {
        CCeDocList* pList = Template().m_pDocList;
        return AfxIsWindowShown(pList) ? pList : nullptr;
    }
    CTallivexDoc* OpenList() const { return dynamic_cast<CTallivexDoc*>(Template().GetDocument()); }
    std::string OpenPath() const { return OpenList() ? OpenList()->GetPathName().ToPathBytes() : std::string(); }

    CheckedFrontEnd m_fe;

private:
    CScopedEnv m_env;
    CTallivexApp m_app;
};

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
    CTallivexDoc doc;
    CLineItem item;
    item.m_strName = itemName;
    item.m_dPrice = 2.5;
    item.m_dQty = 4;
    item.m_dTotal = 10;
    doc.AddItem(item);
    const std::string plain = scratch.PathOf("plain.tx");
    ASSERT_TRUE(doc.OnSaveDocument(CString::FromPathBytes(plain)));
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
    CTempFolder docs;
    for (int f = 1; f < kFolders; ++f) MakeFolder(docs.PathOf("f" + std::to_string(f)));
    auto folderOf = [&](int i) { return (i * 37) % kFolders; };
    auto pathOf = [&](int i) {
        const int f = folderOf(i);
        return docs.PathOf((f == 0 ? "" : "f" + std::to_string(f) + "/") + ListName(i) + ".tx");
    };
    for (int i = 0; i < kLists; ++i) MakeEmptyFile(pathOf(i));

    Session s(docs.Path());
    CheckedFrontEnd& fe = s.m_fe;
    auto firstRowHighlighted = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(s.DocList(), nullptr);
        EXPECT_EQ(fe.GetLine(kFirstListRow).rfind(ListName(0), 0), 0u) << fe.GetText();
        EXPECT_EQ(fe.GetAttr(kFirstListRow, 0), CAttr::listSelected);
        EXPECT_EQ(fe.GetAttr(kFirstListRow + 1, 0), CAttr::listRow);
    };
    fe.Then([&] {
        ASSERT_NE(s.DocList(), nullptr);
        ASSERT_EQ(s.DocList()->GetFileCount(), kLists);
        int misplaced = 0;
        for (int i = 0; i < kLists; ++i)
            if (s.DocList()->GetFilePath(i).ToPathBytes() != pathOf(i)) ++misplaced;
        EXPECT_EQ(misplaced, 0);
        firstRowHighlighted("at start");
    });
    fe.Key(AfxKey::End);
    fe.Key(AfxKey::Enter);
    fe.Then([&] {
        EXPECT_EQ(s.OpenPath(), pathOf(kLists - 1));
        EXPECT_EQ(fe.GetLine(0).find(ListName(kLists - 1)), 1u) << fe.GetLine(0);
    });
    fe.Key('o', MOD_CONTROL);
    fe.Then([&] { firstRowHighlighted("back from the last list"); });
    for (int i = 0; i < 3; ++i) fe.Key(AfxKey::Down);
    fe.Key(AfxKey::Enter);
    fe.Then([&] { EXPECT_EQ(s.OpenPath(), pathOf(3)); });
    EXPECT_EQ(s.Run(), 0);
}

// Run as an ordinary user: a folder it may not open, one it may only pass through and one whose
// names it may read but whose entries it may not look at are all left out; the rest is listed
// and opens.
TEST(DocumentListScale, FoldersTheUserMayNotReadAreSkipped) {
    CTempFolder docs;
    const struct {
        const char* folder;
        mode_t mode;
    } locked[] = {{"closed", 0000}, {"passonly", 0111}, {"namesonly", 0444}};
    MakeFolder(docs.PathOf("open"));
    MakeEmptyFile(docs.PathOf("open/readable.tx"));
    for (const auto& l : locked) {
        MakeFolder(docs.PathOf(l.folder));
        MakeEmptyFile(docs.PathOf(std::string(l.folder) + "/hidden-from-user.tx"));
        MakeFolder(docs.PathOf(std::string(l.folder) + "/deeper"));
        MakeEmptyFile(docs.PathOf(std::string(l.folder) + "/deeper/also-hidden.tx"));
        ASSERT_EQ(chmod(docs.PathOf(l.folder).c_str(), l.mode), 0);
    }
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(docs.Path()));
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(docs.PathOf("open")));

    const CChildProcess::Result r = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 90;
        Session s(docs.Path());
        int fault = 0;
        s.m_fe.Then([&] {
            if (!s.DocList()) fault = 91;
            else if (s.DocList()->GetFileCount() != 1) {
                for (int i = 0; i < s.DocList()->GetFileCount(); ++i)
                    std::fprintf(stderr, "listed: %s\n", s.DocList()->GetFilePath(i).ToPathBytes().c_str());
                fault = 92;
            }
        });
        s.m_fe.Key(AfxKey::Enter);
        s.m_fe.Then([&] {
            if (!fault && s.OpenPath() != docs.PathOf("open/readable.tx")) fault = 93;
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
    CTempFolder docs;
    MakeFolder(docs.PathOf("a"));
    MakeFolder(docs.PathOf("a/b"));
    MakeEmptyFile(docs.PathOf("top.tx"));
    MakeEmptyFile(docs.PathOf("a/middle.tx"));
    MakeEmptyFile(docs.PathOf("a/b/bottom.tx"));
    MakeLink("..", docs.PathOf("a/up"));
    MakeLink(".", docs.PathOf("a/b/self"));
    MakeLink(docs.Path(), docs.PathOf("a/b/root"));
    MakeLink("a", docs.PathOf("z-again"));
    MakeLink("nowhere.tx", docs.PathOf("dangling.tx"));

    Session s(docs.Path());
    s.m_fe.Then([&] {
        ASSERT_NE(s.DocList(), nullptr);
        std::string listed;
        for (int i = 0; i < s.DocList()->GetFileCount(); ++i)
            listed += s.DocList()->GetFilePath(i).ToPathBytes().substr(docs.Path().size()) + " ";
        EXPECT_EQ(listed, "/a/b/bottom.tx /a/middle.tx /top.tx ");
    });
    EXPECT_EQ(s.Run(), 0);
}

// The list was read, then its first file went away (or became something that is no list file)
// before Enter: the open fails with a message naming the file, nothing of it stays open, and the
// document list, read afresh, stands again with the next file ready to open.
TEST(DocumentListScale, FileGoneBeforeItOpensGivesAMessageAndTheListAgain) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
        const char* reason;
    } cases[] = {
        {"removed", [](const std::string& p) { std::remove(p.c_str()); }, "No such"},
        {"replaced by a folder",
         [](const std::string& p) {
             std::remove(p.c_str());
             mkdir(p.c_str(), 0755);
         },
         "Is a"},
        {"replaced by a link to nothing",
         [](const std::string& p) {
             std::remove(p.c_str());
             symlink("nowhere.tx", p.c_str());
         },
         "No such"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder docs;
        MakeEmptyFile(docs.PathOf("a.tx"));
        MakeEmptyFile(docs.PathOf("b.tx"));
        Session s(docs.Path());
        CheckedFrontEnd& fe = s.m_fe;
        fe.Then([&] {
            ASSERT_NE(s.DocList(), nullptr);
            EXPECT_EQ(s.DocList()->GetFileCount(), 2);
            c.change(docs.PathOf("a.tx"));
        });
        fe.Key(AfxKey::Enter);
        fe.Then([&] {
            EXPECT_GE(fe.RowShowing("Unable to open"), 0) << fe.GetText();
            EXPECT_GE(fe.RowShowing("/a.tx:"), 0) << fe.GetText();
            EXPECT_GE(fe.RowShowing(c.reason), 0) << fe.GetText();
        });
        fe.Key(AfxKey::Enter);
        fe.Then([&] {
            EXPECT_EQ(s.OpenList(), nullptr);
            ASSERT_NE(s.DocList(), nullptr);
            ASSERT_EQ(s.DocList()->GetFileCount(), 1);
            EXPECT_EQ(fe.GetLine(kFirstListRow).rfind("b ", 0), 0u) << fe.GetText();
        });
        fe.Key(AfxKey::Enter);
        fe.Then([&] { EXPECT_EQ(s.OpenPath(), docs.PathOf("b.tx")); });
        EXPECT_EQ(s.Run(), 0);
    }
}

// Names whose bytes are not UTF-8, for a file and for a folder: the list shows U+FFFD in place of
// each byte that is no character, the file opens by its real bytes (its item shows), and a save
// writes back to the same name rather than to a new file named after the replacements.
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
        CTempFolder docs, scratch;
        std::string folder = docs.Path();
        if (!c.folder.empty()) {
            folder += "/" + c.folder;
            MakeFolder(folder);
        }
        const std::string path = folder + "/" + c.name + ".tx";
        MakeListOfOne(scratch, path, u"Odd-name item");
        const Bytes before = CFileBytes::Read(path);

        Session s(docs.Path());
        CheckedFrontEnd& fe = s.m_fe;
        fe.Then([&] {
            const std::string row = fe.GetLine(kFirstListRow);
            EXPECT_EQ(row.rfind(c.shownName, 0), 0u) << row;
            EXPECT_NE(row.find(std::string(" ") + c.shownFolder), std::string::npos) << row;
        });
        fe.Key(AfxKey::Enter);
        fe.Then([&] {
            EXPECT_EQ(s.OpenPath(), path);
            EXPECT_GE(fe.RowShowing("Odd-name item"), 0) << fe.GetText();
        });
        fe.Key(AfxKey::Insert);
        fe.Type("Added");
        fe.Key(AfxKey::Enter);
        fe.Key('s', MOD_CONTROL);
        fe.Key('o', MOD_CONTROL);
        fe.Key('n');
        fe.Then([&] {
            ASSERT_NE(s.DocList(), nullptr);
            EXPECT_EQ(s.DocList()->GetFileCount(), 1);
        });
        EXPECT_EQ(s.Run(), 0);

        if (!c.folder.empty()) {
            EXPECT_EQ(docs.Listing(), c.folder);
        }
        EXPECT_EQ(CTempFolder::Listing(folder), c.name + ".tx");
        const Bytes after = CFileBytes::Read(path);
        EXPECT_GT(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    }
}
