// The files read at every start, the recovery note and user-dirs.dirs, when they are not what
// they should be: a link to an endless device, a FIFO nobody writes, a folder, a file too large.
// Each counts as no file, at once and without memory to speak of; and programs that add to the
// note at the same moment each keep their line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "afx/AfxWin.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What can stand where a small regular file is expected. Each makes the thing at the path.
struct Hostile {
    const char* name;
    void (*make)(const std::string& path);
};

const Hostile kHostile[] = {
    {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
    {"a link to a FIFO",
     [](const std::string& p) {
         mkfifo((p + ".fifo").c_str(), 0600);
         std::filesystem::create_symlink(p + ".fifo", p);
     }},
    {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    {"a file one byte over 64 KiB",
     [](const std::string& p) {
         const std::string line = "XDG_DOCUMENTS_DIR=\"/tmp\"\n";
         WriteText(p, line + std::string(AFX_SETTING_FILE_MAX + 1 - line.size(), '\n'));
     }},
};

// The step in a child that a hang or a runaway read cannot keep: SIGALRM ends it after 5 s.
CChildProcess::Result Bounded(const std::function<int()>& step) {
    return CChildProcess::Run([&] {
        alarm(5);
        return step();
    });
}

}  // namespace

TEST(StartupFiles, ARecoveryNoteThatIsNoSmallRegularFileGivesNothingAtOnce) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        CTempFolder docs;
        CTempFolder state;
        h.make(docs.PathOf(".tallivex-recovered"));
        const CChildProcess::Result r = Bounded([&] {
            CScopedEnv documents("TALLIVEX_DOCUMENTS", docs.Path().c_str());
            CScopedEnv stateHome("XDG_STATE_HOME", state.Path().c_str());
            return static_cast<int>(AfxTakeRecoveryNotes().size());
        });
        EXPECT_EQ(r.nExitCode, 0) << r.strStderr;
    }
    // A link to a regular note is not followed either: the note is the program's own, never a link.
    CTempFolder docs;
    WriteText(docs.PathOf("elsewhere"), "/tmp/Deck.tx\n");
    std::filesystem::create_symlink(docs.PathOf("elsewhere"), docs.PathOf(".tallivex-recovered"));
    CScopedEnv documents("TALLIVEX_DOCUMENTS", docs.Path().c_str());
    EXPECT_TRUE(AfxTakeRecoveryNotes().empty());
    EXPECT_TRUE(std::filesystem::exists(docs.PathOf("elsewhere")));
}

TEST(StartupFiles, AUserDirsFileThatIsNoSmallRegularFileIsNoneAndTheDefaultFolderStands) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        CTempFolder home;
        std::filesystem::create_directories(home.PathOf(".config"));
        h.make(home.PathOf(".config/user-dirs.dirs"));
        const CChildProcess::Result r = Bounded([&] {
            CScopedEnv documents("TALLIVEX_DOCUMENTS", nullptr);
            CScopedEnv xdgDocuments("XDG_DOCUMENTS_DIR", nullptr);
            CScopedEnv config("XDG_CONFIG_HOME", nullptr);
            CScopedEnv homeVar("HOME", home.Path().c_str());
            return AfxGetDocumentsFolder().ToPathBytes() == home.PathOf("Documents") ? 0 : 1;
        });
        EXPECT_EQ(r.nExitCode, 0) << r.strStderr;
    }
}

TEST(StartupFiles, AUserDirsFileIsReadUpTo64KiBAndThroughALink) {
    CTempFolder home;
    std::filesystem::create_directories(home.PathOf("dotfiles"));
    std::filesystem::create_directories(home.PathOf(".config"));
    const std::string line = "XDG_DOCUMENTS_DIR=\"$HOME/Lists\"\n";
    WriteText(home.PathOf("dotfiles/user-dirs.dirs"), std::string(AFX_SETTING_FILE_MAX - line.size(), '#') + "\n" +
                                                          line.substr(0, line.size() - 1));
    ASSERT_EQ(std::filesystem::file_size(home.PathOf("dotfiles/user-dirs.dirs")), AFX_SETTING_FILE_MAX);
    std::filesystem::create_symlink(home.PathOf("dotfiles/user-dirs.dirs"), home.PathOf(".config/user-dirs.dirs"));
    CScopedEnv documents("TALLIVEX_DOCUMENTS", nullptr);
    CScopedEnv xdgDocuments("XDG_DOCUMENTS_DIR", nullptr);
    CScopedEnv config("XDG_CONFIG_HOME", nullptr);
    CScopedEnv homeVar("HOME", home.Path().c_str());
    EXPECT_EQ(AfxGetDocumentsFolder().ToPathBytes(), home.PathOf("Lists"));
}

// The batch commands look up the documents folder too (for the profile): a FIFO there must not
// keep `tallivex sheet` waiting.
TEST(StartupFiles, TheSheetCommandDoesNotWaitOnAFifoForUserDirs) {
    CTempFolder home;
    std::filesystem::create_directories(home.PathOf(".config"));
    ASSERT_EQ(mkfifo(home.PathOf(".config/user-dirs.dirs").c_str(), 0600), 0);
    WriteText(home.PathOf("empty.tx"), "");
    const CChildProcess::Result r = Bounded([&] {
        unsetenv("TALLIVEX_DOCUMENTS");
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", home.Path().c_str(), 1);
        freopen("/dev/null", "w", stdout);
        const std::string list = home.PathOf("empty.tx");
        execl(TALLIVEX_BINARY, TALLIVEX_BINARY, "sheet", list.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    EXPECT_EQ(r.nExitCode, 0) << r.strStderr;
}

// Programs ended together each add their copy to the note at the same moment: every line stays.
TEST(StartupFiles, NotesAddedByManyProgramsAtOnceAreAllKept) {
    constexpr int kPrograms = 8, kEach = 10;
    CTempFolder docs;
    CTempFolder state;
    CScopedEnv documents("TALLIVEX_DOCUMENTS", docs.Path().c_str());
    CScopedEnv stateHome("XDG_STATE_HOME", state.Path().c_str());
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1);  // all start when the pipe closes
            bool ok = true;
            for (int i = 0; i < kEach; ++i)
                ok = AfxAddRecoveryNote(CString::FromUtf8("/docs/Deck (recovered " + std::to_string(p) + " " +
                                                          std::to_string(i) + ").tx")) &&
                     ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> kept;
    for (const CString& path : AfxTakeRecoveryNotes()) kept.insert(path.ToUtf8());
    EXPECT_EQ(kept.size(), static_cast<size_t>(kPrograms * kEach));
    EXPECT_FALSE(std::filesystem::exists(docs.PathOf(".tallivex-recovered")));
}
