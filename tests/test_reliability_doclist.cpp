// A save and another program's clean-up of leftovers at the same time: the save's hidden file is
// made, and before the save has locked it the clean-up (which any start, and any showing of the
// document list, runs) finds it unlocked. The save is held at that point by strace.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "afx/CFile.h"
#include "model/CTallivexDoc.h"
#include "tests/drivers/CProgramRun.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"

namespace {

std::string HiddenFileIn(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (CFile::IsTemporaryName(entry.path().filename().string())) return entry.path().filename().string();
    return {};
}

}  // namespace

TEST(SaveAndCleanUp, AHiddenFileTakenBeforeItWasLockedGivesWayToANewOneAndTheSaveSucceeds) {
    if (!CProgramRun::WhyNotTraced().empty()) GTEST_SKIP() << CProgramRun::WhyNotTraced();
    CTempFolder work, docs;
    std::vector<CLineItem> items;
    for (int i = 0; i < 50; ++i) items.push_back(CTestSession::Item(u"Tile", 2.5, i, 2.5 * i));
    CTestSession::WriteList(work.PathOf("new.tx"), items);
    CTestSession::WriteList(docs.PathOf("list.tx"), {CTestSession::Item(u"Old", 1, 1, 1)});
    const Bytes fresh = CFileBytes::Read(work.PathOf("new.tx"));

    int removed = 0;
    std::string taken;
    // The save's first lock waits a second: time for the clean-up to find its file unlocked.
    const CProgramRun::Result r =
        CProgramRun({CProgramRun::Driver(), "list", docs.PathOf("list.tx"), work.PathOf("new.tx")})
            .Documents(docs.Path())
            .Traced({"-e", "trace=flock", "-e", "inject=flock:delay_enter=1000000:when=1"})
            .Run([&] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (taken.empty() && std::chrono::steady_clock::now() < until) {
                    taken = HiddenFileIn(docs.Path());
                    if (taken.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                removed = CFile::RemoveStaleTemporaries(docs.CPathOf(""));
            });
    ASSERT_FALSE(taken.empty()) << "the save's hidden file never showed";
    EXPECT_EQ(removed, 1) << "the clean-up did not find the save's file unlocked: the test proves nothing";
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strErr.find("rename failed"), std::string::npos) << r.strErr;
    EXPECT_EQ(CFileBytes::Read(docs.PathOf("list.tx")), fresh);
    EXPECT_EQ(HiddenFileIn(docs.Path()), "");
}
