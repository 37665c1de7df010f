// Another small program on the framework: it hands in a module of its own, and every service of the
// framework knows it by that module's names and texts, none of this program's.
#include <gtest/gtest.h>

#include <filesystem>

#include "afx/AfxModule.h"
#include "afx/AfxRes.h"
#include "afx/AfxWin.h"
#include "afx/CFile.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CTerminalWindowSystem.h"
#include "afx/CWinApp.h"
#include "res/Resources.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// Holds a single text on purpose: looking up AFX_IDS_DOCLIST_KEPT then finds nothing in the module
// and shows the fallback.
constexpr AFX_STRING_ENTRY kNotesStrings[] = {{AFX_IDS_DOCLIST_EMPTY, u"No notes yet."}};

// Each value differs from this program's own and from the framework's defaults, so a service that
// took its name from elsewhere gives a visibly wrong result.
AFX_MODULE NotesModule() {
    AFX_MODULE module;
    module.lpszAppName = u"Notes";
    module.lpszDocumentsVariable = "NOTES_DOCUMENTS";
    module.lpszStateFolder = "notes";
    module.lpszRecoveryNote = ".notes-recovered";
    module.lpszHiddenFileTag = ".nts-";
    module.resources.strings = kNotesStrings;
    return module;
}

// Each test hands in the module it needs; this program's own is back for the next test.
class OtherProgram : public testing::Test {
protected:
    // The module is state shared by the whole process. The destructor runs even when an ASSERT has
    // left the test early, so the next test does not inherit it.
    ~OtherProgram() override { AfxSetModule(TallivexModule()); }

    // Has to stay the first member: the variables below take their paths from it when they are
    // built, and they are destroyed before it.
    CTempFolder m_folder;
    CScopedEnv m_tallivex{"TALLIVEX_DOCUMENTS", m_folder.PathOf("tallivex-docs").c_str()};
    CScopedEnv m_notes{"NOTES_DOCUMENTS", m_folder.PathOf("notes-docs").c_str()};
    CScopedEnv m_state{"XDG_STATE_HOME", m_folder.PathOf("state").c_str()};
};

}  // namespace

TEST_F(OtherProgram, FoldersHiddenFilesAndTheRecoveryNoteTakeItsNames) {
    AfxSetModule(NotesModule());
    EXPECT_EQ(AfxGetDocumentsFolder().ToPathBytes(), m_folder.PathOf("notes-docs"));
    EXPECT_EQ(AfxGetStateFolder().ToPathBytes(), m_folder.PathOf("state/notes"));
    // A temporary name here is a dot, the file's name, the module's tag and six more characters.
    // With the Notes tag set, the same pattern with .tvx- no longer counts.
    EXPECT_TRUE(CFile::IsTemporaryName(".a.txt.nts-Ab12Cd"));
    EXPECT_FALSE(CFile::IsTemporaryName(".a.tx.tvx-Ab12Cd"));

    // The recovery note is written inside the documents folder, so that folder has to exist first.
    ASSERT_TRUE(AfxCreateFolder(AfxGetDocumentsFolder()));
    ASSERT_TRUE(AfxAddRecoveryNote(CString(u"/kept/a.txt")));
    EXPECT_TRUE(std::filesystem::exists(m_folder.PathOf("notes-docs/.notes-recovered")));
    const std::vector<CString> notes = AfxTakeRecoveryNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].ToUtf8(), "/kept/a.txt");
}

TEST_F(OtherProgram, ItsNameAndTextsShowAndTheFrameworksOwnStandInForTheRest) {
    AfxSetModule(NotesModule());
    EXPECT_EQ(CString(AfxFindString(AFX_IDS_DOCLIST_EMPTY, u"generic")).ToUtf8(), "No notes yet.");
    // The module has no text for this id, so the caller's own fallback comes back.
    EXPECT_EQ(CString(AfxFindString(AFX_IDS_DOCLIST_KEPT, u"generic")).ToUtf8(), "generic");

    CWinApp app;
    EXPECT_EQ(app.GetAppName().ToUtf8(), "Notes");
    // A name given to the constructor wins over the module's.
    EXPECT_EQ(CWinApp(u"Given").GetAppName().ToUtf8(), "Given");
    CHeadlessFrontEnd small(10, 40);
    CTerminalWindowSystem system(small);
    app.SetWindowSystem(&system);
    app.UpdateScreen();
    // The module's name must also reach the texts that the framework draws itself, here the notice
    // for a screen that is too small.
    EXPECT_NE(small.GetText().find("Notes needs a larger terminal."), std::string::npos) << small.GetText();
    // app was declared first and so outlives system; it has to let go of the pointer before system
    // is destroyed.
    app.SetWindowSystem(nullptr);
}

TEST_F(OtherProgram, WithoutNamesOfItsOwnTheFrameworksGenericOnesStand) {
    // Two ways to have no names: a module left at its defaults, and one whose names were taken
    // out, mostly with null pointers. Both must end up with the same generic names.
    const AFX_MODULE generic;
    AFX_MODULE partial;
    partial.lpszAppName = nullptr;
    partial.lpszStateFolder = "";
    partial.lpszRecoveryNote = nullptr;
    partial.lpszHiddenFileTag = nullptr;
    for (const AFX_MODULE& module : {generic, partial}) {
        // The null application name tells the two modules apart in a failure message.
        SCOPED_TRACE(module.lpszAppName ? "the framework's module" : "a module that leaves its names out");
        AfxSetModule(module);
        // No variable names the documents folder: neither this program's nor another's counts.
        EXPECT_NE(AfxGetDocumentsFolder().ToPathBytes(), m_folder.PathOf("tallivex-docs"));
        // The state folder still follows XDG_STATE_HOME; only its last part falls back to the
        // generic name.
        EXPECT_EQ(AfxGetStateFolder().ToPathBytes(), m_folder.PathOf("state/afx-program"));
        EXPECT_TRUE(CFile::IsTemporaryName(".a.txt.afx-Ab12Cd"));
        EXPECT_FALSE(CFile::IsTemporaryName(".a.tx.tvx-Ab12Cd"));
        EXPECT_EQ(CWinApp().GetAppName().ToUtf8(), "This program");
        EXPECT_TRUE(AfxGetResources().strings.empty());
    }
}
