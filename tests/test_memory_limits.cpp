// Memory that runs out: the program under an address-space limit (RLIMIT_AS) opens a list too large
// for it, and adds to and deletes from a big list with the limit just above what it holds. It says
// so and goes on with the list as it was. When memory is gone for good (this binary's operator new
// then refuses all but what is given back) it keeps the list in a recovery copy and ends. Whole
// sessions in a child process, and the real program in tmux.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afx/CDialog.h"
#include "afx/CFileIdentity.h"
#include "afx/CListCtrl.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"
#include "view/CTallivexView.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALLIVEX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLIVEX_TEST_ASAN 1
#endif
#endif

namespace {

using namespace ScriptKey;

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Room for twice as many, or a copy of the list, is more than malloc ever takes from its heap
// (32 MiB): it is always asked of the system, which the limit refuses.
constexpr int kBigItems = 450000;
constexpr long long kMiB = 1 << 20;

// The address space a process holds now (VmSize), in bytes; 0 when it cannot be read.
long long AddressSpaceOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// The soft limit only: the program may not raise it, but the test's tools still run.
bool LimitAddressSpace(pid_t pid, long long bytes) {
    rlimit limit{};
    if (prlimit(pid, RLIMIT_AS, nullptr, &limit) != 0) return false;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    return prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0;
}

// A list of one item whose narrow name claims 30 GB: the file holds them (it is sparse), so the
// name's length passes every check against the file, and only memory can refuse it.
void WriteHugeNameList(const std::string& path) {
    const unsigned long long length = 30ULL << 30;
    std::vector<unsigned char> head = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 8; ++i) head.push_back(static_cast<unsigned char>(length >> (8 * i)));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(head.size() + length + 40)), 0);
    close(fd);
}

// Names of seven units live inside their strings, and a list of them is read to its exact size:
// the first new item makes the list ask for room for twice as many.
void WriteBigList(const std::string& path) {
    std::vector<CLineItem> items;
    items.reserve(kBigItems);
    for (int i = 0; i < kBigItems; ++i) {
        char16_t name[8];
        for (int k = 0, n = i; k < 7; ++k, n /= 10) name[6 - k] = static_cast<char16_t>(u'0' + n % 10);
        name[0] = u'M';
        name[7] = 0;
        items.push_back(CTestSession::Item(name, 1, 1, 1));
    }
    CTestSession::WriteList(path, items);
}

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string()[0] != '.') names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Whole sessions in a child process, the limit set from inside it ----

enum class Start { hugeFromTheCommandLine, hugeFromTheDocumentList, bigList };

struct MemoryCase {
    const char* name;
    Start start;
    std::u16string before;  // played before the limit is set
    long long nMargin;      // the limit: the address space held then, and this much more (at the start,
                            // for a list named on the command line)
    std::u16string keys;    // what then runs out of memory
    // Once the message is answered: a list open with this many items and this flag, or (-1) the
    // document list.
    int nItems;
    int nChanged;
    // FALSE: the step needs no memory, goes through, and nothing is told.
    bool bRefused = true;
    const char* pszFirst = "";  // the first item then, when it is not the list's own first
};

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, IsToldAndLeavesTheListAsItWas) {
#ifdef TALLIVEX_TEST_ASAN
    GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
#endif
    const MemoryCase& c = GetParam();
    const CChildProcess::Result result = CChildProcess::Run([&]() -> int {
        CTestSession s;
        std::vector<std::string> args;
        if (c.start == Start::bigList) {
            WriteBigList(s.PathOf("big.tx"));
            args = {s.PathOf("big.tx")};
        } else {
            WriteHugeNameList(s.PathOf("huge.tx"));
            CTestSession::WriteList(s.PathOf("small.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
            if (c.start == Start::hugeFromTheCommandLine) args = {s.PathOf("huge.tx")};
        }
        bool limited = false, told = false, dialogLeft = true, docList = false;
        int items = -1, changed = -1;
        std::string first;
        // A list opened from the command line opens before the script's first step.
        auto limit = [&] { limited = LimitAddressSpace(0, AddressSpaceOf(getpid()) + c.nMargin); };
        if (c.start == Start::hugeFromTheCommandLine) limit();
        else s.Type(c.before).Call(limit);
        s.Type(c.keys).Call([&] {
            told = c.start == Start::bigList ? s.Shows("There is not enough memory to finish that.")
                                             : s.Shows("Unable to open") && s.Shows("enough memory");
        });
        s.Type(c.bRefused ? u"\r" : u"").Call([&] {
            dialogLeft = CTestSession::ActiveDialog() != nullptr;
            docList = s.DocList() != nullptr && s.Doc() == nullptr;
            if (s.Doc()) {
                items = s.Doc()->GetItemCount();
                changed = s.View()->m_bChanged;
                first = CTestSession::Describe(s.Doc()->GetItem(0));
            }
        });
        // The document list opens the next list; a list closes through its question.
        if (c.start == Start::bigList) {
            s.Type(u"\x1Bn");
        } else {
            s.Type(End + u"\r").Call([&] { items = s.Doc() ? s.Doc()->GetItemCount() : -1; });
        }
        EXPECT_EQ(s.Run(args), 0);
        EXPECT_TRUE(limited);
        EXPECT_EQ(told, c.bRefused);
        EXPECT_FALSE(dialogLeft);
        if (c.start == Start::bigList) {
            EXPECT_EQ(items, c.nItems);
            EXPECT_EQ(changed, c.nChanged);
            EXPECT_EQ(first, *c.pszFirst ? c.pszFirst : c.nChanged ? "Changed 9 1 0 0 9" : "M000000 1 1 0 0 1");
        } else {
            EXPECT_TRUE(docList);
            EXPECT_EQ(items, 1);  // and then the small list opened
        }
        return testing::Test::HasFailure() ? 2 : 0;
    });
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
}

const std::u16string kChangeFirst = Down + u"\rChanged\t9\r";  // item 0, as the item dialog shows it
const std::u16string kAddSand = Insert + u"Sand\t1\t1\r";

INSTANTIATE_TEST_SUITE_P(
    Session, OutOfMemory,
    testing::Values(
        // The list's name alone would take 60 GB: the open fails, and the document list shows.
        MemoryCase{"AHugeListFromTheCommandLine", Start::hugeFromTheCommandLine, u"", 512 * kMiB, u"", -1, -1},
        MemoryCase{"AHugeListFromTheDocumentList", Start::hugeFromTheDocumentList, u"", 512 * kMiB, u"\r", -1, -1},
        // Room for twice the items is refused: the list stays as it was, an earlier change with it.
        MemoryCase{"AnAddToAChangedBigList", Start::bigList, kChangeFirst, 4 * kMiB, kAddSand, kBigItems, 1},
        MemoryCase{"AnAddToAnUnchangedBigList", Start::bigList, u"", 4 * kMiB, kAddSand, kBigItems, 0},
        // A delete moves the items after it up in place: it needs no memory and goes through.
        MemoryCase{"ADeleteFromABigList", Start::bigList, u"", 4 * kMiB, Down + ScriptKey::Delete + u"y", kBigItems - 1,
                   1, false, "M000001 1 1 0 0 1"}),
    CCaseName());

// Memory that runs out while the rows are built (a row inserted, a cell set) leaves no row and
// gives the rows' room back; the control then fills again as before.
TEST(OutOfMemoryWhileTheTableIsBuilt, ListCtrlRowsThatRunOutOfMemoryWhileTheyAreBuiltAreDroppedAndTheirRoomGivenBack) {
#ifdef TALLIVEX_TEST_ASAN
    GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
#endif
    for (const bool bInCells : {false, true}) {
        SCOPED_TRACE(bInCells ? "setting a cell" : "inserting a row");
        const CChildProcess::Result result = CChildProcess::Run([bInCells]() -> int {
            CListCtrl list;
            const long long start = AddressSpaceOf(getpid());
            if (!LimitAddressSpace(0, start + 64 * kMiB)) return 3;
            int rows = 0;
            bool ranOut = false;
            try {
                for (;; ++rows) {
                    list.InsertItem(rows, bInCells ? u"" : u"a name of some length");
                    if (bInCells) list.SetItemText(rows, 1, u"a cell of some length");
                }
            } catch (const std::bad_alloc&) {
                ranOut = true;
            }
            EXPECT_TRUE(ranOut);
            EXPECT_GT(rows, 10000);
            EXPECT_EQ(list.GetItemCount(), 0);
            EXPECT_LT(AddressSpaceOf(getpid()) - start, 8 * kMiB);
            EXPECT_EQ(list.InsertItem(0, u"again"), 0);
            EXPECT_EQ(list.GetItemText(0, 0).Str(), u"again");
            return testing::Test::HasFailure() ? 2 : 0;
        });
        EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    }
}

// The list is read, and memory runs out while its table is built. Before, the open's message box
// painted the half-built table, which had no columns yet, and the program crashed (SIGSEGV).
TEST(OutOfMemoryWhileTheTableIsBuilt, TheTableIsEmptyTheMessageShowsAndTheDocumentListFollows) {
#ifdef TALLIVEX_TEST_ASAN
    GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
#endif
    const CChildProcess::Result result = CChildProcess::Run([]() -> int {
        CTestSession s;
        WriteBigList(s.PathOf("big.tx"));
        CTestSession::WriteList(s.PathOf("small.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
        long long before = 0, grown = 0;
        bool limited = false, told = false, docList = false;
        int fullRows = -1, rowsWhileTold = -1, items = -1;
        // Opened once without a limit: what the list and its table take.
        s.Call([&] { before = AddressSpaceOf(getpid()); }).Type(u"\r").Call([&] {
            grown = AddressSpaceOf(getpid()) - before;
            fullRows = s.View() ? s.View()->GetListCtrl().GetItemCount() : -1;
        });
        // Then again with room for the list but not for all of its table, which takes more than the list.
        s.Type(u"\x1B").Call([&] { limited = LimitAddressSpace(0, before + grown * 3 / 4); });
        s.Type(u"\r").Call([&] {
            told = s.Shows("Unable to open") && s.Shows("enough memory");
            rowsWhileTold = s.View() ? s.View()->GetListCtrl().GetItemCount() : 0;
        });
        s.Type(u"\r").Call([&] {
            docList = s.DocList() != nullptr && s.Doc() == nullptr;
            LimitAddressSpace(0, static_cast<long long>(RLIM_INFINITY));
        });
        s.Type(End + u"\r").Call([&] { items = s.Doc() ? s.Doc()->GetItemCount() : -1; });
        EXPECT_EQ(s.Run({}), 0);
        EXPECT_EQ(fullRows, kBigItems + 3);
        EXPECT_TRUE(limited);
        EXPECT_TRUE(told);
        EXPECT_EQ(rowsWhileTold, 0);
        EXPECT_TRUE(docList);
        EXPECT_EQ(items, 1);
        return testing::Test::HasFailure() ? 2 : 0;
    });
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
}

// ---- Memory gone for good: this binary's operator new, with a budget ----

struct Budget {
    long long nInUse = 0;
    long long nLimit = -1;  // no limit
};

Budget& Heap() {
    static Budget budget;
    return budget;
}

void* Allocate(std::size_t n) {
    Budget& heap = Heap();
    if (heap.nLimit >= 0 && heap.nInUse + static_cast<long long>(n) > heap.nLimit) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    heap.nInUse += static_cast<long long>(malloc_usable_size(p));
    return p;
}

void Release(void* p) {
    if (!p) return;
    Heap().nInUse -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// From the step on, nothing more can be had than the program gives back, less a kilobyte: the
// memory the program held back for telling the user, once given back, cannot be had again.
struct GoneCase {
    const char* name;
    std::u16string before;  // the change that must not be lost
    std::u16string keys;    // played once memory is gone
    bool bTold;             // the user was told before the program ended
};

class MemoryGoneForGood : public testing::TestWithParam<GoneCase> {};

TEST_P(MemoryGoneForGood, KeepsTheChangedListInARecoveryCopyAndEnds) {
    const GoneCase& c = GetParam();
    const CChildProcess::Result result = CChildProcess::Run([&]() -> int {
        CTestSession s;
        CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
        bool told = false;
        s.Type(c.before).Call([] { Heap().nLimit = Heap().nInUse - 1024; });
        s.Type(c.keys).Call([&] { told = s.Shows("There is not enough memory to finish that."); });
        s.Type(u"\r");
        const int exitCode = s.Run({s.PathOf("list.tx")});
        Heap().nLimit = -1;
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(told, c.bTold);
        std::vector<std::string> copies;
        for (const std::string& name : Files(s.Folder().Path()))
            if (name.rfind("list (recovered ", 0) == 0) copies.push_back(name);
        EXPECT_EQ(copies.size(), 1u);
        if (copies.size() == 1) {
            EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(s.PathOf(copies[0]))),
                      (std::vector<std::string>{"Tile 3 10 0 0 30", "Grout 2 5 0 0 10"}));
        }
        return testing::Test::HasFailure() ? 2 : 0;
    });
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
}

INSTANTIATE_TEST_SUITE_P(
    Session, MemoryGoneForGood,
    testing::Values(GoneCase{"AtTheNextKey", Insert + u"Grout\t2\t5\r", Insert, true},
                    GoneCase{"InTheItemDialog", Insert + u"Grout\t2\t5\r" + Insert, u"Sand", true}),
    CCaseName());

// ---- The real program in a terminal, its limit set as a shell's ulimit sets it ----

class OutOfMemoryInATerminal : public testing::Test {
protected:
    void SetUp() override {
#ifdef TALLIVEX_TEST_ASAN
        GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
#endif
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directories(m_strDocs);
    }
    void Expect(const std::string& text) {
        ASSERT_TRUE(m_session.WaitForText(text)) << "waiting for \"" << text << "\" on\n"
                                                 << m_session.Screen() << m_session.Stderr();
    }
    void ExpectGone(const std::string& text) {
        ASSERT_TRUE(m_session.WaitUntilGone(text)) << "waiting for \"" << text << "\" to go from\n" << m_session.Screen();
    }

    CTempFolder m_folder;
    std::string m_strDocs = m_folder.PathOf("docs");
    CTmuxSession m_session{m_folder.Path()};
};

// Before, the program aborted (status 134) and took the terminal with it.
TEST_F(OutOfMemoryInATerminal, AHugeListNamedOnTheCommandLineIsRefusedAndTheDocumentListShows) {
    WriteHugeNameList(m_strDocs + "/huge.tx");
    CTestSession::WriteList(m_strDocs + "/small.tx", {CTestSession::Item(u"Tile", 3, 10, 30)});
    m_session.Start({"sh", "-c", "ulimit -S -v 2097152 && exec \"$0\" \"$@\"", TALLIVEX_BINARY, "--documents", m_strDocs,
                     m_strDocs + "/huge.tx"});
    ASSERT_NO_FATAL_FAILURE(Expect("enough memory"));
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("small"));
    m_session.SendKeys("End Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Tile"));
    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(m_session.ExitStatus(), 0);
    EXPECT_EQ(m_session.SettingsBefore(), m_session.SettingsAfter());
}

// Before, the Add aborted the program and the change made before it was lost.
TEST_F(OutOfMemoryInATerminal, AnAddToABigListIsRefusedAndTheEarlierChangeIsSaved) {
    WriteBigList(m_strDocs + "/big.tx");
    m_session.Start({TALLIVEX_BINARY, "--documents", m_strDocs, m_strDocs + "/big.tx"});
    ASSERT_NO_FATAL_FAILURE(Expect("M000001"));
    m_session.SendKeys("Down Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Changed");
    m_session.SendKeys("Tab");
    m_session.Type("9");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("Changed"));
    const int pid = m_session.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(LimitAddressSpace(pid, AddressSpaceOf(pid) + 4 * kMiB));
    m_session.SendKeys("IC");
    ASSERT_NO_FATAL_FAILURE(Expect("List Maint"));
    m_session.Type("Sand");
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(Expect("There is not enough memory to finish that."));
    m_session.SendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(ExpectGone("There is not enough memory"));
    const CFileIdentity before = CFileIdentity::Of(CString::FromPathBytes(m_strDocs + "/big.tx"));
    m_session.SendKeys("C-s");
    ASSERT_TRUE(CTmuxSession::WaitFor(
        [&] { return !(CFileIdentity::Of(CString::FromPathBytes(m_strDocs + "/big.tx")) == before); }))
        << m_session.Screen();
    // Saved to its own file: the list closes without a question.
    m_session.SendKeys("Escape");
    ASSERT_NO_FATAL_FAILURE(Expect("Date"));
    m_session.SendKeys("C-q");
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(m_session.ExitStatus(), 0);
    EXPECT_EQ(m_session.SettingsBefore(), m_session.SettingsAfter());
    const std::vector<CLineItem> saved = CTestSession::ReadList(m_strDocs + "/big.tx");
    EXPECT_EQ(saved.size(), static_cast<size_t>(kBigItems));
    EXPECT_EQ(CTestSession::Describe(saved.at(0)), "Changed 9 1 0 0 9");
}

// Before, every command aborted (status 134) from about 8 MiB down: the application, made before
// main, took the 1 MiB it holds back for telling the user. Each command now starts, or ends with
// its own message and status 1; below some 7 MiB the system's loader cannot map the libraries and
// says so itself (127), before any of the program runs.
TEST_F(OutOfMemoryInATerminal, EveryCommandUnderATinyAddressSpaceStartsOrSaysSo) {
    CTestSession::WriteList(m_strDocs + "/small.tx", {CTestSession::Item(u"Tile", 3, 10, 30)});
    {
        std::ofstream csv(m_strDocs + "/items.csv");
        csv << "Material,Price,Qty\nTile,3,10\n";
    }
    const std::vector<std::vector<std::string>> commands = {
        {"--version"},
        {"--help"},
        {"sheet", m_strDocs + "/small.tx"},
        {"import", m_strDocs + "/items.csv", m_strDocs + "/out.tx", "--force"},
        {"export", m_strDocs + "/small.tx", m_strDocs + "/out.csv", "--force"},
        {m_strDocs + "/small.tx"},
    };
    for (long long kib = 7 * 1024; kib <= 10 * 1024; kib += 256) {
        for (const std::vector<std::string>& args : commands) {
            SCOPED_TRACE(std::to_string(kib) + " KiB: " + args[0]);
            std::vector<std::string> argv = {"sh", "-c", "ulimit -S -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
                                             TALLIVEX_BINARY, "--documents", m_strDocs};
            argv.insert(argv.end(), args.begin(), args.end());
            m_session.Start(argv);
            // The list screen, once it shows, is quit as a user would.
            const auto ended = [&] { return !m_session.SettingsAfter().empty(); };
            const auto shows = [&] { return args.size() == 1 && m_session.Screen().find("Tile") != std::string::npos; };
            ASSERT_TRUE(CTmuxSession::WaitFor([&] { return ended() || shows(); })) << m_session.Screen();
            if (!ended()) {
                m_session.SendKeys("C-q");
                // Closing may itself run short at the edge: the user is told, and quits again.
                const auto told = [&] { return m_session.Screen().find("not enough memory") != std::string::npos; };
                ASSERT_TRUE(CTmuxSession::WaitFor([&] { return ended() || told(); })) << m_session.Screen();
                if (!ended()) m_session.SendKeys("Enter C-q");
            }
            ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
            const int status = m_session.ExitStatus();
            const std::string err = m_session.Stderr();
            if (status == 127) {
                EXPECT_NE(err.find("error while loading shared libraries"), std::string::npos) << err;
                continue;
            }
            EXPECT_TRUE(status == 0 || status == 1) << status << "\n" << err;
            if (status == 1) {
                EXPECT_EQ(err.rfind("tallivex: ", 0), 0u) << "[" << err << "]";
            }
            if (kib == 10 * 1024 && args[0] == "--version") {
                EXPECT_EQ(status, 0) << err;
            }
        }
    }
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
