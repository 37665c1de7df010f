// Every dialog and message box as it stands on the screen, at the usual terminal size and at the
// smallest the program works on: it fits the screen, no two controls overlap, and every label and
// button shows its whole text. A list's chosen row as the terminal shrinks.
#include <gtest/gtest.h>

#include "afx/CTerminalWindowSystem.h"
#include "afx/AfxText.h"
#include "afx/CButton.h"
#include "afx/CCeDocList.h"
#include "afx/CDialog.h"
#include "afx/CStatic.h"
#include "afx/CWinApp.h"
#include "tests/support/CCaseName.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using namespace ScriptKey;

// One box at one terminal size. The name becomes part of the test's name, so it must be unique in
// the suite and hold only letters, digits and underscores.
struct LayoutCase {
    std::string name;
    std::u16string keys;  // played on the opened list.tx, or on the start with a long missing name
    std::string marker;   // a text that shows the box is the one meant
    bool bLongMissingName = false;
    int nRows = 24;
    int nCols = 80;
};

// gtest finds this by the argument's namespace and prints the name where it would otherwise dump
// the struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

std::string Text(const CWnd& wnd) { return wnd.GetWindowText().ToUtf8(); }

std::string Describe(const CRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Right and bottom are exclusive, so neighbours that share an edge do not overlap: columns 2 to 10
// and 10 to 15 pass, 2 to 11 and 10 to 15 do not.
bool Overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Equal edges fail, so a control that touches a group box's frame counts as an overlap, not as
// framed.
bool StrictlyInside(const CRect& inner, const CRect& outer) {
    return inner.left > outer.left && inner.right < outer.right && inner.top > outer.top && inner.bottom < outer.bottom;
}

// The lines of text a control must show whole, and the columns it has for them.
std::vector<std::u16string> WholeTexts(const CWnd& control, int& nRoom) {
    const CRect& r = control.GetWindowRect();
    const std::u16string text = control.GetWindowText().Str();
    if (const auto* pButton = dynamic_cast<const CButton*>(&control)) {
        // A group box 20 columns wide has 14 for its caption; a button 10 wide has 6 for its
        // label.
        nRoom = pButton->IsGroupBox() ? r.Width() - 6 : r.Width() - 4;  // the frame and spaces, or the brackets
        return {text};
    }
    if (dynamic_cast<const CStatic*>(&control)) {
        // The kind of static stands in the low bits of the style, so they are compared alone,
        // without flags such as WS_BORDER. An icon has no text to check.
        if ((control.GetStyle() & 0x0F) == SS_ICON) return {};
        if (control.GetStyle() & WS_BORDER) {
            // The border takes a column at each side and a row at top and bottom. A block 5 rows
            // high holds 3 lines; a fourth adds the marker line, which CheckLayout then fails to
            // find on the screen and names in its message.
            nRoom = r.Width() - 2;
            std::vector<std::u16string> lines = CStatic::WrapText(text, nRoom);
            if (static_cast<int>(lines.size()) > r.Height() - 2) lines.push_back(u"<more lines than the block has rows>");
            return lines;
        }
        nRoom = r.Width();
        return {text};
    }
    // Any other control has no text that must be whole. nRoom stays as the caller set it, unused
    // because there are no lines.
    return {};
}

// Must run while the box is open, since it compares the controls' rectangles with what the screen
// shows. Its checks do not stop at a failure, so one run reports every fault of the box.
void CheckLayout(const CTestSession& s, const CDialog& box, int nRows, int nCols) {
    const CRect& b = box.GetWindowRect();
    SCOPED_TRACE("box \"" + Text(box) + "\" at " + Describe(b) + "\n" + s.Screen());
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.top, 0);
    // Equality is allowed here because right and bottom lie one past the last cell.
    EXPECT_LE(b.right, nCols);
    EXPECT_LE(b.bottom, nRows);
    EXPECT_LE(AfxTextWidth(box.GetWindowText()), b.Width() - 8) << "the title is cut";
    // The box's own frame takes one cell on each side, so controls may reach it but not cover it.
    const CRect inside(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1);
    const std::vector<CWnd*>& controls = box.GetChildren();
    for (size_t i = 0; i < controls.size(); ++i) {
        const CWnd& c = *controls[i];
        const CRect& r = c.GetWindowRect();
        EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.top >= inside.top && r.bottom <= inside.bottom)
            << "\"" << Text(c) << "\" at " << Describe(r) << " leaves the box";
        // Comparing with earlier controls only takes each pair once. Either of the two may then be
        // the group box, which is why the exemption below is tried both ways round.
        for (size_t j = 0; j < i; ++j) {
            const CWnd& d = *controls[j];
            const CRect& q = d.GetWindowRect();
            if (!Overlap(r, q)) continue;
            // A group box frames the controls inside it.
            const auto* pGroup = dynamic_cast<const CButton*>(&c);
            const auto* pOther = dynamic_cast<const CButton*>(&d);
            if ((pGroup && pGroup->IsGroupBox() && StrictlyInside(q, r)) ||
                (pOther && pOther->IsGroupBox() && StrictlyInside(r, q)))
                continue;
            ADD_FAILURE() << "\"" << Text(c) << "\" at " << Describe(r) << " overlaps \"" << Text(d) << "\" at "
                          << Describe(q);
        }
        int room = 0;
        const std::vector<std::u16string> lines = WholeTexts(c, room);
        for (const std::u16string& line : lines) {
            EXPECT_LE(AfxTextWidth(line), room) << "\"" << CString(line).ToUtf8() << "\" is cut";
            // And on the screen, whole, in the rows of the control.
            bool seen = false;
            // Width alone would miss text that is painted over or never drawn, so the line is
            // looked for in the rows as displayed.
            for (int row = r.top; row < r.bottom; ++row) seen = seen || s.FrontEnd().GetLine(row).find(CString(line).ToUtf8()) != std::string::npos;
            EXPECT_TRUE(seen) << "\"" << CString(line).ToUtf8() << "\" is not on the screen";
        }
    }
}

class DialogLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(DialogLayout, FitsTheScreenWithNoOverlapAndEveryTextWhole) {
    const LayoutCase& c = GetParam();
    CTestSession s(c.nRows, c.nCols);
    CTestSession::WriteList(s.PathOf("list.tx"), {CTestSession::Item(u"Tile", 3, 10, 30)});
    // The folder is not created here, so opening fails. The name adds 124 characters to the
    // session's path, more than one row of 80 columns, which makes the message wrap.
    const std::string missing = s.PathOf(std::string(70, 'x') + "/" + std::string(50, 'y') + ".tx");
    // The ASSERT in the callback leaves only the callback, so checked tells whether the layout
    // check was reached and completed.
    bool shown = false, checked = false;
    s.Type(c.keys).Call([&] {
        shown = s.Shows(c.marker);
        const CDialog* pBox = CTestSession::ActiveDialog();
        ASSERT_NE(pBox, nullptr);
        CheckLayout(s, *pBox, c.nRows, c.nCols);
        checked = true;
    });
    EXPECT_EQ(s.Run({c.bLongMissingName ? missing : s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(shown) << c.marker;
    EXPECT_TRUE(checked);
}

std::vector<LayoutCase> Cases() {
    const std::vector<LayoutCase> boxes = {
        {"ListMaint", Insert, "Square Calc"},
        {"MyProfile", Alt + u"p\r", "Profit Margin %:"},
        {"About", F10 + Up + u"\r", "Tallivex Version 1.2"},
        {"SaveAs", F10 + u"\r", "Folders and files"},
        {"NumberMessage", Insert + u"\tabc\r", "Price: please enter a number, such as"},
        {"DeleteQuestion", Down + Delete, "Are you sure you want to delete this record?"},
        {"CloseQuestion", Insert + u"\r\x1B", "Would you like to save your data now?"},
        {"SaveFailedMessage", F10 + u"\r/no-such-folder/copy\r", "Unable to save Tallivex file!"},
        {"ReplaceQuestion", F10 + u"\r\r", "Do you want to replace it?"},
        {"LongMessage", u"", "Unable to open", true},
        // A question longer than the box's lines keeps its last words, the question itself.
        {"HugeAreaQuestion", Insert + u"Tile\t1\t2\t1e150\t1e150\r", "the quantity?"},
    };
    std::vector<LayoutCase> cases;
    for (const auto& [rows, cols] : {std::pair{24, 80}, std::pair{CTerminalWindowSystem::kMinRows, CTerminalWindowSystem::kMinCols}}) {
        for (LayoutCase c : boxes) {
            c.name += "At" + std::to_string(cols) + "x" + std::to_string(rows);
            c.nRows = rows;
            c.nCols = cols;
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Session, DialogLayout, testing::ValuesIn(Cases()), CCaseName());

// The terminal shrinks to the smallest size, then below it, then grows again while a dialog is open.
TEST(DialogLayout, FollowsTheTerminalWhenItsSizeChanges) {
    CTestSession s;
    CTestSession::WriteList(s.PathOf("list.tx"), {});
    std::vector<CRect> rects;
    bool notice = false;
    auto look = [&](int nRows, int nCols) {
        return [&s, &rects, nRows, nCols] {
            const CDialog* pBox = CTestSession::ActiveDialog();
            ASSERT_NE(pBox, nullptr);
            CheckLayout(s, *pBox, nRows, nCols);
            rects.push_back(pBox->GetWindowRect());
        };
    };
    s.Type(Insert + u"Gr").Resize(18, 50).Call(look(18, 50));
    s.Resize(16, 40).Call([&] { notice = s.Shows("Tallivex needs a larger terminal.") && s.Shows("50 columns by 18 rows."); });
    // What is typed while the notice stands goes nowhere.
    s.Type(u"zz").Resize(24, 80).Call(look(24, 80));
    std::vector<std::string> items;
    s.Type(u"out\t2\t3\r").Call([&] { items = s.Items(); });
    EXPECT_EQ(s.Run({s.PathOf("list.tx")}), 0);
    EXPECT_TRUE(notice);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].left, (50 - rects[0].Width()) / 2);
    EXPECT_EQ(rects[1].left, (80 - rects[1].Width()) / 2);
    EXPECT_EQ(rects[1].top, (24 - rects[1].Height()) / 2);
    EXPECT_EQ(items, std::vector<std::string>{"Grout 2 3 0 0 6"});
}

// The terminal shrinks under row 15 of a list: the row stays on the screen, on the list screen and
// on the document list alike.
TEST(ListLayout, TheChosenRowStaysInViewWhenTheTerminalShrinks) {
    struct Case {
        const char* name;
        bool bOpen;  // the list screen of one list, else the document list of many
        int nDowns;  // to row 15: the list screen's keyboard place starts before its first row
    };
    const Case cases[] = {{"the list screen", true, 16}, {"the document list", false, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestSession s;
        std::vector<CLineItem> items;
        for (int i = 0; i < 30; ++i) {
            const std::u16string name = u"row" + std::u16string(1, static_cast<char16_t>(u'a' + i / 10)) +
                                        static_cast<char16_t>(u'0' + i % 10);
            items.push_back(CTestSession::Item(name.c_str(), 1, 1, 1));
            if (!c.bOpen) CTestSession::WriteList(s.PathOf(CString(name).ToUtf8() + ".tx"), {});
        }
        if (c.bOpen) CTestSession::WriteList(s.PathOf("list.tx"), items);
        int chosen = -1;
        std::string before, after;
        for (int i = 0; i < c.nDowns; ++i) s.Type(Down);
        s.Call([&] {
            chosen = c.bOpen ? s.View()->GetListCtrl().GetSelectionMark() : s.DocList()->GetSelectedIndex();
            before = s.Screen();
        });
        s.Resize(18, 50).Call([&] { after = s.Screen(); });
        EXPECT_EQ(s.Run(c.bOpen ? std::vector<std::string>{s.PathOf("list.tx")} : std::vector<std::string>{}), 0);
        EXPECT_EQ(chosen, 15);
        EXPECT_NE(before.find("rowb5"), std::string::npos) << before;
        EXPECT_NE(after.find("rowb5"), std::string::npos) << after;
    }
}

}  // namespace
