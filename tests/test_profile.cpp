// The pricing profile: its 16 bytes, its fixed file in the documents folder, and where that folder is.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <bit>
#include <csignal>
#include <filesystem>
#include <limits>

#include "afx/AfxWin.h"
#include "model/CProfile.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

constexpr const char* kProfileName = "TallivexProfile.dat";
constexpr const char* kMessage = "Unable to save profile!";

// The documents folder is a fresh temp folder for every test.
class ProfileFile : public testing::Test {
protected:
    // Only builds the path. The folder itself appears once WriteProfile or a Save makes it, so a
    // test can begin with no documents folder at all.
    std::string DocumentsPath() const { return m_folder.PathOf("docs"); }
    std::string ProfilePath() const { return DocumentsPath() + "/" + kProfileName; }
    void WriteProfile(const Bytes& bytes) const {
        // Tests remove the documents folder between cases, so it is made again here before the
        // file is written.
        std::filesystem::create_directories(DocumentsPath());
        CFileBytes::Write(ProfilePath(), bytes);
    }
    static CProfile Make(double salesTax, double profitMargin) {
        CProfile p;
        p.m_dSalesTax = salesTax;
        p.m_dProfitMargin = profitMargin;
        return p;
    }
    // Comparing the raw bits is stricter than ==, which calls -0.0 and 0.0 equal and a NaN unequal
    // to itself.
    static std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

    CTempFolder m_folder;
    // Must stay declared after m_folder: members are initialised in declaration order, and this
    // one takes its path from m_folder.
    CScopedEnv m_documents{"TALLIVEX_DOCUMENTS", m_folder.PathOf("docs").c_str()};
};

}  // namespace

TEST_F(ProfileFile, SavesSixteenBytesAndLoadsThemBackBitForBit) {
    CProfile profile = Make(8.25, 20);
    profile.Save();
    // Two little-endian doubles, the sales tax first: 8.25 is 0x4020800000000000, so its bytes end
    // in 80 20 40, and 20 is 0x4034000000000000, ending in 34 40.
    EXPECT_EQ(CFileBytes::ToHex(CFileBytes::Read(ProfilePath())), "00 00 00 00 00 80 20 40 00 00 00 00 00 00 34 40");
    EXPECT_EQ(CProfile::GetProfilePath().ToUtf8(), ProfilePath());

    // Values that a conversion through text or arithmetic could alter: negative zero, infinity,
    // the smallest denormal, and two NaNs whose payload bits must survive.
    const std::pair<double, double> cases[] = {
        {-7.5, -0.0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()},
        {std::bit_cast<double>(0x7FF8DEADBEEF0001ull), std::bit_cast<double>(0xFFF0000000000001ull)},
        {1e300, -1e-300},
    };
    for (const auto& [tax, margin] : cases) {
        SCOPED_TRACE(tax);
        Make(tax, margin).Save();
        // A fresh object, so the values compared below can only have come from the file.
        CProfile back;
        back.Load();
        EXPECT_EQ(Bits(back.m_dSalesTax), Bits(tax));
        EXPECT_EQ(Bits(back.m_dProfitMargin), Bits(margin));
    }
}

TEST_F(ProfileFile, SaveCreatesTheMissingDocumentsFolder) {
    // Overrides the fixture's folder for this test; three levels, a, b and c, have to be made.
    CScopedEnv nested("TALLIVEX_DOCUMENTS", m_folder.PathOf("a/b/c").c_str());
    Make(1, 2).Save();
    EXPECT_EQ(CFileBytes::Read(m_folder.PathOf("a/b/c/") + kProfileName).size(), 16u);
}

// Only the first 16 bytes count; a file too short, missing or not a file changes nothing, silently.
TEST_F(ProfileFile, LoadTakesTheFirstSixteenBytesOrNothing) {
    const Bytes profile16 = CFileBytes::Hex("00 00 00 00 00 80 20 40 00 00 00 00 00 00 34 40");
    struct Case {
        const char* what;
        bool exists;
        Bytes bytes;
        // What the profile holds after Load. It starts as 1 and 2, so those values mean that Load
        // changed nothing.
        double tax, margin;
    };
    // The 8-byte file holds a whole sales tax, yet 1 must stay: neither field may be set until all
    // 16 bytes have been read. At 24 bytes the trailing FF bytes are ignored, and the last case
    // shows that a negative margin is taken as it is.
    const Case cases[] = {
        {"no file", false, {}, 1, 2},
        {"empty", true, {}, 1, 2},
        {"8 bytes", true, Bytes(profile16.begin(), profile16.begin() + 8), 1, 2},
        {"15 bytes", true, Bytes(profile16.begin(), profile16.begin() + 15), 1, 2},
        {"16 bytes", true, profile16, 8.25, 20},
        {"24 bytes", true, CFileBytes::Concat({profile16, Bytes(8, 0xFF)}), 8.25, 20},
        {"any margin bytes", true, CFileBytes::Concat({Bytes(profile16.begin(), profile16.begin() + 8),
                                                       CFileBytes::Double(-3)}), 8.25, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file; for "no file" the folder is missing as well.
        std::filesystem::remove_all(DocumentsPath());
        if (c.exists) WriteProfile(c.bytes);
        CProfile profile = Make(1, 2);
        testing::internal::CaptureStderr();
        profile.Load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(profile.m_dSalesTax, c.tax);
        EXPECT_EQ(profile.m_dProfitMargin, c.margin);
    }

    // The last case left a regular file at this path, and a folder cannot be made over it.
    std::filesystem::remove_all(DocumentsPath());
    std::filesystem::create_directories(ProfilePath());  // a folder in the profile's place
    CProfile profile = Make(1, 2);
    profile.Load();
    EXPECT_EQ(profile.m_dSalesTax, 1);
}

TEST_F(ProfileFile, ALongerFileIsCutToSixteenBytesByTheNextSave) {
    WriteProfile(CFileBytes::Concat({Bytes(16, 0), Bytes(8, 0xAB)}));
    CProfile profile;
    profile.Load();
    profile.m_dProfitMargin = 20;
    profile.Save();
    // Comparing the whole file shows both that the margin went from 0 to 20 and that the eight AB
    // bytes are gone.
    EXPECT_EQ(CFileBytes::Read(ProfilePath()), CFileBytes::Concat({Bytes(8, 0), CFileBytes::Double(20)}));
}

TEST_F(ProfileFile, ASaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
    // The documents folder cannot be made: its parent is a file.
    CFileBytes::Write(m_folder.PathOf("plain"), {});
    {
        // The block ends this override before the second half, whose Save has to reach the
        // fixture's folder again.
        CScopedEnv blocked("TALLIVEX_DOCUMENTS", m_folder.PathOf("plain/docs").c_str());
        testing::internal::CaptureStderr();
        Make(1, 2).Save();
        EXPECT_NE(testing::internal::GetCapturedStderr().find(kMessage), std::string::npos);
    }

    // The file opens, but its bytes cannot be written (a file size limit of 8 bytes).
    const Bytes old = CFileBytes::Concat({CFileBytes::Double(5), CFileBytes::Double(6)});
    WriteProfile(old);
    // Run in a child because the signal setting and the size limit hold for a whole process, and a
    // lowered hard limit cannot normally be raised again.
    const CChildProcess::Result result = CChildProcess::Run([] {
        // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that
        // Save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8, 8};
        // Exit code 2 tells a failed setup apart from a failed Save.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        Make(1, 2).Save();
        return 0;
    });
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_NE(result.strStderr.find(kMessage), std::string::npos) << result.strStderr;
    EXPECT_EQ(CFileBytes::Read(ProfilePath()), old);
    // The profile is the folder's only entry, so the failed save left no partial file beside it.
    EXPECT_EQ(CTempFolder::Listing(DocumentsPath()), kProfileName);
}

TEST(DocumentsFolder, ResolvedFromTheEnvironmentThenXdgThenHome) {
    CTempFolder home;
    // Keeps the user's real home folder and its settings out of the test.
    CScopedEnv homeEnv("HOME", home.Path().c_str());
    const std::string userDirs = home.PathOf(".config/user-dirs.dirs");
    std::filesystem::create_directories(home.PathOf(".config"));
    std::filesystem::create_directories(home.PathOf("cfg"));

    struct Case {
        const char* what;
        // In this and the next two fields nullptr means unset, which differs from the empty string
        // of the second case.
        const char* tallivex;
        const char* xdgDocuments;
        const char* xdgConfig;   // relative to the home folder
        const char* userDirsText;  // written to XDG_CONFIG_HOME/user-dirs.dirs, or ~/.config's
        std::string expected;    // "~" stands for the home folder
    };
    // Each case also pins a precedence or a fallback: the first sets XDG_DOCUMENTS_DIR too, and it
    // must lose. Quotes are stripped and $HOME expanded, so "$HOME/Docs" in quotes gives ~/Docs.
    const Case cases[] = {
        {"TALLIVEX_DOCUMENTS first, trailing slashes cut", "/srv/lists//", "$HOME/x", nullptr, nullptr, "/srv/lists"},
        {"an empty TALLIVEX_DOCUMENTS does not count", "", "/srv/xdg", nullptr, nullptr, "/srv/xdg"},
        {"XDG_DOCUMENTS_DIR from the environment", nullptr, "\"$HOME/Docs\"", nullptr, nullptr, "~/Docs"},
        {"user-dirs.dirs in ~/.config", nullptr, nullptr, nullptr,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "~/Dokumente"},
        {"user-dirs.dirs in XDG_CONFIG_HOME", nullptr, nullptr, "cfg", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
        {"a relative folder in user-dirs.dirs is ignored", nullptr, nullptr, nullptr, "XDG_DOCUMENTS_DIR=\"docs\"\n",
         "~/Documents"},
        {"nothing set", nullptr, nullptr, nullptr, nullptr, "~/Documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by one case could answer for a later one; removing a file that is not there
        // is no error.
        std::filesystem::remove(userDirs);
        std::filesystem::remove(home.PathOf("cfg/user-dirs.dirs"));
        const std::string config = c.xdgConfig ? home.PathOf(c.xdgConfig) : "";
        if (c.userDirsText) {
            std::string text = c.userDirsText;
            CFileBytes::Write(c.xdgConfig ? config + "/user-dirs.dirs" : userDirs, Bytes(text.begin(), text.end()));
        }
        // Scoped to the loop body, so each case starts without the variables of the one before.
        CScopedEnv tallivex("TALLIVEX_DOCUMENTS", c.tallivex);
        CScopedEnv xdgDocuments("XDG_DOCUMENTS_DIR", c.xdgDocuments);
        CScopedEnv xdgConfig("XDG_CONFIG_HOME", c.xdgConfig ? config.c_str() : nullptr);
        std::string expected = c.expected;
        // For example, "~/Docs" becomes the temp home's path followed by "/Docs".
        if (expected[0] == '~') expected = home.Path() + expected.substr(1);
        EXPECT_EQ(AfxGetDocumentsFolder().ToUtf8(), expected);
    }
}
