// Saves that fail, through the real program (tallivex import ... --force) and the save driver (the
// document's OnSaveDocument, the profile's Save): errors injected by strace at each write and at
// fsync, a file size limit, targets and folders that cannot be written, folders that go away during
// the save, links, and the owner and permission bits under a strict umask. Each case checks the
// message, the failure status, what the target holds and that no hidden file is left.
//
// Each write of lists of a few writes is tried here; TALLIVEX_RELIABILITY_FULL=1 adds every write of
// a 10,000-item list (scripts/reliability.sh).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "afx/CFile.h"
#include "tests/drivers/CProgramRun.h"
#include "tests/drivers/CSaveTrace.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

namespace {

using Content = std::optional<Bytes>;  // nullopt: there is no file

Content ReadIfAny(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return CFileBytes::Read(path);
}

bool FullSweep() {
    const char* full = std::getenv("TALLIVEX_RELIABILITY_FULL");
    return full && std::string_view(full) == "1";
}

void WriteCsv(const std::string& path, int nItems, const std::string& prefix) {
    std::string csv = "Material,Price,Qty\n";
    for (int i = 0; i < nItems; ++i)
        csv += prefix + " " + std::to_string(i) + "," + std::to_string(i % 1000) + ".5," + std::to_string(i % 5 + 1) + "\n";
    CFileBytes::Write(path, Bytes(csv.begin(), csv.end()));
}

std::string LeftoversIn(const std::string& folder) {
    std::string found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (CFile::IsTemporaryName(entry.path().filename().string())) found += entry.path().filename().string() + " ";
    return found;
}

// The three ways the program saves: a list by the batch import, a list by the document, the profile.
enum class Saver { import, document, profile };

const char* NameOf(Saver s) {
    return s == Saver::import ? "import" : s == Saver::document ? "document" : "profile";
}

enum class Holds { old, fresh };

// One failure: how the save is run and spoilt, and what must come of it. The target lives in the
// folder "dir" of a fresh folder of its own, which is also the documents folder; "{}" in the
// message stands for the target's path.
struct Case {
    std::string what;
    Saver saver = Saver::import;
    std::vector<std::string> strace;  // strace's options; none: the save is not traced
    std::string message;              // empty: the saver's own failure message
    int nStatus = 1;
    Holds holds = Holds::old;
    std::function<void(const std::string& dir, const std::string& target)> prepare;  // default: the old file
    rlim_t nFileSizeLimit = RLIM_INFINITY;
    bool bUnprivileged = false;
    mode_t nUmask = 022;
    std::function<void(const std::string& dir)> during;  // runs in the test while the save runs
    std::string strMovedTo;                             // the folder's name afterwards, when it was moved
    std::function<void(const std::string& dir, const CProgramRun::Result& r)> check;  // what else must hold
    std::string strCsv = "items.csv";
};

Case Fails(std::string what, Saver saver, std::vector<std::string> strace = {}, std::string message = {}) {
    Case c;
    c.what = std::move(what);
    c.saver = saver;
    c.strace = std::move(strace);
    c.message = std::move(message);
    return c;
}

Case Succeeds(std::string what, Saver saver, std::vector<std::string> strace = {}) {
    Case c = Fails(std::move(what), saver, std::move(strace));
    c.nStatus = 0;
    c.holds = Holds::fresh;
    return c;
}

class SaveFailures : public testing::Test {
protected:
    void SetUp() override {
        m_bTraced = CProgramRun::WhyNotTraced().empty();
        chmod(m_work.Path().c_str(), 0755);
        WriteCsv(m_work.PathOf("old.csv"), 150, "Old item");
        // Enough items for several blocks of the archive's writes.
        WriteCsv(m_work.PathOf("items.csv"), 4000, "Item");
        ASSERT_EQ(Import("old.csv", m_work.PathOf("old.tx")), 0);
        ASSERT_EQ(Import("items.csv", m_work.PathOf("new.tx")), 0);
        m_oldList = CFileBytes::Read(m_work.PathOf("old.tx"));
        m_newList = CFileBytes::Read(m_work.PathOf("new.tx"));
        for (const char* name : {"old.csv", "items.csv", "old.tx", "new.tx"}) chmod(m_work.PathOf(name).c_str(), 0644);
    }

    int Import(const std::string& csv, const std::string& out) const {
        return CProgramRun({CProgramRun::Program(), "import", csv, out, "--force"}).In(m_work.Path()).Run().nStatus;
    }

    static std::string TargetIn(Saver saver, const std::string& dir) {
        return dir + (saver == Saver::profile ? "/TallivexProfile.dat" : "/list.tx");
    }

    std::vector<std::string> ArgsOf(Saver saver, const std::string& target, const std::string& csv) const {
        switch (saver) {
        case Saver::import: return {CProgramRun::Program(), "import", csv, target, "--force"};
        case Saver::document: return {CProgramRun::Driver(), "list", target, m_work.PathOf("new.tx")};
        case Saver::profile: break;
        }
        return {CProgramRun::Driver(), "profile", "8.25", "20"};
    }

    static std::string FailureMessage(Saver saver) {
        return saver == Saver::profile ? "Tallivex: Unable to save profile!\n" : "Tallivex: Unable to save Tallivex file!\n";
    }

    const Bytes& OldOf(Saver saver) const { return saver == Saver::profile ? m_oldProfile : m_oldList; }
    const Bytes& NewOf(Saver saver) const { return saver == Saver::profile ? m_newProfile : m_newList; }

    // The n of each write of the save's hidden file, among all the writes of a clean save.
    std::vector<int> WritesOf(Saver saver, const std::string& csv = "items.csv") const {
        const CTempFolder root;
        const std::string target = TargetIn(saver, root.Path());
        CFileBytes::Write(target, OldOf(saver));
        const CProgramRun::Result r =
            CProgramRun(ArgsOf(saver, target, csv)).In(m_work.Path()).Documents(root.Path()).Traced({"-e", "trace=write"}).Run();
        EXPECT_EQ(r.nStatus, 0) << r.strErr;
        return CSaveTrace(r.strTrace).OrdinalsOf("write", ".tvx-");
    }

    // Runs every case; returns how many lost data: a target not as it must be, or a hidden file left.
    int RunCases(const std::vector<Case>& cases, const char* figure, const char* what = "failures injected") {
        int lost = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(c.saver)) + ": " + c.what);
            const CTempFolder root;
            chmod(root.Path().c_str(), 0755);
            const std::string dir = root.PathOf("dir");
            std::filesystem::create_directory(dir);
            const std::string target = TargetIn(c.saver, dir);
            if (c.prepare) c.prepare(dir, target);
            else CFileBytes::Write(target, OldOf(c.saver));
            if (c.bUnprivileged && !(CChildProcess::GiveToUnprivileged(dir) &&
                                     (!std::filesystem::exists(target) || CChildProcess::GiveToUnprivileged(target)))) {
                ADD_FAILURE() << "cannot give the folder to an ordinary user";
                continue;
            }
            const std::string before = CTempFolder::Listing(dir);
            const Content old = ReadIfAny(target);

            CProgramRun run(ArgsOf(c.saver, target, c.strCsv));
            run.In(m_work.Path()).Documents(dir).Umask(c.nUmask).FileSizeLimit(c.nFileSizeLimit);
            if (!c.strace.empty()) run.Traced(c.strace);
            if (c.bUnprivileged) run.Unprivileged();
            const CProgramRun::Result r = run.Run(c.during ? [&] { c.during(dir); } : std::function<void()>());

            std::string message = c.message.empty() ? FailureMessage(c.saver) : c.message;
            if (const size_t at = message.find("{}"); at != std::string::npos) message.replace(at, 2, target);
            EXPECT_EQ(r.nStatus, c.nStatus) << r.strErr;
            EXPECT_EQ(r.strErr, c.nStatus == 0 ? "" : message);

            // A folder moved away holds the target and anything left beside it under its new name.
            const std::string where = c.strMovedTo.empty() ? dir : root.PathOf(c.strMovedTo);
            const std::string kept = where + target.substr(dir.size());
            const Content after = ReadIfAny(kept);
            const Content expected = c.holds == Holds::old ? old : Content(NewOf(c.saver));
            const std::string leftovers = LeftoversIn(where);
            EXPECT_TRUE(after == expected) << kept << " holds " << (after ? std::to_string(after->size()) + " bytes" : "nothing")
                                           << ", not the " << (c.holds == Holds::old ? "old" : "new") << " content";
            EXPECT_EQ(leftovers, "");
            if (old && c.strMovedTo.empty()) {
                EXPECT_EQ(CTempFolder::Listing(dir), before);
            }
            if (c.check) c.check(dir, r);
            if (after != expected || !leftovers.empty()) ++lost;
        }
        std::printf("reliability: %s: %zu %s, %d with data lost\n", figure, cases.size(), what, lost);
        return lost;
    }

    bool m_bTraced = false;
    CTempFolder m_work;
    Bytes m_oldList, m_newList;
    const Bytes m_oldProfile = CFileBytes::Concat({CFileBytes::Double(1.5), CFileBytes::Double(-2)});
    const Bytes m_newProfile = CFileBytes::Concat({CFileBytes::Double(8.25), CFileBytes::Double(20)});
};

std::vector<std::string> Inject(const std::string& call, const std::string& how, int nth) {
    return {"-e", "trace=" + call, "-e", "inject=" + call + ":" + how + ":when=" + std::to_string(nth)};
}

std::string Failed(const std::string& operation, const std::string& error) {
    return "tallivex: {}: " + (operation.empty() ? "" : operation + ": ") + error + "\n";
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

// ENOSPC and EIO at each write and at the file's fsync: the old file stays. At the folder's fsync
// the new file is already in place; the save is still reported as failed, since the rename may
// not outlive a power cut. A write interrupted before it wrote anything is simply repeated.
TEST_F(SaveFailures, ErrorsAtEachWriteAndAtFsync) {
    if (!m_bTraced) GTEST_SKIP() << CProgramRun::WhyNotTraced();
    const struct {
        const char* name;
        const char* text;
    } errors[] = {{"ENOSPC", "No space left on device"}, {"EIO", "Input/output error"}};
    std::vector<Case> cases;
    for (Saver saver : {Saver::import, Saver::document, Saver::profile}) {
        SCOPED_TRACE(NameOf(saver));
        const std::vector<int> writes = WritesOf(saver);
        EXPECT_GE(writes.size(), saver == Saver::profile ? 1u : 4u);
        if (writes.empty()) continue;
        const bool batch = saver == Saver::import;
        for (const auto& e : errors) {
            const std::string error = std::string("error=") + e.name;
            for (size_t i = 0; i < writes.size(); ++i)
                cases.push_back(Fails(std::string(e.name) + " at write " + std::to_string(i + 1), saver,
                                      Inject("write", error, writes[i]), batch ? Failed("write failed", e.text) : ""));
            cases.push_back(Fails(std::string(e.name) + " at the file's fsync", saver, Inject("fsync", error, 1),
                                  batch ? Failed("fsync failed", e.text) : ""));
            Case folder = Fails(std::string(e.name) + " at the folder's fsync", saver, Inject("fsync", error, 2),
                                batch ? Failed("fsync of the folder failed", e.text) : "");
            folder.holds = Holds::fresh;
            cases.push_back(folder);
        }
        cases.push_back(Succeeds("EINTR at the first write", saver, Inject("write", "error=EINTR", writes[0])));
        if (batch)
            cases.push_back(Fails("a write that writes nothing", saver, Inject("write", "retval=0", writes[1]),
                                  Failed("write failed", "No space left on device")));
    }
    cases.push_back(
        Fails("EIO at the rename", Saver::import, Inject("rename", "error=EIO", 1), Failed("rename failed", "Input/output error")));
    if (FullSweep()) {
        WriteCsv(m_work.PathOf("big.csv"), 10000, "Item number");
        chmod(m_work.PathOf("big.csv").c_str(), 0644);
        const std::vector<int> writes = WritesOf(Saver::import, "big.csv");
        for (const auto& e : errors)
            for (size_t i = 0; i < writes.size(); ++i) {
                Case c = Fails(std::string(e.name) + " at write " + std::to_string(i + 1) + " of a 10,000-item list",
                               Saver::import, Inject("write", std::string("error=") + e.name, writes[i]),
                               Failed("write failed", e.text));
                c.strCsv = "big.csv";
                cases.push_back(c);
            }
    }
    EXPECT_EQ(RunCases(cases, "errors at write and fsync"), 0);
}

// A file size limit with SIGXFSZ ignored: the write that reaches the limit writes less than asked
// (a short write, which the save continues), and the next fails with EFBIG. The import is covered
// by the batch command tests.
TEST_F(SaveFailures, AFileSizeLimitIsAShortWriteThenEFBIG) {
    std::vector<Case> cases;
    for (Saver saver : {Saver::document, Saver::profile}) {
        Case c = Fails("the file size limit reached inside a write", saver);
        c.nFileSizeLimit = saver == Saver::profile ? 8 : 5000;
        if (m_bTraced) {
            c.strace = {"-e", "trace=write"};
            c.check = [](const std::string&, const CProgramRun::Result& r) {
                std::vector<CSaveTrace::Step> writes;
                for (const CSaveTrace::Step& s : CSaveTrace(r.strTrace).Steps())
                    if (s.strCall == "write" && s.strPath.find(".tvx-") != std::string::npos) writes.push_back(s);
                ASSERT_GE(writes.size(), 2u) << r.strTrace;
                const CSaveTrace::Step& cut = writes[writes.size() - 2];
                const CSaveTrace::Step& rest = writes.back();
                EXPECT_GT(cut.nResult, 0);
                EXPECT_LT(cut.nResult, cut.nCount);
                EXPECT_EQ(rest.nCount, cut.nCount - cut.nResult);
                EXPECT_EQ(rest.nResult, -1);
            };
        }
        cases.push_back(c);
    }
    EXPECT_EQ(RunCases(cases, "file size limit"), 0);
}

// Run as an ordinary user where it matters: root may write anything.
TEST_F(SaveFailures, TargetsAndFoldersThatCannotBeWritten) {
    auto readOnlyFile = [this](Saver saver) {
        return [this, saver](const std::string&, const std::string& target) {
            CFileBytes::Write(target, OldOf(saver));
            chmod(target.c_str(), 0444);
        };
    };
    auto readOnlyFolder = [this](Saver saver) {
        return [this, saver](const std::string& dir, const std::string& target) {
            CFileBytes::Write(target, OldOf(saver));
            chmod(dir.c_str(), 0555);
        };
    };
    auto aFolder = [](const std::string&, const std::string& target) { std::filesystem::create_directory(target); };
    auto noFolder = [](const std::string& dir, const std::string&) { std::filesystem::remove(dir); };
    std::vector<Case> cases;
    for (Saver saver : {Saver::import, Saver::document, Saver::profile}) {
        const std::string denied = saver == Saver::import ? Failed("", "Permission denied") : "";
        Case file = Fails("a read-only target", saver, {}, denied);
        file.prepare = readOnlyFile(saver);
        file.bUnprivileged = true;
        file.check = [saver](const std::string& dir, const CProgramRun::Result&) {
            EXPECT_EQ(ModeOf(TargetIn(saver, dir)), 0444u);
        };
        cases.push_back(file);
        Case folder = Fails("a read-only folder", saver, {}, denied);
        folder.prepare = readOnlyFolder(saver);
        folder.bUnprivileged = true;
        cases.push_back(folder);
    }
    for (Saver saver : {Saver::document, Saver::profile}) {
        Case folder = Fails("the target is a folder", saver);
        folder.prepare = aFolder;
        folder.check = [saver](const std::string& dir, const CProgramRun::Result&) {
            EXPECT_TRUE(std::filesystem::is_directory(TargetIn(saver, dir)));
        };
        cases.push_back(folder);
    }
    Case gone = Fails("the folder does not exist", Saver::document);
    gone.prepare = noFolder;
    cases.push_back(gone);
    // The profile's folder is the documents folder, which the save makes when it is missing.
    Case made = Succeeds("the documents folder does not exist: it is made", Saver::profile);
    made.prepare = noFolder;
    cases.push_back(made);
    // As root, "nobody" runs copies of the executables placed where it may reach them.
    const std::string whyNot = CProgramRun::WhyNotUnprivileged();
    if (!whyNot.empty()) std::erase_if(cases, [](const Case& c) { return c.bUnprivileged; });
    EXPECT_EQ(RunCases(cases, "targets and folders that cannot be written"), 0);
    if (!whyNot.empty()) GTEST_SKIP() << "the cases run as an ordinary user are skipped: " << whyNot;
}

namespace {

// Waits, while the save is held at its fsync, until the hidden file holds all its bytes.
bool WaitForTheHiddenFile(const std::string& dir, size_t size) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (CFile::IsTemporaryName(entry.path().filename().string()) && entry.file_size(ec) == size) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

// strace holds the save at the file's fsync for two seconds, all bytes written; meanwhile the test
// removes the folder or moves it away. The save fails at the rename, and nothing is left behind:
// the hidden file is removed in the folder it was made in, wherever that is now.
TEST_F(SaveFailures, AFolderThatGoesAwayDuringTheSave) {
    if (!m_bTraced) GTEST_SKIP() << CProgramRun::WhyNotTraced();
    const std::vector<std::string> held = Inject("fsync", "delay_enter=2000000", 1);
    std::vector<Case> cases;
    for (Saver saver : {Saver::import, Saver::document, Saver::profile}) {
        const std::string message = saver == Saver::import ? Failed("rename failed", "No such file or directory") : "";
        const size_t size = NewOf(saver).size();
        Case moved = Fails("the folder is moved away", saver, held, message);
        moved.strMovedTo = "moved";
        moved.during = [size](const std::string& dir) {
            ASSERT_TRUE(WaitForTheHiddenFile(dir, size));
            std::filesystem::rename(dir, std::filesystem::path(dir).parent_path() / "moved");
        };
        moved.check = [](const std::string& dir, const CProgramRun::Result&) { EXPECT_FALSE(std::filesystem::exists(dir)); };
        cases.push_back(moved);
    }
    Case removed = Fails("the folder is removed", Saver::import, held, Failed("rename failed", "No such file or directory"));
    removed.during = [size = m_newList.size()](const std::string& dir) {
        ASSERT_TRUE(WaitForTheHiddenFile(dir, size));
        std::filesystem::remove_all(dir);
    };
    // Nothing can be kept there: the old file went with its folder.
    removed.prepare = [](const std::string&, const std::string&) {};
    cases.push_back(removed);
    EXPECT_EQ(RunCases(cases, "folders that go away during the save"), 0);
}

// Saves that succeed and must keep what the file was: a hard link's other name keeps the old
// content (the saved name is split from it); a symbolic link stays and its target is replaced;
// under umask 077 the new file keeps the old one's permission bits and owner. Owner: run as root,
// the old file belongs to "nobody".
TEST_F(SaveFailures, LinksOwnerAndPermissionBitsAreKept) {
    std::vector<Case> cases;
    Case hard = Succeeds("a hard-linked target", Saver::import);
    hard.prepare = [this](const std::string& dir, const std::string& target) {
        CFileBytes::Write(target, m_oldList);
        std::filesystem::create_hard_link(target, dir + "/other.tx");
    };
    hard.check = [this](const std::string& dir, const CProgramRun::Result&) {
        EXPECT_EQ(CFileBytes::Read(dir + "/other.tx"), m_oldList);
    };
    cases.push_back(hard);
    for (Saver saver : {Saver::import, Saver::profile}) {
        Case link = Succeeds("a symbolic link to a file in another folder", saver);
        link.prepare = [this, saver](const std::string& dir, const std::string& target) {
            const std::string real = dir + "/../elsewhere/real";
            std::filesystem::create_directory(dir + "/../elsewhere");
            CFileBytes::Write(real, OldOf(saver));
            std::filesystem::create_symlink("../elsewhere/real", target);
        };
        link.check = [this, saver](const std::string& dir, const CProgramRun::Result&) {
            const std::string target = TargetIn(saver, dir);
            EXPECT_TRUE(std::filesystem::is_symlink(target));
            EXPECT_EQ(std::filesystem::read_symlink(target).string(), "../elsewhere/real");
            EXPECT_EQ(CFileBytes::Read(dir + "/../elsewhere/real"), NewOf(saver));
            EXPECT_EQ(LeftoversIn(dir + "/../elsewhere"), "");
        };
        cases.push_back(link);

        Case kept = Succeeds("umask 077, a file of mode 0644 and another owner", saver);
        kept.nUmask = 077;
        kept.prepare = [this, saver](const std::string&, const std::string& target) {
            CFileBytes::Write(target, OldOf(saver));
            chmod(target.c_str(), 0644);
            ASSERT_TRUE(CChildProcess::GiveToUnprivileged(target));
        };
        kept.check = [saver](const std::string& dir, const CProgramRun::Result&) {
            struct stat st {};
            ASSERT_EQ(stat(TargetIn(saver, dir).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_EQ(st.st_uid, geteuid() == 0 ? 65534u : geteuid());
            if (geteuid() == 0) {
                EXPECT_EQ(st.st_gid, 65534u);
            }
        };
        cases.push_back(kept);
    }
    EXPECT_EQ(RunCases(cases, "links, owner and permission bits", "saves"), 0);
}
