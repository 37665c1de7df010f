// The hostile names drawn by the whole program on the headless screen: the table scrolled past
// every row, the item dialog opened on every name, and hostile file names in the document list and
// the title bar. No cell ever holds a control, a bidi control or a surrogate; no name reaches a cell
// outside its own field (the same screens with plain names differ from them only inside it); and
// the names themselves come through the dialog unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CScreen.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "tests/support/CHostileNames.h"
#include "tests/support/CTestSession.h"

namespace {

using namespace ScriptKey;

// What a cell must never hold: C0, DEL, C1, bidi and other format controls, line and paragraph
// separators, surrogates and what lies beyond Unicode.
bool IsForbidden(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x206A && cp <= 0x206F) || (cp >= 0xFFF9 && cp <= 0xFFFB) || (cp >= 0xD800 && cp <= 0xDFFF) ||
           cp > 0x10FFFF;
}

struct Frame {
    int nRows = 0;
    int nCols = 0;
    std::vector<CCell> cells;

    const CCell& At(int r, int c) const { return cells[static_cast<size_t>(r * nCols + c)]; }
};

// The program's screen and what the front end was sent must agree, and hold nothing forbidden.
Frame Take(CTestSession& s, const std::string& where) {
    const CScreen& screen = s.Cells();
    Frame f;
    f.nRows = screen.GetRows();
    f.nCols = screen.GetCols();
    for (int r = 0; r < f.nRows; ++r) {
        for (int c = 0; c < f.nCols; ++c) {
            const CCell& cell = screen.At(r, c);
            // 0 is the right half of a wide character, or no combining mark.
            const auto forbidden = [](char32_t cp) { return cp != 0 && IsForbidden(cp); };
            const bool bad = forbidden(cell.ch) || forbidden(cell.combining[0]) || forbidden(cell.combining[1]);
            EXPECT_FALSE(bad) << where << ": row " << r << ", column " << c << " holds U+" << std::hex
                              << static_cast<unsigned>(cell.ch);
            EXPECT_EQ(cell, s.FrontEnd().GetCell(r, c)) << where << ": row " << r << ", column " << c << " not presented";
            f.cells.push_back(cell);
        }
    }
    return f;
}

std::string Describe(const CHostileNames::Name& name, size_t i) { return "name " + std::to_string(i) + " (" + name.strKind + ")"; }

// Cells of `hostile` that differ from `plain` where plain names and long plain names agree: cells
// outside every name's field.
std::string Overwritten(const Frame& hostile, const Frame& plain, const Frame& longPlain) {
    std::string out;
    for (int r = 0; r < plain.nRows; ++r)
        for (int c = 0; c < plain.nCols; ++c)
            if (plain.At(r, c) == longPlain.At(r, c) && !(hostile.At(r, c) == plain.At(r, c)))
                out += " (" + std::to_string(r) + "," + std::to_string(c) + ")";
    return out;
}

std::vector<CHostileNames::Name> WithText(const std::vector<CHostileNames::Name>& names, const std::u16string& text) {
    std::vector<CHostileNames::Name> out = names;
    for (CHostileNames::Name& name : out) name.text = text;
    return out;
}

class HostileScreen : public testing::Test {
protected:
    static void SetUpTestSuite() { s_names = CHostileNames::Make(); }
    static std::vector<CHostileNames::Name> s_names;

    // The table, one frame with each row selected in turn down past the summary rows.
    static std::vector<Frame> TableFrames(const std::vector<CHostileNames::Name>& names, bool narrow) {
        CTestSession s;
        if (narrow) CHostileNames::WriteNarrowList(s.PathOf("names.tx"), names);
        else CHostileNames::WriteList(s.PathOf("names.tx"), names);
        std::vector<Frame> frames;
        s.Call([&] { frames.push_back(Take(s, "the table's first screen")); });
        for (size_t i = 0; i < names.size() + 3; ++i) {
            s.Type(Down).Call([&, i] { frames.push_back(Take(s, "the table at row " + std::to_string(i + 1))); });
        }
        EXPECT_EQ(s.Run({s.PathOf("names.tx")}), 0);
        return frames;
    }

    // The item dialog opened on each row in turn; each is confirmed without a change.
    static std::vector<Frame> DialogFrames(const std::vector<CHostileNames::Name>& names) {
        CTestSession s;
        CHostileNames::WriteList(s.PathOf("names.tx"), names);
        std::vector<Frame> frames;
        s.Type(Down);  // the first row
        for (size_t i = 0; i < names.size(); ++i) {
            s.Type(u"\r").Call([&, i] {
                frames.push_back(Take(s, "the item dialog of " + Describe(names[i], i)));
                EXPECT_EQ(s.FieldText(IDC_ITEM), CString(std::u16string(names[i].text)).ToUtf8()) << Describe(names[i], i);
            });
            s.Type(u"\r" + Down);
        }
        s.Call([&] {
            ASSERT_NE(s.Doc(), nullptr);
            ASSERT_EQ(s.Doc()->GetItemCount(), static_cast<int>(names.size()));
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_TRUE(s.Doc()->GetItem(static_cast<int>(i)).m_strName.Str() == names[i].text)
                    << Describe(names[i], i) << " changed on its way through the dialog";
        });
        s.Type(Ctrl + u"q" + u"n");
        EXPECT_EQ(s.Run({s.PathOf("names.tx")}), 0);
        return frames;
    }
};

std::vector<CHostileNames::Name> HostileScreen::s_names;

TEST_F(HostileScreen, TheTableShowsEveryNameCleanAndOnlyInItsOwnCell) {
    ASSERT_GE(s_names.size(), 200u);
    const std::vector<Frame> plain = TableFrames(WithText(s_names, u"x"), false);
    const std::vector<Frame> longPlain = TableFrames(WithText(s_names, std::u16string(300, u'W')), false);
    for (bool narrow : {false, true}) {
        const std::vector<Frame> hostile = TableFrames(s_names, narrow);
        ASSERT_EQ(hostile.size(), plain.size());
        for (size_t f = 0; f < hostile.size(); ++f)
            EXPECT_EQ(Overwritten(hostile[f], plain[f], longPlain[f]), "")
                << (narrow ? "narrow" : "wide") << " names, frame " << f << ": cells outside the names' column changed";
    }
}

TEST_F(HostileScreen, TheItemDialogShowsEveryNameCleanInItsFieldAndKeepsItExactly) {
    const std::vector<Frame> plain = DialogFrames(WithText(s_names, u"x"));
    const std::vector<Frame> longPlain = DialogFrames(WithText(s_names, std::u16string(300, u'W')));
    const std::vector<Frame> hostile = DialogFrames(s_names);
    ASSERT_EQ(hostile.size(), s_names.size());
    for (size_t i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(Overwritten(hostile[i], plain[i], longPlain[i]), "")
            << Describe(s_names[i], i) << ": cells outside the name's field changed";
}

TEST_F(HostileScreen, HostileFileNamesShowCleanInTheDocumentListAndTheTitleBar) {
    const std::string fileNames[] = {
        "\x1B]2;TVX-TITLE\x07.tx",
        "\x1B]52;c;VFZY\x07.tx",
        "\x1B[2J\x1B[H.tx",
        "\xC2\x9B" "2J C1 CSI.tx",
        "\x9B" "2J raw byte.tx",
        "\xC2\x9D" "0;TVX\xC2\x9C.tx",
        "\xE2\x80\xAE" "xt.tx",
        "bell\x07 tab\t cr\r.tx",
        "line\nfeed.tx",
        "\xED\xA0\x80 encoded surrogate.tx",
        "\xE6\xBC\xA2\xE5\xAD\x97\xF0\x9F\x98\x80.tx",
        std::string(240, 'W') + ".tx",
    };
    const std::vector<CHostileNames::Name> one(s_names.begin(), s_names.begin() + 1);
    CTestSession list;
    for (const std::string& name : fileNames) CHostileNames::WriteList(list.PathOf(name), one);
    list.Call([&] { Take(list, "the document list"); });
    for (size_t i = 0; i < std::size(fileNames); ++i)
        list.Type(Down).Call([&, i] { Take(list, "the document list at file " + std::to_string(i + 1)); });
    list.Run();

    for (const std::string& name : fileNames) {
        CTestSession s;
        CHostileNames::WriteList(s.PathOf(name), one);
        s.Call([&] {
            EXPECT_NE(s.Doc(), nullptr) << name;
            Take(s, "the title bar of " + name);
        });
        EXPECT_EQ(s.Run({s.PathOf(name)}), 0) << name;
    }
}

}  // namespace
