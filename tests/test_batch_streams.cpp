// Where import and export write: "-" and the names of the program's descriptors are streams that
// take the bytes where the shell pointed them (a log opened to append keeps its lines, a pipe and
// a terminal take them), with nothing renamed and no --force needed; another name for the input
// is refused, and the input stays as it was. The real program, run from a shell in a fresh folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/CCaseName.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "tests/support/CTmuxSession.h"

namespace {

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The list and the CSV of the same two items, as import writes the one and export the other.
const std::vector<CLineItem> kItems = {CTestSession::Item(u"A", 10, 3, 30), CTestSession::Item(u"B", 2.5, 4, 10)};
const std::string kCsv = "Material,Price,Qty,Width,Height,Total\r\nA,10,3,0,0,30\r\nB,2.5,4,0,0,10\r\n";

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// What the script leaves in its file.
enum class Left { list, csv, loggedList, loggedCsv, nothing };

struct StreamCase {
    const char* name;
    const char* script;  // run by sh in the folder, the program as "$T"
    int nStatus;         // the script's
    const char* file;    // the file it leaves, and what that holds
    Left left;
    const char* message = "";  // on standard error
};

class OutputTarget : public testing::TestWithParam<StreamCase> {};

// The script's status and standard error; the folder holds two.tx (the list) and items.csv.
int RunScript(const CTempFolder& folder, const std::string& script, std::string& err) {
    const std::string errPath = folder.PathOf(".err");
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0 || chdir(folder.Path().c_str()) != 0) _exit(120);
        setenv("T", TALLIVEX_BINARY, 1);
        setenv("TALLIVEX_DOCUMENTS", folder.Path().c_str(), 1);
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(122);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    const Bytes bytes = CFileBytes::Read(errPath);
    err.assign(bytes.begin(), bytes.end());
    std::filesystem::remove(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_P(OutputTarget, TakesTheBytesOrRefusesAndLeavesTheInput) {
    const StreamCase& c = GetParam();
    CTempFolder folder;
    CTestSession::WriteList(folder.PathOf("two.tx"), kItems);
    CFileBytes::Write(folder.PathOf("items.csv"), Text(kCsv));
    const Bytes list = CFileBytes::Read(folder.PathOf("two.tx"));
    const auto logged = [](const Bytes& bytes) { return CFileBytes::Concat({Text("before\nstep\n"), bytes, Text("after\n")}); };
    const Bytes left[] = {list, Text(kCsv), logged(list), logged(Text(kCsv)), {}};
    std::string err;
    EXPECT_EQ(RunScript(folder, c.script, err), c.nStatus) << err;
    EXPECT_EQ(CFileBytes::Read(folder.PathOf(c.file)), left[static_cast<int>(c.left)]);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The inputs are as they were, and no save left a hidden file.
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("two.tx")), list);
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("items.csv")), Text(kCsv));
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// Before, the save resolved the name to the log and renamed the CSV over it: the log held the CSV alone.
#define LOGGED(command) "echo before > log; { echo step; " command "; echo after; } >> log"

INSTANTIATE_TEST_SUITE_P(
    Batch, OutputTarget,
    testing::Values(
        StreamCase{"ExportToDashAppendsToTheLog", LOGGED("\"$T\" export two.tx -"), 0, "log", Left::loggedCsv},
        StreamCase{"ExportToDevStdoutAppendsToTheLog", LOGGED("\"$T\" export two.tx /dev/stdout --force"), 0, "log", Left::loggedCsv},
        StreamCase{"ExportToDevFd1AppendsToTheLog", LOGGED("\"$T\" export two.tx /dev/fd/1"), 0, "log", Left::loggedCsv},
        StreamCase{"ExportToProcSelfFd1AppendsToTheLog", LOGGED("\"$T\" export two.tx /proc/self/fd/1"), 0, "log", Left::loggedCsv},
        StreamCase{"ExportToALinkToDevStdout", "ln -s /dev/stdout out.csv && \"$T\" export two.tx out.csv > log && test -L out.csv",
                   0, "log", Left::csv},
        StreamCase{"ExportToDevStdoutIntoAFile", "\"$T\" export two.tx /dev/stdout > log", 0, "log", Left::csv},
        StreamCase{"ExportToDevStdoutThroughAPipe", "\"$T\" export two.tx /dev/stdout | cat > log", 0, "log", Left::csv},
        StreamCase{"ExportToDevStderr", "\"$T\" export two.tx /dev/stderr 2> log", 0, "log", Left::csv},
        StreamCase{"ImportToDashAppendsToTheLog", LOGGED("\"$T\" import items.csv -"), 0, "log", Left::loggedList},
        StreamCase{"ImportToDevStdoutThroughAPipe", "\"$T\" import items.csv /dev/stdout | cat > log", 0, "log", Left::list},
        // Another name for the input is refused, --force or not.
        StreamCase{"ExportOverItsOwnList", "\"$T\" export two.tx two.tx --force", 1, "two.tx", Left::list,
                   "tallivex: two.tx: the same file as the list two.tx; name another file to write"},
        StreamCase{"ExportOverALinkToItsList", "ln -s two.tx link.tx && \"$T\" export two.tx link.tx --force", 1, "two.tx",
                   Left::list, "the same file as the list"},
        StreamCase{"ExportOverAHardLinkOfItsList", "ln two.tx hard.tx && \"$T\" export ./two.tx hard.tx --force", 1,
                   "hard.tx", Left::list, "the same file as the list"},
        StreamCase{"ExportToStandardOutputAppendedToItsList", "\"$T\" export two.tx - >> two.tx", 1, "two.tx", Left::list,
                   "tallivex: /dev/stdout: the same file as the list two.tx"},
        StreamCase{"ImportOverItsOwnCsv", "\"$T\" import items.csv items.csv --force", 1, "items.csv", Left::csv,
                   "tallivex: items.csv: the same file as the CSV items.csv"},
        // A descriptor of another program is not the program's to write, nor the file behind it
        // (the export starts once the other program's standard output is the log).
        StreamCase{"ExportToAnotherProgramsDescriptor",
                   "sleep 10 > log & i=0; until [ \"$(readlink /proc/$!/fd/1)\" = \"$(pwd -P)/log\" ] || [ $i -ge 500 ]; do "
                   "sleep 0.01; i=$((i + 1)); done; "
                   "\"$T\" export two.tx /proc/$!/fd/1 --force; s=$?; kill $!; exit $s", 1, "log", Left::nothing,
                   "a descriptor of another process"},
        StreamCase{"ExportToADescriptorNotOpenForWriting", "\"$T\" export two.tx /dev/fd/0 < items.csv > log", 1, "log", Left::nothing,
                   "/dev/fd/0: not open for writing"}),
    CCaseName());

#undef LOGGED

// In a real terminal: export shows the CSV there, every name's controls as visible symbols; import
// does not put a list's bytes on a terminal.
class OutputToATerminal : public testing::Test {
protected:
    void SetUp() override {
        if (!CTmuxSession::IsAvailable()) GTEST_SKIP() << "tmux is not installed";
    }
    CTempFolder m_folder;
    CTmuxSession m_session{m_folder.Path()};
};

TEST_F(OutputToATerminal, ExportShowsTheCsvAndImportIsRefused) {
    const std::string list = m_folder.PathOf("two.tx");
    std::vector<CLineItem> items = kItems;
    items.push_back(CTestSession::Item(u"C\x1B]2;pwned\x07", 1, 1, 1));
    CTestSession::WriteList(list, items);
    m_session.Start({TALLIVEX_BINARY, "export", list, "-"});
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(m_session.ExitStatus(), 0) << m_session.Stderr();
    EXPECT_NE(m_session.Screen().find("B,2.5,4,0,0,10"), std::string::npos) << m_session.Screen();
    EXPECT_NE(m_session.Screen().find("]2;pwned"), std::string::npos) << m_session.Screen();
    EXPECT_EQ(m_session.PaneTitle().find("pwned"), std::string::npos) << m_session.PaneTitle();

    CFileBytes::Write(m_folder.PathOf("items.csv"), Text(kCsv));
    m_session.Start({TALLIVEX_BINARY, "import", m_folder.PathOf("items.csv"), "/dev/stdout"});
    ASSERT_TRUE(m_session.WaitExit()) << m_session.Screen();
    EXPECT_EQ(m_session.ExitStatus(), 2);
    EXPECT_NE(m_session.Stderr().find("tallivex: import: /dev/stdout is a terminal; send the list to a file"),
              std::string::npos)
        << m_session.Stderr();
}

}  // namespace
