// The terminal's input decoder on bytes: key sequences, the Meta prefix, mouse reports in every
// form, double clicks by the clock given, bracketed paste; the same events however the reads cut
// the bytes, and nothing hostile bytes do goes past its bounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "afx/AfxUtf.h"
#include "afx/CTermInputDecoder.h"
#include "tests/support/CCaseName.h"

namespace {

using Events = std::vector<std::string>;
using namespace AfxKey;

constexpr int kEscDelay = 25;

std::string K(int key, UINT mods = 0) { return "key " + std::to_string(key) + " " + std::to_string(mods); }
// A mouse event: action (0 press, 1 release, 2 wheel up, 3 wheel down), row, column, mods, clicks.
std::string M(int action, int row, int col, UINT mods = 0, int clicks = 1) {
    return "mouse " + std::to_string(action) + " " + std::to_string(row) + " " + std::to_string(col) + " " +
           std::to_string(mods) + (clicks == 2 ? " double" : "");
}
std::string P(const std::string& utf8) { return "paste " + utf8; }

std::string Describe(const CEvent& e) {
    switch (e.type) {
    case CEvent::key: return K(e.nKey, e.nMods);
    case CEvent::mouse: {
        const int action = static_cast<int>(e.action);
        std::string s = M(action, e.nRow, e.nCol, e.nMods, action == 0 ? e.nClicks : 1);
        const int button = e.action == CEvent::wheelUp ? 4 : e.action == CEvent::wheelDown ? 5 : 1;
        if (e.nButton != button) s += " button " + std::to_string(e.nButton);
        return s;
    }
    case CEvent::paste: return P(AfxUtf16ToUtf8(e.text.View()));
    default: return "other " + std::to_string(static_cast<int>(e.type));
    }
}

// A decoder with the common terminals' keys and one terminal key of its own.
CTermInputDecoder Decoder(bool bUtf8 = true) {
    CTermInputDecoder d(kEscDelay, bUtf8);
    d.AddKey("\033[11^", F1, MOD_CONTROL);  // rxvt's Control+F1, as a terminal type names it
    d.AddIgnored("\033[I");                 // a focus report
    d.AddCommonKeys();
    return d;
}

Events Take(CTermInputDecoder& d) {
    Events out;
    while (d.HasEvent()) out.push_back(Describe(d.TakeEvent()));
    return out;
}

// The bytes in one read, then input quiet.
Events Whole(const std::string& bytes, bool bUtf8 = true) {
    CTermInputDecoder d = Decoder(bUtf8);
    d.Feed(bytes, 1000);
    d.Finish();
    return Take(d);
}

// The bytes a read each, all at once.
Events ByteByByte(const std::string& bytes, bool bUtf8 = true) {
    CTermInputDecoder d = Decoder(bUtf8);
    for (char c : bytes) d.Feed(std::string(1, c), 1000);
    d.Finish();
    return Take(d);
}

struct Case {
    const char* name;
    std::string bytes;
    Events events;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    // Characters and control keys.
    {"Letters", "ab", {K('a'), K('b')}},
    {"ControlKeys", "\x01\x13\x11\x1a", {K('a', MOD_CONTROL), K('s', MOD_CONTROL), K('q', MOD_CONTROL), K('z', MOD_CONTROL)}},
    {"ControlSpaceAndPunctuation", std::string("\0\x1c\x1d\x1f", 4),
     {K(' ', MOD_CONTROL), K('\\', MOD_CONTROL), K(']', MOD_CONTROL), K('_', MOD_CONTROL)}},
    {"EditingControls", "\t\r\n\x7f\x08", {K(Tab), K(Enter), K(Enter), K(Backspace), K(Backspace)}},
    {"Utf8", "\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x98\x80", {K(0xE9), K(0x6F22), K(0x1F600)}},
    {"BadUtf8IsReplacedByteByByte", "\xff\xc3(\xed\xa0\x80",
     {K(0xFFFD), K(0xFFFD), K('('), K(0xFFFD), K(0xFFFD), K(0xFFFD)}},
    {"Utf8CutByTheEndOfInput", "\xe6\xbc", {K(0xFFFD), K(0xFFFD)}},
    // Esc alone, and as the Meta prefix.
    {"LoneEscape", "\033", {K(Escape)}},
    {"AltLetter", "\033x", {K('x', MOD_ALT)}},
    {"AltControl", "\033\x13", {K('s', MOD_CONTROL | MOD_ALT)}},
    {"AltUtf8", "\033\xc3\xa9", {K(0xE9, MOD_ALT)}},
    {"AltEscape", "\033\033", {K(Escape, MOD_ALT)}},
    {"AltArrow", "\033\033[A", {K(Up, MOD_ALT)}},
    {"EscapeBeforeAPaste", "\033\033[200~x\033[201~", {K(Escape), P("x")}},
    {"EscapeBeforeAMouseReport", "\033\033[<0;5;3M", {K(Escape), M(0, 2, 4)}},
    {"EscapeBeforeAnIgnoredSequence", "\033\033[I", {K(Escape)}},
    {"StartOfASequenceCutShort", "\033[1;5", {K('[', MOD_ALT), K('1'), K(';'), K('5')}},
    {"SequenceOfNoKey", "\033[99~", {K('[', MOD_ALT), K('9'), K('9'), K('~')}},
    // Key sequences of common terminals, and of the terminal type.
    {"CursorKeysBothModes", "\033[A\033OB\033[C\033OD", {K(Up), K(Down), K(Right), K(Left)}},
    {"XtermModifiers", "\033[1;5A\033[1;2B\033[1;3C\033[1;6D\033[1;8H",
     {K(Up, MOD_CONTROL), K(Down, MOD_SHIFT), K(Right, MOD_ALT), K(Left, MOD_SHIFT | MOD_CONTROL),
      K(Home, MOD_SHIFT | MOD_ALT | MOD_CONTROL)}},
    {"OldSs3Modifiers", "\033O5A\033O2P", {K(Up, MOD_CONTROL), K(F1, MOD_SHIFT)}},
    {"Vt220EditingKeys", "\033[1~\033[2~\033[3~\033[4~\033[5~\033[6~\033[7~\033[8~",
     {K(Home), K(Insert), K(Delete), K(End), K(PageUp), K(PageDown), K(Home), K(End)}},
    {"FunctionKeys", "\033OP\033[11~\033[[E\033[15~\033[21~\033[24~\033[23;2~\033[15;5~",
     {K(F1), K(F1), K(F1 + 4), K(F1 + 4), K(F10), K(F1 + 11), K(F1 + 10, MOD_SHIFT), K(F1 + 4, MOD_CONTROL)}},
    {"RxvtForms", "\033[a\033Od\033[7$\033[8^\033[6@",
     {K(Up, MOD_SHIFT), K(Left, MOD_CONTROL), K(Home, MOD_SHIFT), K(End, MOD_CONTROL),
      K(PageDown, MOD_SHIFT | MOD_CONTROL)}},
    {"ShiftTabAndKeypadEnter", "\033[Z\033OM", {K(Tab, MOD_SHIFT), K(Enter)}},
    {"TheTerminalTypesOwnKey", "\033[11^", {K(F1, MOD_CONTROL)}},
    {"IgnoredSequencesAndALoneEndMarker", "a\033[Ib\033[201~c", {K('a'), K('b'), K('c')}},
    // Mouse reports: X10 (each value plus 32, places from 1), its UTF-8 form, SGR.
    {"X10PressReleaseWheel", "\033[M %#\033[M#%#\033[M`*$\033[Ma*$",
     {M(0, 2, 4), M(1, 2, 4), M(2, 3, 9), M(3, 3, 9)}},
    {"X10ControlAndPress", "\033[M0'&", {M(0, 5, 6, MOD_CONTROL)}},
    {"X10OtherButtonsGiveNothing", "\033[M!%#\033[M\"%#x", {K('x')}},
    {"X10Utf8Form", "\033[M \xc3\xa9#\033[M(\xc2\xb7\xc2\xb7", {M(0, 2, 200), M(0, 150, 150, MOD_ALT)}},
    {"X10LeadByteWithoutContinuation", "\033[M \xc3#", {M(0, 2, 0xC3 - 33)}},
    {"X10LeadByteWithoutContinuationLast", "\033[M \xc3\xc3x", {M(0, 0xC3 - 33, 0xC3 - 33), K('x')}},
    {"X10CutShort", "\033[M %", {}},
    {"SgrPressReleaseWheel", "\033[<0;12;8M\033[<0;12;8m\033[<64;10;4M\033[<65;10;4M",
     {M(0, 7, 11), M(1, 7, 11), M(2, 3, 9), M(3, 3, 9)}},
    {"SgrShiftBeyondX10", "\033[<4;301;121M", {M(0, 120, 300, MOD_SHIFT)}},
    {"SgrOthersGiveNothing", "\033[<2;5;3M\033[<32;5;3M\033[<1;5;3m\033[<66;5;3M", {}},
    {"SgrCutShortAndOutOfReach", "\033[<0;5M\033[<0;12345678;3Mx\033[<;5;3M", {K('x')}},
    {"SgrFieldsBeyondTheThird", "\033[<0;5;300000;894512;;Mx", {K('x')}},
    {"SgrStrayByteEndsIt", "\033[<0;5xy", {K('y')}},
    {"SgrTooLong", "\033[<" + std::string(40, '0') + "y", {K('0'), K('0'), K('0'), K('0'), K('0'), K('0'), K('y')}},
    {"SgrCutByTheEndOfInput", "\033[<0;5;3", {}},
    {"ZeroPlaceGivesNothing", "\033[<0;0;3M\033[M  #", {}},
    // Bracketed paste: text whatever it holds.
    {"Paste", "\033[200~ab\rc\033[201~", {P("ab\rc")}},
    {"PastedControlsAndKeys", "\033[200~\x11\033[A\033OA\033[200~b\033[201~", {P("\x11\033[A\033OA\033[200~b")}},
    {"PastedUtf8AndBadBytes", "\033[200~\xc3\xa9\xff\xe6\xbc\033[201~", {P("\xc3\xa9\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")}},
    {"KeysAfterThePaste", "\033[200~x\033[201~y", {P("x"), K('y')}},
    {"AnEndMarkerInsideThePaste", "\033[200~x\033[201~\r\x11\033[201~y", {P("x\033[201~\r\x11"), K('y')}},
    {"TwoPastes", "\033[200~a\033[201~\033[200~b\033[201~", {P("a\033[201~\033[200~b")}},
    {"APasteWithoutItsEnd", "\033[200~abc\033[20", {P("abc\033[20")}},
    {"EmptyPaste", "\033[200~\033[201~", {P("")}},
};

class TermInputDecoder : public testing::TestWithParam<Case> {};

TEST_P(TermInputDecoder, GivesTheEventsOfTheBytesHoweverTheReadsCutThem) {
    const Case& c = GetParam();
    EXPECT_EQ(Whole(c.bytes), c.events);
    EXPECT_EQ(ByteByByte(c.bytes), c.events);
    // Cut in two at every place.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
        CTermInputDecoder d = Decoder();
        d.Feed(c.bytes.substr(0, cut), 1000);
        d.Feed(c.bytes.substr(cut), 1000);
        d.Finish();
        EXPECT_EQ(Take(d), c.events) << "cut after " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, TermInputDecoder, testing::ValuesIn(kCases), CCaseName());

TEST(TermInputDecoderTable, TheFirstSequenceStaysAndAPrefixOfAnotherIsLeftOut) {
    CTermInputDecoder d(kEscDelay, true);
    d.AddKey("\033[5~", PageUp, 0);
    d.AddKey("\033[5~", Home, 0);      // the same again: the first stays
    d.AddKey("\033[5", End, 0);        // a prefix of one known: left out
    d.AddKey("\033[5~x", Insert, 0);   // one known is a prefix of it: left out
    d.AddIgnored("\033[9~");
    d.AddKey("\033[9~", Delete, 0);    // takes over an ignored sequence
    d.AddKey("\033[201~", Tab, 0);     // the paste's end marker is no key
    d.Feed("\033[5~\033[9~\033[201~", 0);
    d.Finish();
    EXPECT_EQ(Take(d), (Events{K(PageUp), K(Delete)}));
}

TEST(TermInputDecoderTable, WithoutUtf8EachByteIsItsOwnCharacter) {
    EXPECT_EQ(Whole("\xe9\033\xe9", false), (Events{K(0xE9), K(0xE9, MOD_ALT)}));
    EXPECT_EQ(Whole("\033[200~\xe9\033[201~", false), Events{P("\xc3\xa9")});
}

// What waits for more bytes is decided by the clock: Esc and a key within the Esc delay are Alt and
// the key; later, they are Esc and the key.
TEST(TermInputDecoderTime, EscapeWaitsForTheEscDelayAlone) {
    CTermInputDecoder d = Decoder();
    d.Feed("\033", 1000);
    EXPECT_FALSE(d.HasEvent());
    EXPECT_EQ(d.Deadline(), 1000 + kEscDelay);
    d.Idle(1000 + kEscDelay - 1);
    EXPECT_FALSE(d.HasEvent());
    d.Feed("x", 1000 + kEscDelay - 1);
    EXPECT_EQ(Take(d), Events{K('x', MOD_ALT)});
    EXPECT_EQ(d.Deadline(), -1);

    d.Feed("\033", 2000);
    d.Idle(2000 + kEscDelay);
    EXPECT_EQ(Take(d), Events{K(Escape)});
    d.Feed("\033", 3000);
    d.Feed("x", 3000 + kEscDelay);  // too late: the Esc is decided before the new byte
    EXPECT_EQ(Take(d), (Events{K(Escape), K('x')}));
    d.Feed("\033[", 4000);
    d.Idle(4000 + kEscDelay);
    EXPECT_EQ(Take(d), Events{K('[', MOD_ALT)});
}

TEST(TermInputDecoderTime, AMouseReportWaitsLongerAndAPasteLongerStill) {
    CTermInputDecoder d = Decoder();
    d.Feed("\033[<0;5", 1000);
    EXPECT_EQ(d.Deadline(), 1000 + CTermInputDecoder::REPORT_IDLE_MS);
    d.Idle(1000 + kEscDelay);
    d.Feed(";3M", 1000 + kEscDelay);
    EXPECT_EQ(Take(d), Events{M(0, 2, 4)});
    d.Feed("\033[<0;5", 2000);
    d.Idle(2000 + CTermInputDecoder::REPORT_IDLE_MS);
    d.Feed(";3M", 2000 + CTermInputDecoder::REPORT_IDLE_MS);
    EXPECT_EQ(Take(d), (Events{K(';'), K('3'), K('M')}));  // the cut report is dropped

    d.Feed("\033[200~ab", 3000);
    EXPECT_EQ(d.Deadline(), 3000 + CTermInputDecoder::PASTE_IDLE_MS);
    EXPECT_TRUE(d.InPaste());
    d.Idle(3000 + CTermInputDecoder::PASTE_IDLE_MS - 1);
    EXPECT_FALSE(d.HasEvent());
    d.Idle(3000 + CTermInputDecoder::PASTE_IDLE_MS);
    EXPECT_EQ(Take(d), Events{P("ab")});
    EXPECT_FALSE(d.InPaste());
}

// After an end marker the paste waits for input to go quiet: one more end marker at once joins
// what came between to the text; input after the quiet is keys.
TEST(TermInputDecoderTime, ThePasteEndsAtTheLastEndMarkerBeforeInputGoesQuiet) {
    CTermInputDecoder d = Decoder();
    d.Feed("\033[200~a\033[201~", 1000);
    EXPECT_FALSE(d.HasEvent());
    d.Feed("b\033[201~", 1000 + kEscDelay - 1);
    d.Idle(1000 + 2 * kEscDelay - 1);
    EXPECT_EQ(Take(d), Events{P("a\033[201~b")});
    d.Feed("c", 1000 + 2 * kEscDelay);
    EXPECT_EQ(Take(d), Events{K('c')});
}

TEST(TermInputDecoderClicks, TwoQuickPressesOnOneCellAreADoubleClick) {
    CTermInputDecoder d = Decoder();
    const std::string press = "\033[<0;5;3M", release = "\033[<0;5;3m";
    d.Feed(press + release, 1000);
    d.Feed(press + release, 1000 + CTermInputDecoder::DOUBLE_CLICK_MS);
    d.Feed(press, 1000 + CTermInputDecoder::DOUBLE_CLICK_MS);  // the press after a double click starts again
    EXPECT_EQ(Take(d), (Events{M(0, 2, 4), M(1, 2, 4), M(0, 2, 4, 0, 2), M(1, 2, 4), M(0, 2, 4)}));
    d.Feed("\033[<0;6;3M" + press, 5000);  // another cell, then back: no double click
    d.Feed(press, 5000 + CTermInputDecoder::DOUBLE_CLICK_MS + 1);  // too late
    d.Feed("\033[M %#", 5000 + CTermInputDecoder::DOUBLE_CLICK_MS + 2);  // in any form
    d.Feed("\033[<4;5;3M\033[<4;5;3M", 9000);                          // modifiers do not matter
    EXPECT_EQ(Take(d), (Events{M(0, 2, 5), M(0, 2, 4), M(0, 2, 4), M(0, 2, 4, 0, 2), M(0, 2, 4, MOD_SHIFT),
                               M(0, 2, 4, MOD_SHIFT, 2)}));
}

// A paste longer than the decoder keeps is cut at MAX_PASTE units; the input after it is keys.
TEST(TermInputDecoderHostile, AHugePasteIsCutAndWhatFollowsIsKeys) {
    CTermInputDecoder d = Decoder();
    const std::string chunk(64 * 1024, 'z');
    d.Feed("\033[200~", 0);
    for (size_t sent = 0; sent < 3 * CTermInputDecoder::MAX_PASTE; sent += chunk.size()) d.Feed(chunk, 0);
    d.Feed("\033[201~q", 0);
    d.Finish();
    ASSERT_TRUE(d.HasEvent());
    const CEvent paste = d.TakeEvent();
    EXPECT_EQ(paste.type, CEvent::paste);
    EXPECT_EQ(paste.text.View().size(), CTermInputDecoder::MAX_PASTE);
    EXPECT_EQ(Take(d), Events{K('q')});
}

// Random bytes, cut anywhere, with time going by: the same events as in one read, every event
// within its bounds, and the decoder empty once input ends.
TEST(TermInputDecoderHostile, RandomBytesCutAnywhereGiveTheSameBoundedEvents) {
    std::mt19937 random(16);
    using namespace std::string_view_literals;
    const std::string alphabet = std::string("\033[]<;~M m0159AOP\x7f\x80\xc3\xa9\xff\x00"sv) + "200~201~";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const size_t n = random() % 200;
        for (size_t i = 0; i < n; ++i) bytes += alphabet[random() % alphabet.size()];
        const Events whole = Whole(bytes);
        EXPECT_EQ(ByteByByte(bytes), whole) << testing::PrintToString(bytes);
        CTermInputDecoder d = Decoder();
        long long now = 1000;
        for (char c : bytes) d.Feed(std::string(1, c), now += static_cast<long long>(random() % 40));
        d.Finish();
        EXPECT_EQ(d.Deadline(), -1);
        EXPECT_FALSE(d.InPaste());
        while (d.HasEvent()) {
            const CEvent e = d.TakeEvent();
            if (e.type == CEvent::key) {
                EXPECT_TRUE(AfxIsScalarValue(static_cast<char32_t>(e.nKey)) || e.nKey > Base);
            } else if (e.type == CEvent::mouse) {
                EXPECT_TRUE(e.nRow >= 0 && e.nCol >= 0 && e.nRow < 1000000 && e.nCol < 1000000);
            } else if (e.type == CEvent::paste) {
                EXPECT_LE(e.text.View().size(), bytes.size() + 6);
            }
        }
    }
}

}  // namespace
