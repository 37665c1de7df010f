// Saves killed from outside, through the real program and the save driver: strace kills the
// process (SIGKILL) at a write, fsync or rename of the save. The target then holds exactly the old
// bytes (killed before the rename) or exactly the new ones (after it), and the next start of the
// program removes the hidden file that was left and never shows it as a list. Also the order of
// the calls of a save: all of them in the target's folder, whatever TMPDIR says.
//
// A list save has a kill point at every 4096-byte write; here every twentieth and the first and
// last three are tried. TALLIVEX_RELIABILITY_FULL=1 tries every one (scripts/reliability.sh).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "afx/CFile.h"
#include "tests/drivers/CProgramRun.h"
#include "tests/drivers/CSaveTrace.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

namespace {

using Content = std::optional<Bytes>;  // nullopt: there is no file

Content ReadIfAny(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    return CFileBytes::Read(path);
}

void Put(const std::string& path, const Content& content) {
    if (content) CFileBytes::Write(path, *content);
    else std::filesystem::remove(path);
}

std::string Describe(const Content& content) {
    return content ? std::to_string(content->size()) + " bytes" : "absence of a file";
}

bool FullSweep() {
    const char* full = std::getenv("TALLIVEX_RELIABILITY_FULL");
    return full && std::string_view(full) == "1";
}

void WriteCsv(const std::string& path, int nItems, const std::string& prefix) {
    std::string csv = "Material,Price,Qty\n";
    for (int i = 0; i < nItems; ++i)
        csv += prefix + " " + std::to_string(i) + "," + std::to_string(i % 1000) + ".25," + std::to_string(i % 7 + 1) + "\n";
    CFileBytes::Write(path, Bytes(csv.begin(), csv.end()));
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

bool IsRename(const std::string& call) { return call == "rename" || call == "renameat" || call == "renameat2"; }

class SaveCrash : public testing::Test {
protected:
    void SetUp() override {
        const std::string why = CProgramRun::WhyNotTraced();
        if (!why.empty()) GTEST_SKIP() << why;
    }

    // A save of the sweep: its command, and its target in the documents folder with the content before it.
    struct Save {
        const char* what;
        std::vector<std::string> args;
        std::string target;
        Content old;
        bool bShownAsList;  // the target is a list, which the document list shows after a start
    };

    struct Figures {
        int nTried = 0;
        int nCorrupted = 0;
        int nLeftovers = 0;  // kill points after which the next start left a hidden file
    };

    // Kills the save at its calls (every one in a full sweep) and checks each outcome.
    Figures Sweep(const Save& save, const Content& expectedNew = std::nullopt) {
        Figures figures;
        const std::string folder = std::filesystem::path(save.target).parent_path().string();
        Put(save.target, save.old);
        const CProgramRun::Result clean =
            CProgramRun(save.args).In(m_work.Path()).Documents(m_docs.Path()).Traced({"-e", "trace=write,fsync,%file"}).Run();
        EXPECT_EQ(clean.nStatus, 0) << clean.strErr;
        const Content fresh = ReadIfAny(save.target);
        if (!fresh || fresh == save.old) {
            ADD_FAILURE() << save.what << ": the save did not change the file";
            return figures;
        }
        if (expectedNew) {
            EXPECT_EQ(fresh, expectedNew) << save.what;
        }

        // Every write of the hidden file, every fsync and rename, with its n among the calls of its
        // kind (other writes, such as a sanitizer's runtime makes, count too), and whether the rename
        // over the target is already done.
        struct Point {
            std::string call;
            int nth;
            bool bAfterRename;
        };
        std::vector<Point> points;
        std::map<std::string, int> seen;
        bool renamed = false;
        int nWrites = 0;
        for (const CSaveTrace::Step& step : CSaveTrace(clean.strTrace).Steps()) {
            if (step.strCall != "write" && step.strCall != "fsync" && !IsRename(step.strCall)) continue;
            const int nth = ++seen[step.strCall];
            if (step.strCall == "write" && step.strPath.find(".tvx-") == std::string::npos) continue;
            points.push_back({step.strCall, nth, renamed});
            if (step.strCall == "write") ++nWrites;
            if (IsRename(step.strCall)) renamed = true;
        }
        EXPECT_TRUE(renamed) << save.what;

        int nWrite = 0;
        for (const Point& p : points) {
            nWrite += p.call == "write";
            const bool tried = FullSweep() || p.call != "write" || nWrite <= 3 || nWrite > nWrites - 3 || nWrite % 20 == 0;
            if (!tried) continue;
            const std::string point = std::string(save.what) + ", killed at " + p.call + " " + std::to_string(p.nth);
            SCOPED_TRACE(point);
            Put(save.target, save.old);
            const std::set<std::string> before = Names(folder);
            const CProgramRun::Result killed =
                CProgramRun(save.args)
                    .In(m_work.Path())
                    .Documents(m_docs.Path())
                    .Traced({"-e", "trace=" + p.call, "-e", "inject=" + p.call + ":signal=SIGKILL:when=" + std::to_string(p.nth)})
                    .Run();
            ++figures.nTried;
            EXPECT_EQ(killed.nStatus, 128 + SIGKILL) << killed.strErr;
            const Content after = ReadIfAny(save.target);
            if (after != save.old && after != fresh) ++figures.nCorrupted;
            const Content& expected = p.bAfterRename ? fresh : save.old;
            EXPECT_TRUE(after == expected) << "the target holds " << Describe(after) << ", not the "
                                           << (p.bAfterRename ? "new " : "old ") << Describe(expected);

            auto hidden = [](const std::set<std::string>& names) {
                return std::any_of(names.begin(), names.end(), [](const std::string& name) { return CFile::IsTemporaryName(name); });
            };
            // Before the rename the killed save has left its hidden file, which the start must remove.
            EXPECT_EQ(hidden(Names(folder)), !p.bAfterRename);

            const CProgramRun::Result start = CProgramRun({CProgramRun::Driver(), "start"}).Documents(m_docs.Path()).Run();
            EXPECT_EQ(start.nStatus, 0) << start.strErr;
            EXPECT_EQ(start.strOut.find(".tvx-"), std::string::npos) << start.strOut;
            if (save.bShownAsList) {
                EXPECT_NE(start.strOut.find("\nlist "), std::string::npos) << start.strOut;
            }
            std::set<std::string> kept;
            for (const std::string& name : before)
                if (!CFile::IsTemporaryName(name)) kept.insert(name);
            if (after) kept.insert(std::filesystem::path(save.target).filename().string());
            const std::set<std::string> left = Names(folder);
            if (hidden(left)) ++figures.nLeftovers;
            EXPECT_EQ(left, kept);
        }
        std::printf("reliability: kill sweep: %s: %d kill points tried of %zu, %d files corrupted, %d with a hidden file left after the next start\n",
                    save.what, figures.nTried, points.size(), figures.nCorrupted, figures.nLeftovers);
        return figures;
    }

    CTempFolder m_work;
    CTempFolder m_docs;
};

}  // namespace

TEST_F(SaveCrash, ATenThousandItemListImportedOverAnOlderOne) {
    WriteCsv(m_work.PathOf("old.csv"), 9000, "Old item");
    // Large enough for many blocks of the archive's writes.
    WriteCsv(m_work.PathOf("big.csv"), 10000, "Item number with a name long enough for many blocks of the writes");
    const std::string target = m_docs.PathOf("list.tx");
    ASSERT_EQ(CProgramRun({CProgramRun::Program(), "import", "old.csv", target}).In(m_work.Path()).Run().nStatus, 0);
    const Figures f = Sweep({"10,000-item list over 9,000 items", {CProgramRun::Program(), "import", "big.csv", target, "--force"},
                             target, CFileBytes::Read(target), true});
    EXPECT_GE(f.nTried, 10);
    EXPECT_EQ(f.nCorrupted, 0);
    EXPECT_EQ(f.nLeftovers, 0);
}

TEST_F(SaveCrash, AListSavedByTheDocumentOverAnOlderOne) {
    WriteCsv(m_work.PathOf("old.csv"), 150, "Old item");
    WriteCsv(m_work.PathOf("new.csv"), 200, "New item");
    ASSERT_EQ(CProgramRun({CProgramRun::Program(), "import", "new.csv", "new.tx"}).In(m_work.Path()).Run().nStatus, 0);
    const std::string target = m_docs.PathOf("list.tx");
    ASSERT_EQ(CProgramRun({CProgramRun::Program(), "import", "old.csv", target}).In(m_work.Path()).Run().nStatus, 0);
    const Figures f = Sweep({"200-item list saved by the document", {CProgramRun::Driver(), "list", target, m_work.PathOf("new.tx")},
                             target, CFileBytes::Read(target), true},
                            CFileBytes::Read(m_work.PathOf("new.tx")));
    EXPECT_EQ(f.nCorrupted, 0);
    EXPECT_EQ(f.nLeftovers, 0);
}

// Every kill point of the 16-byte file: one write, the file's fsync, the rename, the folder's fsync.
TEST_F(SaveCrash, TheProfileOverAnOlderOneAndTheFirstProfile) {
    const Bytes older = CFileBytes::Concat({CFileBytes::Double(1.5), CFileBytes::Double(-2)});
    const Bytes saved = CFileBytes::Concat({CFileBytes::Double(8.25), CFileBytes::Double(20)});
    const std::string target = m_docs.PathOf("TallivexProfile.dat");
    const std::vector<std::string> args = {CProgramRun::Driver(), "profile", "8.25", "20"};
    for (const Content& old : {Content(older), Content()}) {
        const char* name = old ? "profile over an older one" : "first profile";
        SCOPED_TRACE(name);
        const Figures f = Sweep({name, args, target, old, false}, saved);
        EXPECT_EQ(f.nTried, 4);
        EXPECT_EQ(f.nCorrupted, 0);
        EXPECT_EQ(f.nLeftovers, 0);
    }
}

namespace {

// The calls of a save as steps a reader can follow: the target's folder is F, the hidden file <hidden>.
std::vector<std::string> SaveSteps(const CSaveTrace& trace, const std::string& folder, const std::string& targetName,
                                   long long& nWritten) {
    auto shown = [&](std::string path) {
        const std::string name = std::filesystem::path(path).filename().string();
        if (CFile::IsTemporaryName(name) && name.rfind("." + targetName + ".tvx-", 0) == 0)
            path = path.substr(0, path.size() - name.size()) + "<hidden>";
        if (path == folder) return std::string("F");
        if (path.rfind(folder + "/", 0) == 0) return "F" + path.substr(folder.size());
        return path;
    };
    std::vector<std::string> steps;
    nWritten = 0;
    for (const CSaveTrace::Step& s : trace.Steps()) {
        std::string step;
        if (s.strCall == "openat") {
            const bool writes = s.strFlags.find("O_WRONLY") != std::string::npos || s.strFlags.find("O_RDWR") != std::string::npos;
            if (s.strFlags.find("O_CREAT") != std::string::npos) step = "create ";
            else if (s.strFlags.find("O_PATH") != std::string::npos) step = "hold ";
            else if (s.strFlags.find("O_DIRECTORY") != std::string::npos) step = "open folder ";
            else if (writes) step = s.strFlags.find("O_TRUNC") != std::string::npos ? "open, truncating, " : "open to write, not truncating, ";
            else continue;  // reading: the program's libraries, the CSV file, the list a driver reads
            step += shown(s.strPath);
        } else if (s.strCall == "write") {
            if (s.strPath.rfind("pipe:", 0) == 0) continue;  // a sanitizer's runtime probing its memory
            step = "write " + shown(s.strPath);
            nWritten += s.nResult;
            if (!steps.empty() && steps.back() == step) continue;
        } else if (s.strCall == "fsync" || s.strCall == "fdatasync" || s.strCall == "unlink" || s.strCall == "unlinkat") {
            step = s.strCall + " " + shown(s.strPath);
        } else if (IsRename(s.strCall)) {
            step = "rename " + shown(s.strPath) + " -> " + shown(s.strPath2);
        } else {
            continue;
        }
        steps.push_back(step);
    }
    return steps;
}

}  // namespace

// A new file in the target's folder, written, fsynced, renamed over the target, the folder fsynced:
// nothing is written anywhere else, and a TMPDIR elsewhere is never touched.
TEST_F(SaveCrash, TheCallsOfASaveStayInTheTargetsFolderInOrder) {
    WriteCsv(m_work.PathOf("items.csv"), 300, "Item");
    ASSERT_EQ(CProgramRun({CProgramRun::Program(), "import", "items.csv", "from.tx"}).In(m_work.Path()).Run().nStatus, 0);
    const Bytes list = CFileBytes::Read(m_work.PathOf("from.tx"));
    const Bytes profile = CFileBytes::Concat({CFileBytes::Double(8.25), CFileBytes::Double(20)});
    // The steps of a save of NAME in folder f: the folder is opened once, held for the whole save
    // and synced at its end; an existing target is never opened to write.
    auto saveOf = [](const std::string& f, const std::string& name, bool) {
        return std::vector<std::string>{"open folder " + f, "create " + f + "/<hidden>", "write " + f + "/<hidden>",
                                        "fsync " + f + "/<hidden>", "rename " + f + "/<hidden> -> " + f + "/" + name,
                                        "fsync " + f};
    };

    struct Case {
        const char* what;
        std::function<std::vector<std::string>(const CTempFolder& docs)> args;
        std::string saved, target;  // in the documents folder
        bool bOld;
        std::vector<std::string> steps;
        Bytes expected;
    };
    const std::string program = CProgramRun::Program(), driver = CProgramRun::Driver(), from = m_work.PathOf("from.tx");
    const Case cases[] = {
        {"import over an older list",
         [&](const CTempFolder& d) { return std::vector<std::string>{program, "import", "items.csv", d.PathOf("list.tx"), "--force"}; },
         "list.tx", "list.tx", true, saveOf("F", "list.tx", true), list},
        {"import of a new list",
         [&](const CTempFolder& d) { return std::vector<std::string>{program, "import", "items.csv", d.PathOf("list.tx")}; },
         "list.tx", "list.tx", false, saveOf("F", "list.tx", false), list},
        {"the document's save over an older list",
         [&](const CTempFolder& d) { return std::vector<std::string>{driver, "list", d.PathOf("list.tx"), from}; },
         "list.tx", "list.tx", true, saveOf("F", "list.tx", true), list},
        {"through a symbolic link into a sub-folder",
         [&](const CTempFolder& d) { return std::vector<std::string>{program, "import", "items.csv", d.PathOf("link.tx"), "--force"}; },
         "link.tx", "sub/real.tx", true, saveOf("F/sub", "real.tx", true), list},
        {"the profile over an older one",
         [&](const CTempFolder&) { return std::vector<std::string>{driver, "profile", "8.25", "20"}; },
         "TallivexProfile.dat", "TallivexProfile.dat", true, saveOf("F", "TallivexProfile.dat", true), profile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTempFolder docs, elsewhere;
        std::filesystem::create_directory(docs.PathOf("sub"));
        if (c.saved != c.target) std::filesystem::create_symlink(c.target, docs.PathOf(c.saved));
        if (c.bOld) CFileBytes::Write(docs.PathOf(c.target), CFileBytes::Hex("01 02 03"));

        const CProgramRun::Result r = CProgramRun(c.args(docs))
                                          .In(m_work.Path())
                                          .Documents(docs.Path())
                                          .Env("TMPDIR", elsewhere.Path())
                                          .Traced({"-e", "trace=write,fsync,%file"})
                                          .Run();
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        long long written = 0;
        EXPECT_EQ(SaveSteps(CSaveTrace(r.strTrace), docs.Path(), std::filesystem::path(c.target).filename().string(), written),
                  c.steps);
        EXPECT_EQ(written, static_cast<long long>(c.expected.size()));
        EXPECT_EQ(CFileBytes::Read(docs.PathOf(c.target)), c.expected);
        EXPECT_EQ(r.strTrace.find(elsewhere.Path()), std::string::npos);
        EXPECT_EQ(elsewhere.Listing(), "");
        if (c.saved != c.target) {
            EXPECT_TRUE(std::filesystem::is_symlink(docs.PathOf(c.saved)));
        }
    }
}
