// The framework's trash: the home trash, names that collide, the note's content, the trash at the
// top of another mount (simulated: a folder that reports a device of its own), and failures that
// leave the file where it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "afx/CTrash.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace fs = std::filesystem;

namespace {

// A trash that sees the folder `mount` (and all below it) as a file system of its own.
class CMountedTrash : public CTrash {
public:
    explicit CMountedTrash(std::string mount) : m_strMount(std::move(mount)) {}

protected:
    BOOL GetDevice(const std::string& folder, dev_t& device) const override {
        if (folder == m_strMount || folder.rfind(m_strMount + "/", 0) == 0) {
            device = static_cast<dev_t>(-2);
            return TRUE;
        }
        return CTrash::GetDevice(folder, device);
    }

private:
    std::string m_strMount;
};

class TrashTest : public testing::Test {
protected:
    std::string Home() const { return m_home.Path() + "/data/Trash"; }
    // A file with some bytes in the documents folder (or a folder below it).
    std::string MakeFile(const std::string& relative, const std::string& bytes = "items") {
        const std::string path = m_docs.PathOf(relative);
        fs::create_directories(fs::path(path).parent_path());
        CFileBytes::Write(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        return path;
    }
    static std::string Read(const std::string& path) {
        const auto bytes = CFileBytes::Read(path);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string PathLine(const std::string& info) {
        const std::string text = Read(info);
        const size_t at = text.find("\nPath=");
        return at == std::string::npos ? "" : text.substr(at + 6, text.find('\n', at + 1) - at - 6);
    }

    CTempFolder m_home;
    CTempFolder m_docs;
    CScopedEnv m_data {"XDG_DATA_HOME", (m_home.Path() + "/data").c_str()};
};

}  // namespace

TEST(TrashNote, PathIsPercentEncodedAndTheDateIsLocalTime) {
    EXPECT_EQ(CTrash::PercentEncode("/home/ann/Kitchen.tx"), "/home/ann/Kitchen.tx");
    EXPECT_EQ(CTrash::PercentEncode("/a b/100%#?&=\n"), "/a%20b/100%25%23%3F%26%3D%0A");
    EXPECT_EQ(CTrash::PercentEncode("/K\xC3\xBC" "che.tx"), "/K%C3%BCche.tx");
    EXPECT_EQ(CTrash::PercentEncode("/x\xFF"), "/x%FF");

    {
        const CScopedEnv tz("TZ", "UTC-2");  // two hours east of UTC
        tzset();
        EXPECT_EQ(CTrash::TrashInfo("/d/My list.tx", 1'700'000'000),
                  "[Trash Info]\nPath=/d/My%20list.tx\nDeletionDate=2023-11-15T00:13:20\n");
    }
    tzset();
}

TEST(TrashNote, TheHomeTrashFollowsXdgDataHomeElseHome) {
    const struct {
        const char* data;
        const char* home;
        const char* trash;
    } cases[] = {{"/x/data", "/h", "/x/data/Trash"}, {nullptr, "/h", "/h/.local/share/Trash"},
                 {"relative/data", "/h", "/h/.local/share/Trash"}, {"", "/h", "/h/.local/share/Trash"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data ? c.data : "(unset)");
        const CScopedEnv data("XDG_DATA_HOME", c.data), home("HOME", c.home);
        EXPECT_EQ(CTrash::GetHomeTrash(), c.trash);
    }
}

// The file goes into files/ with its bytes, its note into info/, made with the trash's folders.
TEST_F(TrashTest, AFileGoesToTheHomeTrashWithItsNote) {
    const std::string file = MakeFile("sub/My Kitchen.tx", "the list's bytes");
    const std::time_t before = std::time(nullptr);
    CTrash trash;
    CFileException error;
    ASSERT_TRUE(trash.MoveToTrash(CString::FromPathBytes(file), &error)) << error.GetErrorMessage().ToUtf8();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Read(Home() + "/files/My Kitchen.tx"), "the list's bytes");
    const std::string note = Read(Home() + "/info/My Kitchen.tx.trashinfo");
    char real[PATH_MAX] = {};
    ASSERT_NE(realpath(m_docs.Path().c_str(), real), nullptr);
    EXPECT_EQ(PathLine(Home() + "/info/My Kitchen.tx.trashinfo"), CTrash::PercentEncode(std::string(real) + "/sub/My Kitchen.tx"));
    EXPECT_EQ(note.rfind("[Trash Info]\n", 0), 0u) << note;
    // The date is this moment's, in local time, to the second.
    std::tm when {};
    const size_t at = note.find("DeletionDate=");
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(strptime(note.c_str() + at + 13, "%Y-%m-%dT%H:%M:%S", &when), nullptr) << note;
    when.tm_isdst = -1;
    EXPECT_LE(std::abs(std::difftime(mktime(&when), before)), 5.0) << note;
    for (const char* folder : {"", "/files", "/info"}) {
        struct stat st {};
        ASSERT_EQ(stat((Home() + folder).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

// A name already in the trash (its note, or a file without one) makes the next name: NAME.2.EXT ...
TEST_F(TrashTest, ANameTakenInTheTrashGivesTheNextFreeName) {
    fs::create_directories(Home() + "/files");
    fs::create_directories(Home() + "/info");
    CFileBytes::Write(Home() + "/files/Kitchen.2.tx", {});  // a file whose note is gone
    const struct {
        const char* name;
        const char* trashed;
    } cases[] = {{"a/Kitchen.tx", "Kitchen.tx"}, {"b/Kitchen.tx", "Kitchen.3.tx"}, {"c/Kitchen.tx", "Kitchen.4.tx"},
                 {"a/notes", "notes"},           {"b/notes", "notes.2"},          {"a/.hidden", ".hidden"},
                 {"b/.hidden", ".hidden.2"}};
    CTrash trash;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = MakeFile(c.name, c.name);
        ASSERT_TRUE(trash.MoveToTrash(CString::FromPathBytes(file)));
        EXPECT_EQ(Read(Home() + "/files/" + c.trashed), c.name);
        EXPECT_NE(PathLine(Home() + "/info/" + c.trashed + ".trashinfo").find(c.name), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(Home() + "/info/Kitchen.2.tx.trashinfo"));
}

// A link goes to the trash itself; what it points to stays.
TEST_F(TrashTest, ALinkIsTrashedItselfNotItsTarget) {
    const std::string target = MakeFile("target.tx", "kept");
    fs::create_symlink(target, m_docs.PathOf("link.tx"));
    CTrash trash;
    ASSERT_TRUE(trash.MoveToTrash(m_docs.CPathOf("link.tx")));
    EXPECT_TRUE(fs::is_symlink(Home() + "/files/link.tx"));
    EXPECT_EQ(Read(target), "kept");
}

// On another file system: its top's shared .Trash/UID when that is a sticky folder and no link, else
// its .Trash-UID; the note's path is relative to the top.
TEST_F(TrashTest, AFileOnAnotherMountGoesToTheTrashAtTheTopOfThatMount) {
    const std::string uid = std::to_string(geteuid());
    const struct {
        const char* what;
        int nShared;  // 0: none; else the mode of a shared .Trash folder; -1: .Trash a link to a sticky folder
        const char* trash;
    } cases[] = {{"no shared trash", 0, ".Trash-UID"},
                 {"a sticky shared trash", 01777, ".Trash/UID"},
                 {"a shared trash that is not sticky", 0777, ".Trash-UID"},
                 {"a shared trash that is a link", -1, ".Trash-UID"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CTempFolder mount;
        if (c.nShared > 0) {
            fs::create_directory(mount.PathOf(".Trash"));
            chmod(mount.PathOf(".Trash").c_str(), static_cast<mode_t>(c.nShared));
        } else if (c.nShared < 0) {
            fs::create_directory(mount.PathOf("sticky"));
            chmod(mount.PathOf("sticky").c_str(), 01777);
            fs::create_directory_symlink(mount.PathOf("sticky"), mount.PathOf(".Trash"));
        }
        fs::create_directories(mount.PathOf("jobs/2027"));
        CFileBytes::Write(mount.PathOf("jobs/2027/Kitchen.tx"), {1, 2, 3});
        char real[PATH_MAX] = {};
        ASSERT_NE(realpath(mount.Path().c_str(), real), nullptr);
        CMountedTrash trash(real);
        CFileException error;
        ASSERT_TRUE(trash.MoveToTrash(mount.CPathOf("jobs/2027/Kitchen.tx"), &error)) << error.GetErrorMessage().ToUtf8();
        std::string where = c.trash;
        where.replace(where.find("UID"), 3, uid);
        EXPECT_EQ(CFileBytes::Read(mount.PathOf(where + "/files/Kitchen.tx")), (std::vector<unsigned char> {1, 2, 3}));
        EXPECT_EQ(PathLine(mount.PathOf(where + "/info/Kitchen.tx.trashinfo")), "jobs/2027/Kitchen.tx");
        EXPECT_FALSE(fs::exists(Home())) << "the home trash is not used for another file system";
        EXPECT_FALSE(fs::exists(mount.PathOf("sticky/" + uid)));
    }
}

// When no trash takes the file, it stays where it was with its bytes, and no note is left behind.
TEST_F(TrashTest, WhenNoTrashTakesTheFileItStaysWhereItWas) {
    const std::string uid = std::to_string(geteuid());
    const struct {
        const char* what;
        bool bMounted;
        std::function<void(const std::string& top)> arrange;
        int err;
    } cases[] = {
        {"the home trash's files is a file", false,
         [this](const std::string&) {
             fs::create_directories(Home());
             CFileBytes::Write(Home() + "/files", {});
         },
         ENOTDIR},
        {"the home trash is a link", false,
         [this](const std::string&) {
             fs::create_directories(m_home.PathOf("elsewhere"));
             fs::create_directories(m_home.PathOf("data"));
             fs::create_directory_symlink(m_home.PathOf("elsewhere"), Home());
         },
         ENOTDIR},
        {"the mount's own trash is a file", true,
         [uid](const std::string& top) { CFileBytes::Write(top + "/.Trash-" + uid, {}); }, ENOTDIR},
        {"the mount's own trash is a link", true,
         [uid](const std::string& top) {
             fs::create_directory(top + "/elsewhere");
             fs::create_directory_symlink(top + "/elsewhere", top + "/.Trash-" + uid);
         },
         ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_home.PathOf("data"));
        fs::remove_all(m_home.PathOf("elsewhere"));
        const CTempFolder mount;
        char real[PATH_MAX] = {};
        ASSERT_NE(realpath(mount.Path().c_str(), real), nullptr);
        const std::string file = c.bMounted ? mount.PathOf("Kitchen.tx") : MakeFile("Kitchen.tx");
        CFileBytes::Write(file, {7, 7});
        c.arrange(real);
        CMountedTrash trash(c.bMounted ? real : "/nowhere");
        CFileException error;
        EXPECT_FALSE(trash.MoveToTrash(CString::FromPathBytes(file), &error));
        EXPECT_EQ(error.m_lOsError, c.err) << error.GetErrorMessage().ToUtf8();
        EXPECT_NE(error.GetErrorMessage().ToUtf8().find("Kitchen.tx"), std::string::npos);
        EXPECT_EQ(CFileBytes::Read(file), (std::vector<unsigned char> {7, 7}));
        for (const std::string& info : {Home() + "/info", std::string(real) + "/.Trash-" + uid + "/info"})
            EXPECT_TRUE(!fs::is_directory(info) || fs::is_empty(info)) << info;
    }
}

TEST_F(TrashTest, AFileThatIsGoneOrAFolderIsNotTrashed) {
    CTrash trash;
    CFileException error;
    EXPECT_FALSE(trash.MoveToTrash(m_docs.CPathOf("missing.tx"), &error));
    EXPECT_EQ(error.m_lOsError, ENOENT);
    fs::create_directory(m_docs.PathOf("folder.tx"));
    EXPECT_FALSE(trash.MoveToTrash(m_docs.CPathOf("folder.tx"), &error));
    EXPECT_EQ(error.m_lOsError, EISDIR);
    EXPECT_TRUE(fs::is_directory(m_docs.PathOf("folder.tx")));
    EXPECT_FALSE(trash.MoveToTrash(CString(), &error));
}
