// The main frame's tooltip table and its two command bars: filled in a session, and emptied
// exactly once when any step of the frame's creation fails.
#include <gtest/gtest.h>

#include "afx/CCeDocList.h"
#include "frame/CMainFrame.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CTestSession.h"

namespace {

using namespace ScriptKey;

template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> Slots(const CMainFrame& frame) {
    std::vector<std::string> slots;
    for (const char16_t* text : frame.m_pszToolTips) slots.push_back(text ? CString(text).ToUtf8() : "<empty>");
    return slots;
}

std::vector<std::string> ToolTips(const CCeCommandBar& bar, int nCount) {
    std::vector<std::string> tips;
    for (int i = 0; i < nCount; ++i) tips.push_back(bar.GetToolTip(i).ToUtf8());
    return tips;
}

std::vector<std::string> Labels(const CCeCommandBar& bar) {
    std::vector<std::string> labels;
    for (int i = 0; i < bar.GetButtonCount(); ++i) labels.push_back(bar.GetButtonLabel(i).ToUtf8());
    return labels;
}

const std::vector<std::string> kLoaded = {"New", "File", "Help", "Cut", "Copy", "Paste", "<empty>", "<empty>"};

TEST(MainFrame, FillsItsTableAndGivesBothCommandBarsTheirMenusAndTooltips) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    std::vector<std::string> slots, mainTips, mainLabels, listTips, listLabels, listLabelsAgain;
    DWORD barStyle = 0;
    BOOL flag = TRUE;
    std::string docListBar, listBar;
    s.Call([&] {
        CMainFrame* pFrame = s.Frame();
        slots = Slots(*pFrame);
        mainTips = ToolTips(pFrame->m_wndCommandBar, 8);
        mainLabels = Labels(pFrame->m_wndCommandBar);
        barStyle = pFrame->m_wndCommandBar.GetBarStyle();
        flag = pFrame->m_bCommandBarFlag;
        listTips = ToolTips(*s.DocList()->GetCommandBar(), 2);
        listLabels = Labels(*s.DocList()->GetCommandBar());
        docListBar = s.FrontEnd().GetLine(23);
    });
    // The document list is shown again after a list was open: its bar gets the same again.
    s.Type(u"\r").Call([&] { listBar = s.FrontEnd().GetLine(23); });
    s.Type(u"\x1B").Call([&] { listLabelsAgain = Labels(*s.DocList()->GetCommandBar()); });
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(slots, kLoaded);
    // Seven entries for the main bar, one for each of its command buttons by position: it has
    // none, and its menus (Tools, List, Profile) are no buttons, so none shows.
    EXPECT_EQ(mainTips, std::vector<std::string>(8, ""));
    EXPECT_EQ(mainLabels, (std::vector<std::string>{"Tools", "List", "Profile"}));
    EXPECT_EQ(barStyle & (CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED | CBRS_TOP),
              CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED | CBRS_TOP);
    EXPECT_EQ(flag, FALSE);
    // One entry for the document list's bar: its New button shows it.
    EXPECT_EQ(listTips, (std::vector<std::string>{"New", ""}));
    EXPECT_EQ(listLabels, (std::vector<std::string>{"New", "Tools"}));
    EXPECT_EQ(listLabelsAgain, listLabels);
    EXPECT_EQ(docListBar.rfind(" New   Tools ", 0), 0u) << docListBar;
    EXPECT_EQ(listBar.rfind(" Tools   List   Profile ", 0), 0u) << listBar;
}

// The frame as the framework makes it, watched where its base steps run: how many tooltip
// strings are loaded when the base creation runs and when the base destruction runs.
class CWatchedFrame : public CMainFrame {
public:
    explicit CWatchedFrame(bool bFailBase) : m_bFailBase(bFailBase) {}

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CREATE) {
            m_nLoadedAtBaseCreate = Loaded();
            if (m_bFailBase) return -1;
        }
        if (message == WM_DESTROY) m_nLoadedAtBaseDestroy = Loaded();
        return CMainFrame::DefWindowProc(message, wParam, lParam);
    }
    int Loaded() const {
        int n = 0;
        for (const char16_t* text : m_pszToolTips) n += text != nullptr;
        return n;
    }

    bool m_bFailBase;
    int m_nLoadedAtBaseCreate = -1;
    int m_nLoadedAtBaseDestroy = -1;
};

// An application whose main command bar refuses one of its steps.
class CBarStepApp : public CWinApp {
public:
    explicit CBarStepApp(UINT nRefused) : m_nRefused(nRefused) {}

    BOOL PreSendMessage(CWnd* pWnd, UINT message, WPARAM, LPARAM, LRESULT* pResult) override {
        if (message != m_nRefused || !m_pFrame || pWnd != &m_pFrame->m_wndCommandBar) return FALSE;
        m_nLoadedAtStep = m_pFrame->Loaded();
        *pResult = message == WM_CREATE ? -1 : 0;
        return TRUE;
    }

    UINT m_nRefused;
    const CWatchedFrame* m_pFrame = nullptr;
    int m_nLoadedAtStep = -1;
};

struct FailCase {
    const char* name;
    bool bFailBase;
    UINT nRefused;  // the command bar's message that fails, 0 for none
    int nLoadedAtFailure;
};

class MainFrameCreation : public testing::TestWithParam<FailCase> {};

TEST_P(MainFrameCreation, FailsAsAWholeAndFreesEachLoadedStringOnce) {
    const FailCase& c = GetParam();
    CBarStepApp app(c.nRefused);
    CWatchedFrame frame(c.bFailBase);
    app.m_pFrame = &frame;
    EXPECT_FALSE(frame.LoadFrame(IDR_MAINFRAME));
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_FALSE(frame.m_wndCommandBar.IsWindow());
    EXPECT_EQ(frame.m_nLoadedAtBaseCreate, 0);
    if (!c.bFailBase) {
        EXPECT_EQ(app.m_nLoadedAtStep, c.nLoadedAtFailure);
    }
    // The strings are freed before the base destruction, and every slot is left empty.
    EXPECT_EQ(frame.m_nLoadedAtBaseDestroy, 0);
    EXPECT_EQ(Slots(frame), std::vector<std::string>(8, "<empty>"));
}

INSTANTIATE_TEST_SUITE_P(Steps, MainFrameCreation,
                         testing::Values(FailCase{"BaseCreation", true, 0, 0},
                                         FailCase{"CommandBarWindow", false, WM_CREATE, 6},
                                         FailCase{"MenuBar", false, CBM_INSERTMENUBAR, 6},
                                         FailCase{"Adornments", false, CBM_ADDADORNMENTS, 6},
                                         FailCase{"ToolTips", false, TB_SETTOOLTIPS, 6}),
                         CCaseName());

TEST(MainFrameCreation, ThatSucceedsFreesTheStringsBeforeTheBaseDestruction) {
    CBarStepApp app(0);
    CWatchedFrame frame(false);
    ASSERT_TRUE(frame.LoadFrame(IDR_MAINFRAME));
    EXPECT_EQ(Slots(frame), kLoaded);
    EXPECT_TRUE(frame.DestroyWindow());
    EXPECT_EQ(frame.m_nLoadedAtBaseDestroy, 0);
    EXPECT_EQ(Slots(frame), std::vector<std::string>(8, "<empty>"));
}

}  // namespace

namespace {

// The title bar: the list's name, with a * after it while the list has unsaved changes; a name
// too long for the bar keeps its mark.
struct TitleCase {
    const char* name;
    std::string file;
    std::vector<std::string> titles;  // at the start, after Add, after Ctrl+S, after My Profile
};

class TitleMark : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleMark, FollowsTheUnsavedChanges) {
    const TitleCase& c = GetParam();
    CTestSession s(24, 50);
    CTestSession::WriteList(s.PathOf(c.file), {CTestSession::Item(u"Tile", 3, 10, 30)});
    std::vector<std::string> titles;
    auto look = [&] {
        const std::string line = s.FrontEnd().GetLine(0);
        std::string title = line.substr(0, line.find("[ok]"));
        while (!title.empty() && title.back() == ' ') title.pop_back();
        titles.push_back(title);
    };
    s.Call(look).Type(Insert + u"Grout\t2\t5\r").Call(look).Type(Ctrl + u"s").Call(look).Type(Alt + u"p\r5\r").Call(look);
    EXPECT_EQ(s.Run({s.PathOf(c.file)}), 0);
    EXPECT_EQ(titles, c.titles);
}

const std::string kLong = "A kitchen with a very long name indeed";

INSTANTIATE_TEST_SUITE_P(Session, TitleMark,
                         testing::Values(TitleCase{"AShortName", "list.tx", {" list", " list*", " list", " list"}},
                                         TitleCase{"ANameLongerThanTheBar", kLong + ".tx",
                                                   {" " + kLong.substr(0, 43), " " + kLong.substr(0, 42) + "*",
                                                    " " + kLong.substr(0, 43), " " + kLong.substr(0, 43)}}),
                         CCaseName());

// Ctrl+Shift+S, where the terminal tells it from Ctrl+S, is Save As: the list keeps its own file.
TEST(SaveAsKey, CtrlShiftSOpensSaveAs) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    bool asked = false;
    CString path;
    s.Type(Ctrl + Shift + u"s").Call([&] { asked = s.Shows("Save As"); }).Type(u"copy\r").Call([&] { path = s.Doc()->GetPathName(); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(path, s.Folder().CPathOf("list.tx"));
    EXPECT_EQ(CTestSession::Describe(CTestSession::ReadList(s.PathOf("copy.tx"))), (std::vector<std::string>{"Tile 3 10 0 0 30"}));
}

}  // namespace
