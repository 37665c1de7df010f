// The file layer: reading opens only regular files; writing is a safe save that replaces the target
// only when the new content is complete, and leaves the target as it was otherwise.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "afx/CArchive.h"
#include "afx/CFile.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"

namespace {

// The two contents differ in length as well as in bytes, so a save that wrote over the old file in
// place would show: it would leave AA BB CC 04 05.
const Bytes kOld = CFileBytes::Hex("01 02 03 04 05");
const Bytes kNew = CFileBytes::Hex("AA BB CC");

// False means that Open failed, with the reason in pError when one is given. An exception from
// Write or Close goes on to the caller.
bool Save(const CString& path, const Bytes& bytes, CFileException* pError = nullptr) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, pError)) return false;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    return true;
}

// Uses lstat, so a symbolic link reports its own mode and not that of the file it points to. A
// name that cannot be looked up gives 0, which has no file type bits.
mode_t Mode(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Gives the first temporary name the folder yields, or an empty string when there is none.
// Directory order is unspecified, so the answer is definite only while the folder holds at most
// one.
std::string HiddenName(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (CFile::IsTemporaryName(entry.path().filename().string())) return entry.path().filename().string();
    return {};
}

}  // namespace

TEST(SafeSave, TheTargetChangesOnlyAtClose) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    {
        CFile file;
        ASSERT_TRUE(file.Open(folder.CPathOf("list.tx"), CFile::modeCreate | CFile::modeWrite));
        file.Write(kNew.data(), 3);
        // Until Close the three bytes are not in list.tx: it still reads as before, while a
        // temporary file stands in the same folder.
        EXPECT_EQ(CFileBytes::Read(folder.PathOf("list.tx")), kOld);
        EXPECT_FALSE(HiddenName(folder.Path()).empty());
        file.Close();
    }
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("list.tx")), kNew);
    EXPECT_EQ(folder.Listing(), "list.tx");
}

// The rename sets the file's change time: the identity a save records is the one the target has
// after it, so the program's next save does not take its own for another program's.
TEST(SafeSave, TheIdentityKeptIsTheTargetsAfterTheRename) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    CFile file;
    ASSERT_TRUE(file.Open(folder.CPathOf("list.tx"), CFile::modeCreate | CFile::modeWrite));
    file.Write(kNew.data(), 3);
    // The clock of file times moves on before the rename.
    CFileBytes::WaitPastChangeTime(folder.Path() + "/" + HiddenName(folder.Path()));
    file.Close();
    EXPECT_TRUE(file.GetIdentity() == CFileIdentity::Of(folder.CPathOf("list.tx")));
}

// The names of the process's descriptors, by their spelling or through links, are streams; any
// other name, another process's descriptor among them, is a file.
TEST(SafeSave, TheNamesOfTheProcesssDescriptorsAreStreams) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    std::filesystem::create_symlink("/dev/stdout", folder.PathOf("out"));
    std::filesystem::create_symlink(folder.PathOf("out"), folder.PathOf("out2"));
    std::filesystem::create_symlink("list.tx", folder.PathOf("link.tx"));
    const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
    const struct {
        std::string name;
        int nDescriptor;
    } cases[] = {
        {"/dev/stdout", 1}, {"/dev/stderr", 2}, {"/dev/fd/1", 1}, {"/dev/fd/7", 7},
        {"/proc/self/fd/3", 3}, {"/proc/thread-self/fd/1", 1}, {self + "1", 1},
        {folder.PathOf("out"), 1}, {folder.PathOf("out2"), 1},
        {"/dev/fd/", -1}, {"/dev/fd/1x", -1}, {"/dev/fd/-1", -1}, {"/dev/stdoutx", -1}, {"/dev/null", -1},
        {"/proc/1/fd/1", -1}, {folder.PathOf("list.tx"), -1}, {folder.PathOf("link.tx"), -1},
        {folder.PathOf("new.tx"), -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CFile::StreamDescriptor(CString::FromPathBytes(c.name)), c.nDescriptor) << c.name;
}

TEST(SafeSave, AnUnfinishedSaveIsDiscarded) {
    for (bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "Abort" : "destroyed unclosed");
        CTempFolder folder;
        CFileBytes::Write(folder.PathOf("list.tx"), kOld);
        {
            CFile file;
            ASSERT_TRUE(file.Open(folder.CPathOf("list.tx"), CFile::modeCreate | CFile::modeWrite));
            file.Write(kNew.data(), 3);
            // When abort is false, the closing brace below destroys the CFile while it is still
            // open, and the destructor has to discard the save.
            if (abort) file.Abort();
        }
        EXPECT_EQ(CFileBytes::Read(folder.PathOf("list.tx")), kOld);
        EXPECT_EQ(folder.Listing(), "list.tx");
    }
}

// The store fills up in the middle of a list (a file size limit stands in for a full disk).
TEST(SafeSave, AFailedWriteLeavesTheOldFile) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    const CString path = folder.CPathOf("list.tx");
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // and cannot disturb later tests. Each way to fail has its own exit code, and 0 means that the
    // cause was diskFull.
    const CChildProcess::Result result = CChildProcess::Run([&] {
        // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails
        // with an error instead, which the file layer can report as it would a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        CTallivexDoc doc;
        CLineItem item;
        item.m_strName = CString(std::u16string(100, u'x'));
        // 200 names of 100 characters take at least 20,000 bytes, far over the limit of 1000 and
        // more than the archive's buffer of 4096, so writing fails while the list is still being
        // stored.
        for (int i = 0; i < 200; ++i) doc.AddItem(item);
        CFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return 3;
        try {
            CArchive ar(&file, CArchive::store, 4096);
            doc.Serialize(ar);
            // The archive is closed before the file, because it may still hold buffered bytes that
            // must be written before the file replaces the target.
            ar.Close();
            file.Close();
        } catch (const CFileException& e) {
            return e.m_cause == CFileException::diskFull ? 0 : 4;
        }
        return 5;  // written in full: the limit did not hold
    });
    EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("list.tx")), kOld);
    EXPECT_EQ(folder.Listing(), "list.tx");
}

TEST(SafeSave, PermissionBitsAreKeptWhateverTheUmask) {
    CTempFolder folder;
    // With this mask a newly created file can have no bits for group or others, so 0644 and 0604
    // come through only if the save sets them itself.
    const mode_t oldMask = umask(077);
    CFileBytes::Write(folder.PathOf("shared.tx"), kOld);
    chmod(folder.PathOf("shared.tx").c_str(), 0644);
    CFileBytes::Write(folder.PathOf("odd.tx"), kOld);
    chmod(folder.PathOf("odd.tx").c_str(), 0604);
    const bool saved = Save(folder.CPathOf("shared.tx"), kNew) && Save(folder.CPathOf("odd.tx"), kNew) &&
                       Save(folder.CPathOf("new.tx"), kNew);
    // The mask is put back before the first ASSERT, which returns from the test on failure and
    // would leave 077 in force for the tests that follow.
    umask(oldMask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Mode(folder.PathOf("shared.tx")) & 07777, 0644u);
    EXPECT_EQ(Mode(folder.PathOf("odd.tx")) & 07777, 0604u);
    EXPECT_EQ(Mode(folder.PathOf("new.tx")) & 07777, 0600u);  // a new file follows the umask
}

TEST(SafeSave, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    struct Case {
        const char* what;
        // Links are made in this order, and a link may be made before the name it points to
        // exists, as first.tx is in the chain. Relative targets are resolved from the link's own
        // folder.
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        std::string saved, target;
    };
    const Case cases[] = {
        {"relative", {{"link.tx", "real.tx"}}, "link.tx", "real.tx"},
        {"into a sub-folder", {{"link.tx", "sub/real.tx"}}, "link.tx", "sub/real.tx"},
        {"a chain", {{"first.tx", "second.tx"}, {"second.tx", "sub/real.tx"}}, "first.tx", "sub/real.tx"},
        {"dangling: the target is created", {{"link.tx", "sub/missing.tx"}}, "link.tx", "sub/missing.tx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        std::filesystem::create_directory(folder.PathOf("sub"));
        // The word "missing" in the target's name marks the dangling case: no file is written
        // beforehand, so the save has to create it where the link points.
        if (c.target.find("missing") == std::string::npos) CFileBytes::Write(folder.PathOf(c.target), kOld);
        for (const auto& [name, to] : c.links) std::filesystem::create_symlink(to, folder.PathOf(name));
        const std::string before = folder.Listing();
        ASSERT_TRUE(Save(folder.CPathOf(c.saved), kNew));
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(S_ISLNK(Mode(folder.PathOf(name)))) << name;
            EXPECT_EQ(std::filesystem::read_symlink(folder.PathOf(name)).string(), to);
        }
        EXPECT_EQ(CFileBytes::Read(folder.PathOf(c.target)), kNew);
        // Both folders are searched, since a temporary file could be left beside the link or
        // beside the real file.
        EXPECT_EQ(HiddenName(folder.Path()), "");
        EXPECT_EQ(HiddenName(folder.PathOf("sub")), "");
    }
}

// A save writes a new file in the name's place: the other names of a hard-linked file keep the old content.
TEST(SafeSave, AHardLinkedTargetIsSplitFromItsOtherNames) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    std::filesystem::create_hard_link(folder.PathOf("list.tx"), folder.PathOf("other.tx"));
    ASSERT_TRUE(Save(folder.CPathOf("list.tx"), kNew));
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("list.tx")), kNew);
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("other.tx")), kOld);
    EXPECT_EQ(folder.Listing(), "list.tx other.tx");
}

// Each fails at Open, and nothing in the folder changes. The read-only cases run unprivileged.
TEST(SafeSave, TargetsThatCannotBeWrittenFailAtOpen) {
    struct Case {
        const char* what;
        // Set where permission bits are what must stop the save. Root is not held back by them, so
        // the child gives up root before it opens the file.
        bool unprivileged;
        void (*prepare)(const CTempFolder&);
        std::string saved;
        CFileException::Cause cause;
    };
    const Case cases[] = {
        {"the target is a folder", false,
         [](const CTempFolder& f) { std::filesystem::create_directory(f.PathOf("list.tx")); }, "list.tx",
         CFileException::accessDenied},
        {"the folder does not exist", false, [](const CTempFolder&) {}, "missing/list.tx", CFileException::fileNotFound},
        {"the target is a FIFO", false, [](const CTempFolder& f) { mkfifo(f.PathOf("list.tx").c_str(), 0666); },
         "list.tx", CFileException::genericException},
        {"a read-only file", true,
         [](const CTempFolder& f) {
             CFileBytes::Write(f.PathOf("dir/list.tx"), kOld);
             chmod(f.PathOf("dir/list.tx").c_str(), 0444);
         },
         "dir/list.tx", CFileException::accessDenied},
        {"an existing file in a read-only folder", true,
         [](const CTempFolder& f) {
             CFileBytes::Write(f.PathOf("dir/list.tx"), kOld);
             chmod(f.PathOf("dir").c_str(), 0555);
         },
         "dir/list.tx", CFileException::accessDenied},
        {"a new file in a read-only folder", true, [](const CTempFolder& f) { chmod(f.PathOf("dir").c_str(), 0555); },
         "dir/new.tx", CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        // The child without root must be able to pass through the temporary folder to reach dir.
        chmod(folder.Path().c_str(), 0755);
        std::filesystem::create_directory(folder.PathOf("dir"));
        if (c.unprivileged) {
            ASSERT_TRUE(CChildProcess::GiveToUnprivileged(folder.PathOf("dir")));
        }
        c.prepare(folder);
        // A file made by prepare can change owner only now that it exists; dir was handed over
        // earlier. The new-file case has no list.tx and passes this by.
        if (c.unprivileged && std::filesystem::exists(folder.PathOf("dir/list.tx"))) {
            ASSERT_TRUE(CChildProcess::GiveToUnprivileged(folder.PathOf("dir/list.tx")));
        }
        // Taken after all preparation, so that a difference later on can come only from the
        // attempt to save.
        const std::string before = folder.Listing() + " / " + CTempFolder::Listing(folder.PathOf("dir"));

        const CString path = folder.CPathOf(c.saved);
        const CChildProcess::Result result = CChildProcess::Run([&] {
            if (c.unprivileged && !CChildProcess::DropRoot()) return 2;
            CFileException error;
            CFile file;
            if (file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) return 3;
            // A wrong cause, or an empty message, ends the child with 10 plus the cause, which
            // keeps it apart from 2 and 3 and shows in the failed check which cause was reported.
            return error.m_cause == c.cause && !error.GetErrorMessage().IsEmpty() ? 0 : 10 + error.m_cause;
        });
        EXPECT_EQ(result.nExitCode, 0) << result.strStderr;
        EXPECT_EQ(folder.Listing() + " / " + CTempFolder::Listing(folder.PathOf("dir")), before);
        if (std::filesystem::is_regular_file(folder.PathOf("dir/list.tx"))) {
            EXPECT_EQ(CFileBytes::Read(folder.PathOf("dir/list.tx")), kOld);
        }
    }
}

TEST(SafeSave, LeftoversOfUnfinishedSavesAreRemovedButNotASaveInProgress) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    CFile inProgress;
    ASSERT_TRUE(inProgress.Open(folder.CPathOf("list.tx"), CFile::modeCreate | CFile::modeWrite));
    // Read before the leftovers below are written, as HiddenName could return one of those
    // instead.
    const std::string held = HiddenName(folder.Path());
    ASSERT_FALSE(held.empty());

    const char* leftovers[] = {".list.tx.tvx-Ab12Cd", ".other.tx.tvx-000000"};
    // Each name misses the pattern in one way: five characters after the marker, no leading dot, a
    // character that is neither letter nor digit, no marker at all, and nothing before the marker.
    const char* kept[] = {".list.tx.tvx-Ab12C", "list.tx.tvx-Ab12Cd", ".list.tx.tvx-Ab12C!", ".notes", ".tvx-abcdef"};
    for (const char* name : leftovers) CFileBytes::Write(folder.PathOf(name), kOld);
    for (const char* name : kept) CFileBytes::Write(folder.PathOf(name), kOld);
    std::filesystem::create_directory(folder.PathOf(".dir.tx.tvx-Ab12Cd"));            // not a regular file
    std::filesystem::create_symlink("list.tx", folder.PathOf(".lnk.tx.tvx-Ab12Cd"));  // nor is a link

    // The count is of files removed: the two leftovers, though one belongs to another target than
    // list.tx. The folder and the link below match by name but are neither removed nor counted.
    EXPECT_EQ(CFile::RemoveStaleTemporaries(folder.CPathOf("")), 2);
    for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder.PathOf(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(folder.PathOf(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(folder.PathOf(".dir.tx.tvx-Ab12Cd")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.PathOf(".lnk.tx.tvx-Ab12Cd")));
    EXPECT_TRUE(std::filesystem::exists(folder.PathOf(held)));

    // The save that was open during the cleanup must still be able to finish and replace its
    // target.
    inProgress.Write(kNew.data(), 3);
    inProgress.Close();
    EXPECT_EQ(CFileBytes::Read(folder.PathOf("list.tx")), kNew);
    EXPECT_EQ(CFile::RemoveStaleTemporaries(folder.CPathOf("no such folder")), 0);
}

TEST(FileReading, OnlyRegularFilesOpen) {
    CTempFolder folder;
    CFileBytes::Write(folder.PathOf("list.tx"), kOld);
    std::filesystem::create_directory(folder.PathOf("dir"));
    mkfifo(folder.PathOf("fifo").c_str(), 0666);  // opening it must not wait for a writer
    struct Case {
        const char* name;
        CFileException::Cause cause;
    };
    // A missing name and a path that goes through a regular file, as list.tx/x does, are told
    // apart by their causes.
    const Case cases[] = {
        {"dir", CFileException::invalidFile},
        {"fifo", CFileException::invalidFile},
        {"missing.tx", CFileException::fileNotFound},
        {"list.tx/x", CFileException::badPath},
        {"", CFileException::badPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        CFileException error;
        // The empty name is passed as an empty CString, because CPathOf would turn it into the
        // path of the folder itself.
        EXPECT_FALSE(file.Open(*c.name ? folder.CPathOf(c.name) : CString(), CFile::modeRead, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_FALSE(file.IsOpen());
    }

    CFile file;
    ASSERT_TRUE(file.Open(folder.CPathOf("list.tx"), CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 5u);
    BYTE buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 5u);  // fewer only at the end
    EXPECT_EQ(file.Read(buf, 8), 0u);
    EXPECT_THROW(file.Write(buf, 1), CFileException);
}
