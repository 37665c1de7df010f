// A list with unsaved changes survives the end of input (a signal, a lost terminal): it is kept in
// a new recovery file, and the next start says where.
#include <gtest/gtest.h>

#include <filesystem>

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
