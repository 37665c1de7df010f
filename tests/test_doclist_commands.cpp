// The document list's own commands in headless sessions of the whole program: which files it
// shows and how, Delete, Rename, the sorts, the name filter, the double click, and the size column.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDialog.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"

using namespace ScriptKey;

namespace {

constexpr int kHeaderRow = 1;     // below the title bar
constexpr int kFirstListRow = 2;  // below the column titles
constexpr int F2 = AfxKey::F1 + 1, F6 = AfxKey::F1 + 5;

// A list of one item, its modification time `age` seconds in the past.
void MakeList(CTestSession& s, const std::string& name, int nItems = 1, int age = 0) {
    std::vector<CLineItem> items;
    for (int i = 0; i < nItems; ++i) items.push_back(CTestSession::Item(u"Tile", 2.5, 4, 10));
    CTestSession::WriteList(s.PathOf(name), items);
    if (age) {
        struct timeval times[2] = {};
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= age;
        times[1] = times[0];
        ASSERT_EQ(utimes(s.PathOf(name).c_str(), times), 0);
    }
}

// The names of the rows, in their order.
std::string Rows(const CTestSession& s) {
    std::string rows;
    if (!s.DocList()) return "(no document list)";
    for (int i = 0; i < s.DocList()->GetFileCount(); ++i) rows += (i ? " " : "") + s.DocList()->GetFileName(i).ToUtf8();
    return rows;
}

std::string Highlighted(const CTestSession& s) {
    const CCeDocList* list = s.DocList();
    return list && list->GetSelectedIndex() >= 0 ? list->GetFileName(list->GetSelectedIndex()).ToUtf8() : "";
}

bool Exists(const CTestSession& s, const std::string& name) { return std::filesystem::exists(s.PathOf(name)); }

// The answers to a question of Delete, and whether the list goes.
const struct {
    const char* what;
    std::u16string answer;
    bool bDeleted;
} kAnswers[] = {{"Yes", u"y", true}, {"No", u"n", false}, {"Esc", u"\x1B", false}, {"Enter on No, the default", u"\r", false}};

}  // namespace

// Which files are lists, whatever the case of their extension, and the name each shows.
TEST(DocumentList, ShowsEveryFileEndingInTxInAnyCaseByItsNameWithoutTheExtension) {
    CTestSession s;
    for (const char* name : {"Kitchen.TX", "Smith v2.1.tx", "bath.Tx", "notes.txt", "plain", ".hidden.tx", "tx", "a.tx.bak"})
        CFileBytes::Write(s.PathOf(name), {});
    s.Call([&] { EXPECT_EQ(Rows(s), "bath Kitchen Smith v2.1"); });
    EXPECT_EQ(s.Run(), 0);
}

// Names sort and filter as Find matches them: case and accents folded.
TEST(DocumentList, SortsAndFiltersNamesWithCaseAndAccentsFolded) {
    CTestSession s;
    for (const char* name : {"Sample.tx", "\xC3\x81lvarez.tx", "alvarez 2.tx", "Alvarez.tx", "Zinc.tx", "\xC3\xA9tage.tx"})
        CFileBytes::Write(s.PathOf(name), {});
    std::string sorted, filtered;
    s.Call([&] { sorted = Rows(s); }).Type(u"/ALV").Call([&] { filtered = Rows(s); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(sorted, "Alvarez \xC3\x81lvarez alvarez 2 \xC3\xA9tage Sample Zinc");
    EXPECT_EQ(filtered, "Alvarez \xC3\x81lvarez alvarez 2");
}

TEST(DocumentList, SizesShowInTheLargestUnitRoundedUpForAnySize) {
    const struct {
        ULONGLONG nBytes;
        const char* shown;
    } cases[] = {{0, "0 B"},
                 {1023, "1023 B"},
                 {1024, "1.0 KB"},
                 {1025, "1.1 KB"},
                 {1228, "1.2 KB"},
                 {10137, "9.9 KB"},
                 {10138, "10 KB"},
                 {10240, "10 KB"},
                 {10241, "11 KB"},
                 {1024 * 1024, "1.0 MB"},
                 {1024ULL * 1024 * 1024 * 5 + 1, "5.1 GB"},
                 {1024ULL * 1024 * 1024 * 12 + 1, "13 GB"},
                 {static_cast<ULONGLONG>(LLONG_MAX), "8.0 EB"},
                 {ULLONG_MAX, "16 EB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBytes);
        EXPECT_EQ(CCeDocList::FormatSize(c.nBytes).ToUtf8(), c.shown);
    }
}

// A sparse file of the largest size a file may have is listed with its size, and sorts as the largest.
TEST(DocumentList, AFileOfTheLargestSizeIsListedWithItsSize) {
    CTestSession s;
    MakeList(s, "small.tx");
    // Where the documents folder's file system cannot hold such a file, the list is a link to one in memory.
    std::string huge = s.PathOf("huge.tx");
    CFileBytes::Write(huge, {});
    std::string inMemory;
    if (truncate(huge.c_str(), LLONG_MAX) != 0) {
        std::filesystem::remove(huge);
        char name[] = "/dev/shm/tallivex-huge-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) GTEST_SKIP() << "no file system here holds a file of 2^63-1 bytes";
        close(fd);
        inMemory = name;
        std::filesystem::create_symlink(inMemory, huge);
        if (truncate(inMemory.c_str(), LLONG_MAX) != 0) {
            std::filesystem::remove(inMemory);
            GTEST_SKIP() << "no file system here holds a file of 2^63-1 bytes";
        }
    }
    s.Call([&] {
        ASSERT_NE(s.DocList(), nullptr);
        EXPECT_EQ(s.DocList()->GetFileSize(0), static_cast<ULONGLONG>(LLONG_MAX));
        EXPECT_NE(s.FrontEnd().GetLine(kFirstListRow).find("8.0 EB"), std::string::npos) << s.Screen();
    });
    s.Key(F6).Key(F6);  // by size: the largest first
    s.Call([&] { EXPECT_EQ(Rows(s), "huge small"); });
    EXPECT_EQ(s.Run(), 0);
    if (!inMemory.empty()) std::filesystem::remove(inMemory);
}

// Del asks, and only Yes moves the list to the trash, bytes and all; the next row is highlighted then.
TEST(DocumentList, DeleteAsksAndMovesToTheTrashOnlyOnYes) {
    for (const auto& c : kAnswers) {
        SCOPED_TRACE(c.what);
        CTestSession s;
        for (const char* name : {"alpha.tx", "gamma.tx"}) MakeList(s, name);
        MakeList(s, "beta.tx", 3);
        const auto beta = CFileBytes::Read(s.PathOf("beta.tx"));
        s.Key(AfxKey::Down).Type(Delete).Call([&] {
            EXPECT_TRUE(s.Shows("Move beta.tx to the trash?")) << s.Screen();
        });
        s.Type(c.answer).Call([&] {
            EXPECT_EQ(CTestSession::ActiveDialog(), nullptr) << s.Screen();
            EXPECT_EQ(Exists(s, "beta.tx"), !c.bDeleted);
            EXPECT_EQ(Rows(s), c.bDeleted ? "alpha gamma" : "alpha beta gamma");
            EXPECT_EQ(Highlighted(s), c.bDeleted ? "gamma" : "beta");
            EXPECT_EQ(s.Shows("Moved beta.tx to the trash"), c.bDeleted) << s.Screen();
        });
        EXPECT_EQ(s.Run(), 0);
        EXPECT_TRUE(Exists(s, "alpha.tx"));
        EXPECT_TRUE(Exists(s, "gamma.tx"));
        EXPECT_EQ(std::filesystem::exists(s.TrashPathOf("files/beta.tx")), c.bDeleted);
        EXPECT_EQ(std::filesystem::exists(s.TrashPathOf("info/beta.tx.trashinfo")), c.bDeleted);
        if (c.bDeleted) {
            EXPECT_EQ(CFileBytes::Read(s.TrashPathOf("files/beta.tx")), beta);
        }
    }
}

// A list in a subfolder is asked about with its folder: two lists of one name may stand apart.
TEST(DocumentList, DeleteQuestionNamesTheFolderOfAListInASubfolder) {
    CTestSession s;
    std::filesystem::create_directories(s.PathOf("Jobs/2026"));
    MakeList(s, "Jobs/2026/kitchen.tx");
    s.Key(AfxKey::Down).Type(Delete).Call([&] {
        EXPECT_TRUE(s.Shows("Move kitchen.tx (in /Jobs/2026) to the")) << s.Screen();
    });
    s.Type(u"n");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(Exists(s, "Jobs/2026/kitchen.tx"));
}

// When no trash takes the list, the program says so and deletes it only on a second Yes.
TEST(DocumentList, WhenNoTrashTakesTheListItIsDeletedForGoodOnlyOnASecondYes) {
    for (const auto& c : kAnswers) {
        SCOPED_TRACE(c.what);
        CTestSession s;
        MakeList(s, "beta.tx");
        std::filesystem::create_directories(s.TrashPathOf(""));
        CFileBytes::Write(s.TrashPathOf("files"), {});  // the trash cannot hold a file
        s.Type(Delete + u"y").Call([&] {
            EXPECT_TRUE(s.Shows("Unable to move the list to the trash!")) << s.Screen();
            EXPECT_TRUE(s.Shows("Not a directory")) << s.Screen();
            EXPECT_TRUE(s.Shows("Delete beta.tx for good?")) << s.Screen();
        });
        s.Type(c.answer).Call([&] {
            EXPECT_EQ(CTestSession::ActiveDialog(), nullptr) << s.Screen();
            EXPECT_EQ(Exists(s, "beta.tx"), !c.bDeleted);
            EXPECT_EQ(Rows(s), c.bDeleted ? "" : "beta");
            EXPECT_EQ(s.Shows("Deleted beta.tx for good"), c.bDeleted) << s.Screen();
        });
        EXPECT_EQ(s.Run(), 0);
    }
}

// A list deleted by someone else meanwhile: Yes takes its row away without a fault.
TEST(DocumentList, DeleteOfAFileAlreadyGoneTakesItsRowAway) {
    CTestSession s;
    MakeList(s, "alpha.tx");
    MakeList(s, "beta.tx");
    s.Call([&] { std::filesystem::remove(s.PathOf("alpha.tx")); }).Type(Delete + u"y").Call([&] {
        EXPECT_EQ(CTestSession::ActiveDialog(), nullptr) << s.Screen();
        EXPECT_EQ(Rows(s), "beta");
    });
    EXPECT_EQ(s.Run(), 0);
}

// F2 renames in the list's own folder, never over an existing file, and refuses names that would
// hide the list or put it elsewhere; the list's bytes go with it.
TEST(DocumentList, RenameGivesANewNameButNeverAnExistingOne) {
    const struct {
        const char* what;
        std::u16string typed;  // after the name in the field has been rubbed out
        std::vector<std::string> files;
        const char* message;  // shown after Enter, or nullptr
    } cases[] = {
        {"a new name", u"pantry\r", {"pantry.tx", "other.tx"}, nullptr},
        {"a new name with its extension in capitals", u"Pantry.TX\r", {"Pantry.TX", "other.tx"}, nullptr},
        {"a name with a point in it", u"Smith v2.1\r", {"Smith v2.1.tx", "other.tx"}, nullptr},
        {"the name of another list", u"other\r", {"kitchen.tx", "other.tx"}, "other.tx already exists."},
        {"a name with a slash", u"sub/pantry\r", {"kitchen.tx", "other.tx"}, "cannot hold \"/\""},
        {"a hidden name", u".pantry\r", {"kitchen.tx", "other.tx"}, "cannot start with \".\""},
        {"cancelled", u"pantry\x1B", {"kitchen.tx", "other.tx"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestSession s;
        MakeList(s, "kitchen.tx", 3);
        MakeList(s, "other.tx", 1);
        const auto kitchen = CFileBytes::Read(s.PathOf("kitchen.tx"));
        s.Key(F2).Call([&] {
            ASSERT_NE(CTestSession::ActiveDialog(), nullptr);
            EXPECT_EQ(s.FieldText(0x4101), "kitchen");

        });
        s.Type(std::u16string(7, u'\x7F') + c.typed).Call([&] {
            if (c.message) {
                EXPECT_TRUE(s.Shows(c.message)) << s.Screen();
            } else {
                EXPECT_EQ(CTestSession::ActiveDialog(), nullptr) << s.Screen();
                const std::string renamed = c.files[0].substr(0, c.files[0].rfind('.'));
                EXPECT_EQ(Highlighted(s), renamed == "kitchen" ? "kitchen" : renamed);
            }
        });
        EXPECT_EQ(s.Run(), 0);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(s.Folder().Path()))
            if (e.path().filename() != "TallivexProfile.dat") files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
        EXPECT_EQ(CFileBytes::Read(s.PathOf(c.files[0])), kitchen);
    }
}

// After a name is refused, it stands selected in the field: what is typed next replaces it.
TEST(DocumentList, RenameSelectsARefusedNameSoThatTypingReplacesIt) {
    CTestSession s;
    MakeList(s, "kitchen.tx", 3);
    MakeList(s, "other.tx", 1);
    s.Key(F2).Type(std::u16string(7, u'\x7F') + u"other\r");
    s.Call([&] { EXPECT_TRUE(s.Shows("other.tx already exists.")) << s.Screen(); });
    s.Type(u"\rpantry\r");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(std::filesystem::exists(s.PathOf("pantry.tx")));
    EXPECT_TRUE(std::filesystem::exists(s.PathOf("other.tx")));
    EXPECT_FALSE(std::filesystem::exists(s.PathOf("kitchen.tx")));
}

// A renamed list takes its place by its new name, and the filter finds it by that name.
TEST(DocumentList, ARenamedListSortsAndFiltersByItsNewName) {
    CTestSession s;
    for (const char* name : {"alpha.tx", "kitchen.tx", "pantry.tx"}) MakeList(s, name);
    s.Call([&] { EXPECT_EQ(Highlighted(s), "alpha"); });
    s.Key(F2).Type(std::u16string(5, u'\x7F') + u"Zulu\r").Call([&] {
        EXPECT_EQ(Rows(s), "kitchen pantry Zulu");
        EXPECT_EQ(Highlighted(s), "Zulu");
    });
    s.Type(u"/zu").Call([&] { EXPECT_EQ(Rows(s), "Zulu"); });
    s.Type(u"\x1B/alp").Call([&] { EXPECT_EQ(Rows(s), ""); });
    EXPECT_EQ(s.Run(), 0);
}

// The list open in the program is neither deleted nor renamed from under it.
TEST(DocumentList, TheOpenListIsNotDeletedOrRenamed) {
    CTestSession s;
    MakeList(s, "kitchen.tx");
    s.Key(AfxKey::Enter).Call([&] {
        ASSERT_NE(s.Doc(), nullptr);
        CCeDocList* list = s.Template()->m_pDocList;
        ASSERT_NE(list, nullptr);
        list->DeleteSelected();
    });
    s.Call([&] { EXPECT_TRUE(s.Shows("kitchen is open and cannot be deleted.")) << s.Screen(); });
    s.Type(u"\r").Call([&] { s.Template()->m_pDocList->RenameSelected(); });
    s.Call([&] { EXPECT_TRUE(s.Shows("kitchen is open and cannot be renamed.")) << s.Screen(); });
    s.Type(u"\r");
    EXPECT_EQ(s.Run(), 0);
    EXPECT_TRUE(Exists(s, "kitchen.tx"));
}

// F6 goes from Name to Date (the newest first) to Size (the largest first) and back; a click on a
// column title sorts by that column, and a second click turns the order round. The column sorted
// by carries an arrow, and the highlighted list stays highlighted.
TEST(DocumentList, SortsByNameDateOrSizeWithF6OrAClickOnTheColumnTitle) {
    CTestSession s;
    MakeList(s, "b-middle.tx", 5, 200);
    MakeList(s, "a-oldest.tx", 1, 300);
    MakeList(s, "c-newest.tx", 9, 100);
    auto clickTitle = [&](const char* title) {
        s.Call([&s, title] {
            // The column of the title's first letter: the line's text is UTF-8, the arrow three bytes.
            const std::string line = s.FrontEnd().GetLine(kHeaderRow);
            const size_t at = line.find(title);
            const int col = at == std::string::npos ? 0 : CString::FromUtf8(line.substr(0, at)).GetLength();
            ASSERT_NE(at, std::string::npos) << line;
            s.FrontEnd().PushNext(CEvent::Mouse(kHeaderRow, col));
        });
    };
    const struct {
        const char* what;
        std::function<void()> step;
        const char* rows;
        const char* arrowed;
    } steps[] = {
        {"at start", [] {}, "a-oldest b-middle c-newest", "Name \u25B2"},
        {"F6", [&] { s.Key(F6); }, "c-newest b-middle a-oldest", "Date \u25BC"},
        {"F6 again", [&] { s.Key(F6); }, "c-newest b-middle a-oldest", "Size \u25BC"},
        {"F6 a third time", [&] { s.Key(F6); }, "a-oldest b-middle c-newest", "Name \u25B2"},
        {"a click on Size", [&] { clickTitle("Size"); }, "c-newest b-middle a-oldest", "Size \u25BC"},
        {"a second click on Size", [&] { clickTitle("Size"); }, "a-oldest b-middle c-newest", "Size \u25B2"},
        {"a click on Date", [&] { clickTitle("Date"); }, "c-newest b-middle a-oldest", "Date \u25BC"},
        {"a click on Name", [&] { clickTitle("Name"); }, "a-oldest b-middle c-newest", "Name \u25B2"},
    };
    s.Key(AfxKey::Down);  // b-middle, highlighted throughout
    for (const auto& step : steps) {
        step.step();
        s.Call([&] {
            SCOPED_TRACE(step.what);
            EXPECT_EQ(Rows(s), step.rows);
            EXPECT_EQ(Highlighted(s), "b-middle");
            EXPECT_NE(s.FrontEnd().GetLine(kHeaderRow).find(step.arrowed), std::string::npos) << s.FrontEnd().GetLine(kHeaderRow);
        });
    }
    EXPECT_EQ(s.Run(), 0);
}

// / and typing narrow the rows to the names that hold the text, in any case; Backspace widens
// them again, Esc shows every list; a filter that matches nothing says so.
TEST(DocumentList, TheFilterNarrowsTheRowsByNameAndEscClearsIt) {
    CTestSession s;
    for (const char* name : {"Smith kitchen.tx", "smithers.tx", "Jones.tx", "Blacksmith.tx"}) MakeList(s, name);
    const struct {
        const char* what;
        std::u16string typed;
        const char* rows;
        const char* shown;
    } steps[] = {
        {"/", u"/", "Blacksmith Jones Smith kitchen smithers", "Filter: _"},
        {"smi", u"smi", "Blacksmith Smith kitchen smithers", "Filter: smi_"},
        {"a space", u"th ", "Smith kitchen", "Filter: smith _"},
        {"Backspace", u"\x7F", "Blacksmith Smith kitchen smithers", "Filter: smith_"},
        {"no match", u"zz", "", "No list name holds \"smithzz\"."},
        {"? is typed, not the key screen", u"?", "", "No list name holds \"smithzz?\"."},
        {"Esc", u"\x1B", "Blacksmith Jones Smith kitchen smithers", "Blacksmith"},
    };
    for (const auto& step : steps) {
        s.Type(step.typed).Call([&] {
            SCOPED_TRACE(step.what);
            EXPECT_EQ(Rows(s), step.rows);
            EXPECT_TRUE(s.Shows(step.shown)) << s.Screen();
        });
    }
    // Enter opens the highlighted one of the rows that are left.
    s.Type(u"/jon\r").Call([&] {
        ASSERT_NE(s.Doc(), nullptr);
        EXPECT_EQ(s.Doc()->GetPathName().ToPathBytes(), s.PathOf("Jones.tx"));
    });
    EXPECT_EQ(s.Run(), 0);
}

// A click highlights a row and opens nothing; a double click on it opens it.
TEST(DocumentList, AClickHighlightsAndADoubleClickOpens) {
    CTestSession s;
    for (const char* name : {"alpha.tx", "beta.tx", "gamma.tx"}) MakeList(s, name);
    s.Click(kFirstListRow + 2, 5).Call([&] {
        EXPECT_EQ(s.Doc(), nullptr);
        EXPECT_EQ(Highlighted(s), "gamma");
    });
    // The list control tells its parent of the double click, as it does of the click.
    s.Call([&] {
        NMHDR nm;
        nm.code = NM_DBLCLK;
        s.DocList()->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    });
    s.Call([&] {
        ASSERT_NE(s.Doc(), nullptr);
        EXPECT_EQ(s.Doc()->GetPathName().ToPathBytes(), s.PathOf("gamma.tx"));
    });
    EXPECT_EQ(s.Run(), 0);
}
