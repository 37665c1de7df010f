// A list with unsaved changes survives the end of input (a signal, a lost terminal): it is kept in
// a new recovery file, and the next start says where.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/CChildProcess.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTestSession.h"

namespace {

std::vector<std::string> RecoveryFiles(const CTestSession& session) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(session.Folder().PathOf("")))
        if (entry.path().filename().string().find("(recovered ") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

}  // namespace

// Input ends with a changed list on the screen, or while its close prompt asks, or while the
// Save As of a Yes is open: each time one recovery copy holds the list, and nothing else changes.
TEST(SessionRecovery, AChangedListIsKeptWhenInputEnds) {
    const struct {
        const char* name;
        std::u16string tail;  // typed after the item is added, before input ends
    } cases[] = {
        {"on the list screen", u""},
        {"during the close prompt", u"\x1b"},
        {"during the Save As of a Yes", u"\x1by"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSession session;
        CTestSession::WriteList(session.PathOf("Kept.tx"), {CTestSession::Item(u"Old", 1, 1, 1)});
        session.Type(ScriptKey::Ctrl + u"n" + ScriptKey::Insert + u"Tile\t3\t10\r" + c.tail);
        session.Run();
        const std::vector<std::string> copies = RecoveryFiles(session);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(copies[0])),
                  CTestSession::Describe(std::vector<CLineItem>{CTestSession::Item(u"Tile", 3, 10, 30)}));
        EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(session.PathOf("Kept.tx"))),
                  CTestSession::Describe(std::vector<CLineItem>{CTestSession::Item(u"Old", 1, 1, 1)}));
    }
}

TEST(SessionRecovery, NoCopyWithoutChangesAndTheNextStartSaysWhere) {
    {
        CTestSession session;
        session.Type(ScriptKey::Ctrl + u"n" + u"\x1b");
        session.Run();
        EXPECT_TRUE(RecoveryFiles(session).empty());
    }
    CTestSession session;
    session.Type(ScriptKey::Ctrl + u"n" + ScriptKey::Insert + u"Tile\t3\t10\r");
    session.Run();
    ASSERT_EQ(RecoveryFiles(session).size(), 1u);
    CTestSession next;
    // The next run shares nothing but the documents folder, so copy the note and the file across.
    std::filesystem::copy(session.Folder().PathOf(""), next.Folder().PathOf(""),
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    bool shown = false;
    next.Call([&] { shown = next.Shows("were kept in:"); });
    next.Key('y').Run();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(std::filesystem::exists(next.Folder().PathOf(".tallivex-recovered")));
}

namespace {

// The recovery copies in a folder, by name.
std::vector<std::string> CopiesIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().find("(recovered ") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

std::string Report(CTestSession& session) {
    std::string text;
    for (const CString& line : session.App().GetExitReport()) text += line.ToUtf8() + "\n";
    return text;
}

}  // namespace

// The documents folder takes no file: the copy goes to the list's own folder, else to the
// private folder (made for this user alone); the end says where, or that the changes are lost,
// and then the exit status is 1.
TEST(SessionRecovery, ACopyTheDocumentsFolderCannotTakeGoesToTheNextFolderThatCan) {
    enum Where { listFolder, privateFolder, nowhere };
    const struct {
        const char* name;
        bool openList;        // the list was opened from a folder of its own; else a new list
        bool listFolderGoes;  // that folder is removed while the list is open
        bool stateIsFile;     // XDG_STATE_HOME names a file
        Where where;
    } cases[] = {
        {"an opened list: its own folder", true, false, false, listFolder},
        {"a new list: the private folder", false, false, false, privateFolder},
        {"an opened list whose folder went: the private folder", true, true, false, privateFolder},
        {"no folder at all", false, false, true, nowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder other;
        CTempFolder state;
        std::ofstream(state.PathOf("file")) << "x";
        const std::string stateHome = c.stateIsFile ? state.PathOf("file") : state.Path();
        const std::string privateDir = stateHome + "/tallivex";
        CTestSession::WriteList(other.PathOf("Deck.tx"), {CTestSession::Item(u"Old", 1, 1, 1)});
        CTestSession session;
        std::ofstream(session.PathOf("docs-file")) << "x";
        CScopedEnv documents("TALLIVEX_DOCUMENTS", session.PathOf("docs-file").c_str());
        CScopedEnv xdgState("XDG_STATE_HOME", stateHome.c_str());
        std::vector<std::string> args;
        if (c.openList) args.push_back(other.PathOf("Deck.tx"));
        else session.Type(ScriptKey::Ctrl + u"n");
        session.Type(ScriptKey::Insert + u"Tile\t3\t10\r");
        if (c.listFolderGoes) session.Call([&] { std::filesystem::remove_all(other.Path()); });
        const int rc = session.Run(args);
        const std::string report = Report(session);

        const std::vector<std::string> inList = CopiesIn(other.Path());
        const std::vector<std::string> inPrivate = CopiesIn(privateDir);
        EXPECT_EQ(inList.size(), c.where == listFolder ? 1u : 0u) << report;
        EXPECT_EQ(inPrivate.size(), c.where == privateFolder ? 1u : 0u) << report;
        const std::vector<std::string>& kept = c.where == listFolder ? inList : inPrivate;
        if (c.where == nowhere) {
            EXPECT_EQ(rc, 1);
            EXPECT_NE(report.find("the unsaved changes to \"Tallivex\" are lost: no recovery copy could be written in " +
                                  session.PathOf("docs-file") + " or " + privateDir),
                      std::string::npos)
                << report;
            continue;
        }
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(kept[0])).back(),
                  CTestSession::Describe(CTestSession::Item(u"Tile", 3, 10, 30)));
        EXPECT_NE(report.find(" were kept in " + kept[0]), std::string::npos) << report;
        if (c.where == privateFolder) {
            struct stat st {};
            ASSERT_EQ(stat(privateDir.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
        // The next start names the copy, wherever it went.
        CTestSession next;
        CScopedEnv nextDocuments("TALLIVEX_DOCUMENTS", session.PathOf("docs-file").c_str());
        bool named = false;
        next.Call([&] { named = next.Shows("were kept in:") && next.Shows("(recovered "); });
        next.Key('y').Run();
        EXPECT_TRUE(named) << next.Screen();
    }
}

// An ordinary user whose documents folder is not writable: the copy goes to the list's folder.
TEST(SessionRecovery, ADocumentsFolderThatIsNotWritableHandsTheCopyOn) {
    CTempFolder folder;
    chmod(folder.Path().c_str(), 0755);
    for (const char* sub : {"docs", "lists", "state"}) {
        std::filesystem::create_directory(folder.PathOf(sub));
        ASSERT_TRUE(CChildProcess::GiveToUnprivileged(folder.PathOf(sub)));
    }
    CTestSession::WriteList(folder.PathOf("lists/Deck.tx"), {CTestSession::Item(u"Old", 1, 1, 1)});
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(folder.PathOf("lists/Deck.tx")));
    chmod(folder.PathOf("docs").c_str(), 0500);
    const CChildProcess::Result r = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 90;
        CScopedEnv xdgState("XDG_STATE_HOME", folder.PathOf("state").c_str());
        CScopedEnv home("HOME", folder.PathOf("state").c_str());
        CTestSession session;
        CScopedEnv documents("TALLIVEX_DOCUMENTS", folder.PathOf("docs").c_str());
        session.Type(ScriptKey::Insert + u"Tile\t3\t10\r");
        const int rc = session.Run({folder.PathOf("lists/Deck.tx")});
        if (CopiesIn(folder.PathOf("lists")).size() != 1) return 91;
        if (!CopiesIn(folder.PathOf("docs")).empty()) return 92;
        return rc;
    });
    EXPECT_EQ(r.nExitCode, 0) << r.strStderr;
}

// The note names each copy whole: a path holding a line feed, a carriage return or an escape
// stays one line of the message, its controls shown as symbols; a note of an earlier version, one
// path a line, still reads.
TEST(SessionRecovery, TheNextStartShowsEachPathOnALineOfItsOwnWithItsControlsVisible) {
    const struct {
        const char* what;
        std::string note;
        std::vector<std::string> lines;
    } cases[] = {
        {"a line feed", std::string("/d/Bath\nroom.tx", 15) + '\0', {"/d/Bath\u240Aroom.tx"}},
        {"a carriage return and an escape", std::string("/d/a\r\x1b[31mb.tx") + '\0' + "/d/c.tx" + '\0',
         {"/d/a\u240D\u241B[31mb.tx", "/d/c.tx"}},
        {"a note of one path a line", "/d/old.tx\n/d/older.tx\n", {"/d/old.tx", "/d/older.tx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestSession session;
        {
            std::ofstream out(session.Folder().PathOf(".tallivex-recovered"), std::ios::binary);
            out << c.note;
        }
        std::vector<bool> shown;
        session.Call([&] {
            for (const std::string& line : c.lines) shown.push_back(session.Shows(line));
        });
        session.Key('\r').Key(0x1B).Run();
        ASSERT_EQ(shown.size(), c.lines.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i]) << c.lines[i];
    }
}
