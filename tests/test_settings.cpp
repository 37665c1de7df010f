// The application's settings (GetProfileInt and its family) in their file under $XDG_CONFIG_HOME:
// what a write leaves in the file, and that a missing, broken, huge or unreadable file gives the
// defaults and never stops a start.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "afx/AfxWin.h"
#include "afx/CSettingsStore.h"
#include "afx/CWinApp.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

constexpr const char16_t* kKey = u"Local AppWizard-Generated Applications";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An application whose settings live in a folder of the test's own.
class Settings : public testing::Test {
protected:
    Settings() : m_env("XDG_CONFIG_HOME", m_config.Path().c_str()), m_app(u"Tallivex") { m_app.SetRegistryKey(kKey); }

    std::string File() const { return m_config.PathOf("Local AppWizard-Generated Applications/Tallivex.conf"); }

    CTempFolder m_config;
    CScopedEnv m_env;
    CWinApp m_app;
};

TEST_F(Settings, LiveInAFileNamedByTheKeyAndTheApplication) {
    EXPECT_EQ(m_app.GetSettingsPath().ToPathBytes(), File());
    CWinApp other(u"a/b");
    other.SetRegistryKey(u"..");
    EXPECT_EQ(other.GetSettingsPath().ToPathBytes(), m_config.PathOf("_../a_b.conf"));
}

TEST(SettingsWithoutAFolder, AreTheDefaultsAndAreNotWritten) {
    const CTempFolder cwd;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(cwd.Path());
    {
        const CScopedEnv config("XDG_CONFIG_HOME", "relative"), home("HOME", nullptr);
        CWinApp app(u"Tallivex");
        app.SetRegistryKey(kKey);
        EXPECT_TRUE(app.GetSettingsPath().IsEmpty());
        EXPECT_FALSE(app.WriteProfileInt(u"Settings", u"Count", 1));
        EXPECT_EQ(app.GetProfileInt(u"Settings", u"Count", 4), 4u);
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(cwd.Listing(), "");
}

TEST_F(Settings, WrittenAreReadBackAndTheFileSaysThem) {
    EXPECT_TRUE(m_app.WriteProfileInt(u"Settings", u"Count", -42));
    EXPECT_TRUE(m_app.WriteProfileString(u"Settings", u"Window", u"10 20 640 480 0"));
    EXPECT_TRUE(m_app.WriteProfileString(u"Other", u"Name", u"two\nlines \\ and ü"));
    EXPECT_EQ(ReadText(File()), "[Settings]\nCount=-42\nWindow=10 20 640 480 0\n\n[Other]\nName=two\\nlines \\\\ and ü\n");
    // Another run reads them from the file.
    CWinApp next(u"Tallivex");
    next.SetRegistryKey(kKey);
    EXPECT_EQ(static_cast<int>(next.GetProfileInt(u"Settings", u"Count", 7)), -42);
    EXPECT_EQ(next.GetProfileString(u"Other", u"Name"), CString(u"two\nlines \\ and ü"));
    EXPECT_EQ(next.GetProfileString(u"Other", u"Missing", u"fallback"), CString(u"fallback"));
    // A null value removes the entry, a null entry the section.
    EXPECT_TRUE(next.WriteProfileString(u"Settings", u"Count", nullptr));
    EXPECT_TRUE(next.WriteProfileString(u"Other", nullptr, nullptr));
    EXPECT_EQ(ReadText(File()), "[Settings]\nWindow=10 20 640 480 0\n");
    EXPECT_EQ(next.GetProfileInt(u"Settings", u"Count", 7), 7u);
}

TEST_F(Settings, AWriteKeepsWhatAnotherRunWroteSince) {
    CWinApp other(u"Tallivex");
    other.SetRegistryKey(kKey);
    EXPECT_EQ(m_app.GetProfileInt(u"Settings", u"Mine", 0), 0u);  // read, before the other run writes
    EXPECT_TRUE(other.WriteProfileInt(u"Settings", u"Theirs", 1));
    EXPECT_TRUE(m_app.WriteProfileInt(u"Settings", u"Mine", 2));
    EXPECT_EQ(ReadText(File()), "[Settings]\nTheirs=1\nMine=2\n");
}

TEST_F(Settings, NamesThatCannotBeKeptAreRefusedAndTheFileStays) {
    EXPECT_TRUE(m_app.WriteProfileInt(u"Settings", u"Kept", 1));
    const std::string before = ReadText(File());
    for (const auto& [section, entry] : {std::pair<const char16_t*, const char16_t*>{u"Settings", u"a=b"},
                                         {u"Settings", u"two\nlines"},
                                         {u"Settings", u""},
                                         {u"Sec]tion", u"entry"},
                                         {u"", u"entry"},
                                         {u"Settings", u"[entry"}}) {
        EXPECT_FALSE(m_app.WriteProfileInt(section, entry, 5)) << CString(section).ToUtf8() << "/" << CString(entry).ToUtf8();
    }
    // A value that would make a file too large to read back is not written.
    EXPECT_FALSE(m_app.WriteProfileString(u"Settings", u"Huge", CString(std::u16string(AFX_SETTING_FILE_MAX, u'x')).GetString()));
    EXPECT_EQ(ReadText(File()), before);
}

TEST_F(Settings, AFolderThatCannotBeMadeIsAFailedWriteNotACrash) {
    WriteText(m_config.PathOf("Local AppWizard-Generated Applications"), "a file where the folder would go");
    EXPECT_FALSE(m_app.WriteProfileInt(u"Settings", u"Count", 1));
    EXPECT_EQ(m_app.GetProfileInt(u"Settings", u"Count", 3), 3u);
}

// Whatever stands where the file would be, the settings are the defaults, and a write makes a
// sound file again, keeping the entries that could be read.
struct BrokenCase {
    const char* name;
    std::string text;  // the file's bytes; empty: see `kind`
    enum Kind { bytes, missing, huge, folder, fifo, danglingLink, unreadable } kind = bytes;
    std::string afterWrite = "[Settings]\nCount=1\n";
};

class BrokenSettings : public Settings, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSettings, GiveTheDefaults) {
    const BrokenCase& c = GetParam();
    const std::string file = File();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    switch (c.kind) {
    case BrokenCase::bytes: WriteText(file, c.text); break;
    case BrokenCase::missing: break;
    case BrokenCase::huge: WriteText(file, "[Settings]\nWindow=1 2 3 4 0\n" + std::string(AFX_SETTING_FILE_MAX, '#')); break;
    case BrokenCase::folder: std::filesystem::create_directory(file); break;
    case BrokenCase::fifo: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); break;
    case BrokenCase::danglingLink: std::filesystem::create_symlink(m_config.PathOf("nowhere"), file); break;
    case BrokenCase::unreadable:
        WriteText(file, "[Settings]\nWindow=1 2 3 4 0\n");
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        if (access(file.c_str(), R_OK) == 0) GTEST_SKIP() << "this user reads every file";
        break;
    }
    EXPECT_EQ(m_app.GetProfileString(u"Settings", u"Window", u"none"), CString(u"none"));
    EXPECT_EQ(m_app.GetProfileInt(u"Settings", u"Count", 9), 9u);
    if (c.kind == BrokenCase::folder || c.kind == BrokenCase::fifo) return;
    EXPECT_TRUE(m_app.WriteProfileInt(u"Settings", u"Count", 1));
    EXPECT_EQ(ReadText(file), c.afterWrite);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BrokenSettings,
    testing::Values(BrokenCase{"Missing", "", BrokenCase::missing},
                    BrokenCase{"Empty", ""},
                    BrokenCase{"Garbage", std::string("\x00\xff\x01garbage\n=\n[\n]\n", 17)},
                    BrokenCase{"EntriesBeforeAnySection", "Window=1 2 3 4 0\n"},
                    BrokenCase{"AnUnendedSection", "[Settings\nWindow=1 2 3 4 0\n"},
                    BrokenCase{"ALineWithoutAValue", "[Settings]\nWindow\nCount\n"},
                    BrokenCase{"ANumberThatIsNot", "[Settings]\nCount=12abc\nKept=yes\n", BrokenCase::bytes,
                               "[Settings]\nCount=1\nKept=yes\n"},
                    BrokenCase{"ANumberTooLarge", "[Settings]\nCount=99999999999999999999\n"},
                    BrokenCase{"Huge", "", BrokenCase::huge},
                    BrokenCase{"AFolder", "", BrokenCase::folder},
                    BrokenCase{"AFifo", "", BrokenCase::fifo},
                    BrokenCase{"ADanglingLink", "", BrokenCase::danglingLink},
                    BrokenCase{"Unreadable", "", BrokenCase::unreadable}),
    CCaseName());

TEST(SettingsText, ParsesWhatItFormatsAndSkipsComments) {
    const CSettingsStore::Sections sections =
        CSettingsStore::Parse("# a comment\r\n[A]\r\nx=1\r\n; another\n[B]\ny=a\\\\b\\nc\n[A]\nx=2\nz=\n");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].strName, "A");
    EXPECT_EQ(sections[0].entries, (std::vector<std::pair<std::string, std::string>>{{"x", "2"}, {"z", ""}}));
    EXPECT_EQ(sections[1].entries, (std::vector<std::pair<std::string, std::string>>{{"y", "a\\b\nc"}}));
    EXPECT_EQ(CSettingsStore::Parse(CSettingsStore::Format(sections))[1].entries, sections[1].entries);
}

}  // namespace
