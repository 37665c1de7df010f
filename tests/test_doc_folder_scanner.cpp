// The walk of the documents folder on its own: what it lists of a small tree, where it does not go,
// how it reports between folders and stops when told, and where it removes the leftovers of saves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "afx/CDocFolderScanner.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

namespace {

const char* const kLeftover = ".list.tx.tvx-Ab12Cd";

struct Node {
    enum Kind { folder, file, link, pipe } kind;
    std::string path;
    std::string target;  // what a link names
};

void Make(const CTempFolder& root, const std::vector<Node>& nodes) {
    for (const Node& n : nodes) {
        const std::string path = root.PathOf(n.path);
        switch (n.kind) {
        case Node::folder: ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; break;
        case Node::file: CFileBytes::Write(path, CFileBytes::Hex("01 02 03")); break;
        case Node::link: ASSERT_EQ(symlink(n.target.c_str(), path.c_str()), 0) << path; break;
        case Node::pipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; break;
        }
    }
}

CDocFolderScanner ListScanner() { return CDocFolderScanner({"*.tx"}); }
using Entries = std::vector<CDocFolderScanner::CEntry>;

// "FOLDER NAME PATH" for each entry, the path below the root, sorted and joined by "; ".
std::string Listing(const Entries& entries, const std::string& root) {
    std::vector<std::string> rows;
    for (const CDocFolderScanner::CEntry& e : entries)
        rows.push_back(e.strFolder.ToPathBytes() + " " + e.strName.ToPathBytes() + " " +
                       e.strPath.ToPathBytes().substr(root.size()));
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += (out.empty() ? "" : "; ") + r;
    return out;
}

}  // namespace

// Every matching regular file in every folder once, named without its extension, under the folder
// it was first found in: hidden files and folders, other names, pipes, links to nothing and links
// back up the tree are left out; a link to a folder outside is read under the link's name.
TEST(DocFolderScanner, ListsEachMatchingFileOnceUnderTheFolderItWasFoundIn) {
    CTempFolder root, outside;
    Make(outside, {{Node::file, "far.tx", ""}});
    Make(root, {
                   {Node::file, "top.tx", ""},
                   {Node::file, "Kitchen.TX", ""},
                   {Node::file, "two.dots.tx", ""},
                   {Node::file, "notes.txt", ""},
                   {Node::file, ".hidden.tx", ""},
                   {Node::pipe, "pipe.tx", ""},
                   {Node::folder, ".secret", ""},
                   {Node::file, ".secret/inside.tx", ""},
                   {Node::folder, "folder.tx", ""},
                   {Node::file, "folder.tx/in-a-folder-named-like-a-list.tx", ""},
                   {Node::folder, "a", ""},
                   {Node::file, "a/middle.tx", ""},
                   {Node::folder, "a/b", ""},
                   {Node::file, "a/b/bottom.tx", ""},
                   {Node::link, "a/up", ".."},
                   {Node::link, "a/b/self", "."},
                   {Node::link, "a/b/root", root.Path()},
                   {Node::link, "a-again", "a"},
                   {Node::link, "dangling.tx", "nowhere.tx"},
                   {Node::link, "second-name.tx", "top.tx"},
                   {Node::link, "linked", outside.Path()},
               });
    CDocFolderScanner scanner = ListScanner();
    Entries found;
    scanner.Scan(CString::FromPathBytes(root.Path()), found);
    EXPECT_EQ(Listing(found, root.Path()),
              "/ Kitchen /Kitchen.TX; / second-name /second-name.tx; / top /top.tx; / two.dots /two.dots.tx; "
              "/a middle /a/middle.tx; /a/b bottom /a/b/bottom.tx; "
              "/folder.tx in-a-folder-named-like-a-list /folder.tx/in-a-folder-named-like-a-list.tx; /linked far /linked/far.tx");
    EXPECT_FALSE(scanner.WasStopped());
    EXPECT_EQ(scanner.GetFoldersRead(), 5);  // the root, a, a/b, folder.tx, linked
}

TEST(DocFolderScanner, AnEntryCarriesTheFilesSizeAndDate) {
    CTempFolder root;
    CFileBytes::Write(root.PathOf("list.tx"), Bytes(1500, 0));
    const utimbuf times{1700000000, 1600000000};
    ASSERT_EQ(utime(root.PathOf("list.tx").c_str(), &times), 0);
    CDocFolderScanner scanner = ListScanner();
    Entries found;
    scanner.Scan(CString::FromPathBytes(root.Path()), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].nSize, 1500u);
    EXPECT_EQ(found[0].nModified, 1600000000);
}

// The walk goes kMaxDepth folders down and no further; a root that is no folder gives nothing.
TEST(DocFolderScanner, StopsAtTheDeepestFolderItReads) {
    CTempFolder root;
    std::string path;
    for (int depth = 1; depth <= CDocFolderScanner::kMaxDepth + 1; ++depth) {
        path += (path.empty() ? "d" : "/d");
        Make(root, {{Node::folder, path, ""}, {Node::file, path + "/at-" + std::to_string(depth) + ".tx", ""}});
    }
    CDocFolderScanner scanner = ListScanner();
    Entries found;
    scanner.Scan(CString::FromPathBytes(root.Path()), found);
    EXPECT_EQ(found.size(), static_cast<size_t>(CDocFolderScanner::kMaxDepth));
    EXPECT_EQ(scanner.GetFoldersRead(), CDocFolderScanner::kMaxDepth + 1);
    for (const auto& e : found) EXPECT_NE(e.strName.ToPathBytes(), "at-" + std::to_string(CDocFolderScanner::kMaxDepth + 1));

    scanner.Scan(CString::FromPathBytes(root.PathOf("no such folder")), found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(scanner.GetFoldersRead(), 0);
}

// Told after each folder (the root, a, b, b/c, in that order) how far it has come; a FALSE from the
// caller stops it there, with what it had found.
TEST(DocFolderScanner, ReportsAfterEachFolderAndStopsWhenTheCallerSays) {
    CTempFolder root;
    Make(root, {{Node::file, "r.tx", ""},
                {Node::folder, "a", ""},
                {Node::file, "a/a.tx", ""},
                {Node::folder, "b", ""},
                {Node::file, "b/b.tx", ""},
                {Node::folder, "b/c", ""},
                {Node::file, "b/c/c.tx", ""}});
    const struct {
        int nStopAt;  // the call that answers FALSE; 0 for none
        const char* listing;
    } cases[] = {
        {1, "/ r /r.tx"},
        {2, "/ r /r.tx; /a a /a/a.tx"},
        {3, "/ r /r.tx; /a a /a/a.tx; /b b /b/b.tx"},
        {0, "/ r /r.tx; /a a /a/a.tx; /b b /b/b.tx; /b/c c /b/c/c.tx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStopAt);
        std::vector<std::pair<int, int>> calls;
        CDocFolderScanner scanner = ListScanner();
        Entries found;
        scanner.Scan(CString::FromPathBytes(root.Path()), found, [&](int nFolders, int nFiles) {
            calls.emplace_back(nFolders, nFiles);
            return static_cast<int>(calls.size()) == c.nStopAt ? FALSE : TRUE;
        });
        const int expected = c.nStopAt ? c.nStopAt : 4;
        EXPECT_EQ(Listing(found, root.Path()), c.listing);
        EXPECT_EQ(scanner.WasStopped(), c.nStopAt != 0);
        EXPECT_EQ(scanner.GetFoldersRead(), expected);
        ASSERT_EQ(calls.size(), static_cast<size_t>(expected));
        for (int i = 0; i < expected; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)], std::make_pair(i + 1, i + 1));
    }
}

// As an ordinary user: a folder it may not open, one it may only pass through and one whose names
// it may read but whose entries it may not look at are left out, with what lies below them.
TEST(DocFolderScanner, FoldersTheUserMayNotReadAreLeftOut) {
    CTempFolder root;
    const struct {
        const char* folder;
        mode_t mode;
    } locked[] = {{"closed", 0000}, {"passonly", 0111}, {"namesonly", 0444}};
    Make(root, {{Node::folder, "open", ""}, {Node::file, "open/readable.tx", ""}});
    for (const auto& l : locked) {
        const std::string folder = l.folder;
        Make(root, {{Node::folder, folder, ""},
                    {Node::file, folder + "/hidden-from-user.tx", ""},
                    {Node::folder, folder + "/deeper", ""},
                    {Node::file, folder + "/deeper/also-hidden.tx", ""}});
        ASSERT_EQ(chmod(root.PathOf(folder).c_str(), l.mode), 0);
    }
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(root.Path()));
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(root.PathOf("open")));
    const CChildProcess::Result r = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 90;
        CDocFolderScanner scanner = ListScanner();
        Entries found;
        scanner.Scan(CString::FromPathBytes(root.Path()), found);
        const std::string listing = Listing(found, root.Path());
        std::fprintf(stderr, "listed: %s\n", listing.c_str());
        return listing == "/open readable /open/readable.tx" ? 0 : 91;
    });
    EXPECT_EQ(r.nExitCode, 0) << r.strStderr;
}

// The leftovers of unfinished saves go only when asked, and only in the root's own tree: not in or
// below a folder reached through a link, though its lists are listed. A root that is a link is cleaned.
TEST(DocFolderScanner, RemovesLeftoversOnlyInTheRootsOwnTreeWhenAsked) {
    const struct {
        const char* what;
        BOOL bRemove;
        bool bThroughLink;  // the root is named by a link to it
    } cases[] = {
        {"asked", TRUE, false},
        {"asked, the root a link", TRUE, true},
        {"not asked", FALSE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder root, outside, named;
        Make(outside, {{Node::file, "far.tx", ""},
                       {Node::file, kLeftover, ""},
                       {Node::folder, "deep", ""},
                       {Node::file, std::string("deep/") + kLeftover, ""}});
        Make(root, {{Node::file, kLeftover, ""},
                    {Node::folder, "sub", ""},
                    {Node::file, std::string("sub/") + kLeftover, ""},
                    {Node::link, "linked", outside.Path()},
                    // A link that comes before the folder it names: the folder is still cleaned as itself.
                    {Node::link, "a-link-to-sub", "sub"}});
        std::string start = root.Path();
        if (c.bThroughLink) {
            Make(named, {{Node::link, "docs", root.Path()}});
            start = named.PathOf("docs");
        }
        CDocFolderScanner scanner = ListScanner();
        Entries found;
        scanner.SetRemoveLeftovers(c.bRemove);
        scanner.Scan(CString::FromPathBytes(start), found);
        EXPECT_EQ(Listing(found, start), "/linked far /linked/far.tx");
        EXPECT_EQ(std::filesystem::exists(root.PathOf(kLeftover)), !c.bRemove);
        EXPECT_EQ(std::filesystem::exists(root.PathOf("sub/") + kLeftover), !c.bRemove);
        EXPECT_TRUE(std::filesystem::exists(outside.PathOf(kLeftover)));
        EXPECT_TRUE(std::filesystem::exists(outside.PathOf("deep/") + kLeftover));
    }
}
