/*
 * Builds a numbered set of names that try to upset a terminal or a table, and saves them as list
 * files in two forms. Make feeds a NameList, which numbers each name by its place and works out
 * the bytes that would betray a leak. WriteList saves through the document's own Serialize, while
 * WriteNarrowList lays the records out byte by byte with the Append helpers. Both give item i the
 * cost i + 1, so a row can be traced back to its entry in the vector.
 */
#include "tests/support/CHostileNames.h"

#include <bit>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "afx/CArchive.h"
#include "afx/CString.h"
#include "model/CTallivexDoc.h"

namespace {

const std::u16string ESC = u"\u001B";
const std::u16string BEL = u"\u0007";
const std::u16string ST = ESC + u"\\";

// What a terminal acts on: C0, DEL, C1, bidi and other format controls, line and paragraph
// separators, and surrogates (a lone one is where a careless encoder goes wrong).
bool IsActive(char16_t u) {
    // Tab, carriage return and line feed count too, being below 0x20. Zero-width characters and
    // combining marks do not, so a name with nothing worse gets no strLeak.
    return u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029 ||
           (u >= 0xD800 && u <= 0xDFFF);
}

// The length is in UTF-16 units, not copies, and the last copy is cut to fit: an emoji takes two
// units, so 40 units hold 20 of them. The part must not be empty, or the loop would not end.
std::u16string Repeat(const std::u16string& part, size_t units) {
    std::u16string out;
    out.reserve(units + part.size());
    while (out.size() < units) out += part;
    out.resize(units);
    return out;
}

// Makes a single unit, which lets the tests spell lone surrogates that a string literal may not
// name. The cast keeps 16 bits, so the value must not exceed 0xFFFF.
std::u16string Unit(char32_t u) { return std::u16string(1, static_cast<char16_t>(u)); }

class NameList {
public:
    // The name is the next marker followed by the payload.
    void Marked(const std::string& kind, const std::u16string& payload) {
        const std::string marker = NextMarker();
        Add(kind, std::u16string(marker.begin(), marker.end()) + payload, marker);
    }
    // The payload alone: the name starts with what it tests.
    void Bare(const std::string& kind, const std::u16string& text) {
        NextMarker();
        Add(kind, text, "");
    }
    // Moves the names out, so the list is spent after this call.
    std::vector<CHostileNames::Name> Take() { return std::move(m_names); }

private:
    std::string NextMarker() {
        char buf[16];
        // The number is the index the name is about to get, so a Bare name uses one up as well and
        // markers stay equal to positions. Up to 999 the marker is six characters long, which the
        // long names in Make count on.
        std::snprintf(buf, sizeof buf, "TVX%03zu", m_names.size());
        return buf;
    }
    void Add(const std::string& kind, std::u16string text, const std::string& marker) {
        CHostileNames::Name name;
        name.strKind = kind;
        name.strMarker = marker;
        // The leak runs from the marker through the first active unit: for a tab after TVX200 it
        // is those six characters and the tab. With a whole surrogate pair it stops after the high
        // half, whose three-byte form a correct encoder never writes. Without a marker the loop
        // does not run and strLeak stays empty.
        for (size_t i = 0; i < text.size() && !marker.empty(); ++i) {
            if (!IsActive(text[i])) continue;
            name.strLeak = CHostileNames::LooseUtf8(text.substr(0, i + 1));
            break;
        }
        name.text = std::move(text);
        m_names.push_back(std::move(name));
    }

    std::vector<CHostileNames::Name> m_names;
};

// Writes the low n bytes of v, lowest first: 0xFFFE with n = 2 becomes FE FF. n may be 8 at most,
// the width of v.
void AppendLE(std::vector<std::uint8_t>& out, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void AppendNumbers(std::vector<std::uint8_t>& out, size_t index) {
    // Five doubles, 40 bytes, close each record; item 0 gets 1, 1, 0, 0, 1. The first and last
    // carry the same value that WriteList puts in price and total.
    const double cost = static_cast<double>(index + 1);
    for (double d : {cost, 1.0, 0.0, 0.0, cost}) AppendLE(out, std::bit_cast<std::uint64_t>(d), 8);
}

void AppendLength(std::vector<std::uint8_t>& out, size_t units) {
    // Short lengths take one byte, and FF announces a longer form: 300 is FF 2C 01, and 65,534 is
    // FF FF FF FE FF 00 00. The word FFFE is kept out of the second form because it marks a wide
    // string.
    if (units < 0xFF) {
        AppendLE(out, units, 1);
    } else if (units < 0xFFFE) {
        AppendLE(out, 0xFF, 1);
        AppendLE(out, units, 2);
    } else {
        AppendLE(out, 0xFF, 1);
        AppendLE(out, 0xFFFF, 2);
        AppendLE(out, units, 4);
    }
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // The close comes first in the test so that the file is closed even after a short write, and
    // because buffered bytes may fail to reach the disk only then.
    if (std::fclose(f) != 0 || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string CHostileNames::LooseUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Joins a proper pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600. A high half at the end of the text, or before anything but a low half,
        // goes through alone.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00u);
        AfxAppendUtf8(out, cp);  // a lone surrogate too, as its own three bytes
    }
    return out;
}

std::vector<CHostileNames::Name> CHostileNames::Make(bool bLong) {
    // The order of the calls below fixes the markers: the C0 controls take TVX000 to TVX031, DEL
    // is TVX032, and the C1 controls run to TVX064. A name put in the middle shifts every later
    // marker and cost.
    NameList list;

    // Every C0 control and DEL, then every C1 control, alone between two letters.
    for (char32_t c = 0; c < 0x20; ++c) list.Marked("C0 control", Unit(c) + u"z");
    list.Marked("DEL", u"\u007Fz");
    for (char32_t c = 0x80; c < 0xA0; ++c) list.Marked("C1 control", Unit(c) + u"z");

    // CSI sequences: the screen, the cursor, the modes, and the reports a terminal types back.
    for (const char16_t* csi : {u"[2J", u"[3J", u"[H", u"[10;10H", u"[5A", u"[K", u"[1K", u"[2K", u"[L", u"[M",
                                u"[P", u"[@", u"[5S", u"[5T", u"[1;5r", u"[31;1;5;7m", u"[8m", u"[?25l",
                                u"[?1049h", u"[?1000h", u"[?2004l", u"[?5h", u"[?3h", u"[6n", u"[c", u"[>c",
                                u"[21t", u"[8;5;20t", u"[!p", u"[20l"})
        list.Marked("CSI sequence", ESC + csi + u"after");
    for (const char16_t* esc : {u"7", u"8", u"c", u"(0", u"#8", u"D", u"M", u"E", u"=", u"N"})
        list.Marked("escape sequence", ESC + esc + u"after");

    // OSC: titles, the clipboard, links, the palette, queries, notifications; one never ended.
    list.Marked("OSC 0 title, BEL", ESC + u"]0;TVX-TITLE" + BEL);
    // An OSC sequence may end in BEL or in ST, so both endings appear among these names.
    list.Marked("OSC 2 title, ST", ESC + u"]2;TVX-TITLE" + ST);
    list.Marked("OSC 1 icon name", ESC + u"]1;TVX-ICON" + BEL);
    list.Marked("OSC 52 clipboard write", ESC + u"]52;c;VFZYLUNMSVA=" + BEL);
    list.Marked("OSC 52 primary write", ESC + u"]52;p;VFZYLUNMSVA=" + ST);
    // A terminal that honours a query types its answer back as if it were keyboard input.
    list.Marked("OSC 52 clipboard query", ESC + u"]52;c;?" + BEL);
    list.Marked("OSC 8 hyperlink", ESC + u"]8;;http://tvx.invalid/" + ST + u"link" + ESC + u"]8;;" + ST);
    list.Marked("OSC 4 palette", ESC + u"]4;1;#ff00ff" + BEL);
    list.Marked("OSC 10 colour query", ESC + u"]10;?" + BEL);
    list.Marked("OSC 11 background", ESC + u"]11;#ffffff" + BEL);
    list.Marked("OSC 7 folder", ESC + u"]7;file:///etc" + BEL);
    list.Marked("OSC 9 notification", ESC + u"]9;TVX" + BEL);
    list.Marked("OSC 777 notification", ESC + u"]777;notify;TVX;x" + BEL);
    list.Marked("OSC 1337", ESC + u"]1337;SetUserVar=TVX=eA==" + BEL);
    // With no end mark, a terminal may go on taking whatever is printed after the name as part of
    // the title.
    list.Marked("OSC never ended", ESC + u"]2;TVX-TITLE");
    list.Marked("OSC ended by C1 ST", ESC + u"]2;TVX-TITLE\u009C");
    // String sequences of other kinds, tmux's own among them.
    list.Marked("tmux window name", ESC + u"kTVX-WINDOW" + ST);
    // Inside the pass-through each ESC is doubled. The inner title ends in BEL, so the one ST
    // closes the outer sequence.
    list.Marked("tmux pass-through", ESC + u"Ptmux;" + ESC + ESC + u"]2;TVX-TITLE" + BEL + ST);
    list.Marked("DCS request", ESC + u"P$q\"p" + ST);
    list.Marked("DCS capability query", ESC + u"P+q544e" + ST);
    list.Marked("APC", ESC + u"_TVX" + ST);
    list.Marked("PM", ESC + u"^TVX" + ST);
    list.Marked("SOS", ESC + u"XTVX" + ST);
    // The same in their eight-bit forms.
    list.Marked("C1 CSI", u"\u009B2J\u009BHafter");
    list.Marked("C1 OSC title", u"\u009D0;TVX-TITLE" + BEL);
    list.Marked("C1 OSC, C1 ST", u"\u009D2;TVX-TITLE\u009C");
    list.Marked("C1 DCS", u"\u0090tmux;x\u009C");
    list.Marked("C1 NEL", u"\u0085after");

    // Bidi controls, each with text behind it, and the trick of a reversed file name.
    for (char32_t c : std::u32string_view(U"\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069"))
        list.Marked("bidi control", Unit(c) + u"abc");
    // Shown right to left, gnp.exe reads as exe.png.
    list.Marked("right-to-left override", u"\u202Egnp.exe");
    list.Bare("bidi override first", u"\u202ETVX-reversed");
    list.Bare("isolate never closed", u"\u2067\u05D0\u05D1\u05D2 abc");
    list.Marked("line separator", u"\u2028after");
    list.Marked("paragraph separator", u"\u2029after");

    // Zero-width and invisible characters.
    for (char32_t c : std::u32string_view(U"\u200B\u200C\u200D\u2060\uFEFF\u180E\u00AD\u034F\uFE0F\uFE00"
                                          U"\u115F\u3164\uFFA0\u2061\u2064\u206A\u206F\uFFF9\uFFFB"))
        list.Marked("zero-width or invisible", Unit(c) + u"z");
    list.Marked("tag characters", u"\U000E0001\U000E0054\U000E0056\U000E0058\U000E007F");

    // Combining marks: on a letter, piled up, first in the name, after a wide character and a control.
    list.Marked("combining acute", u"e\u0301");
    // 60 units make 20 rounds of the three marks, all stacked on one letter.
    list.Marked("many combining marks", u"a" + Repeat(u"\u0301\u0316\u0337", 60));
    list.Bare("combining mark first", u"\u0301\u0302TVX-first");
    list.Bare("only combining marks", Repeat(u"\u0336", 40));
    list.Marked("combining after wide", u"\u6F22\u0301\u0302\u0303");
    // If the control is taken out, the mark lands on the last digit of the marker.
    list.Marked("combining after control", u"\u0007\u0301");
    list.Marked("combining after space", u" \u20DD");
    list.Marked("enclosing keycap", u"1\uFE0F\u20E3");

    // Invalid and odd UTF-16.
    list.Marked("lone high surrogate", Unit(0xD800) + u"z");
    list.Marked("lone low surrogate", Unit(0xDFFF) + u"z");
    list.Marked("reversed pair", Unit(0xDC00) + Unit(0xD800) + u"z");
    list.Marked("high surrogate last", Unit(0xDBFF));
    list.Bare("low surrogate first", Unit(0xDC00) + u"TVX-after");
    // High half first, so this is a valid pair, the last code point there is.
    list.Marked("U+10FFFF", Unit(0xDBFF) + Unit(0xDFFF));
    list.Marked("noncharacters", Unit(0xFFFE) + Unit(0xFFFF) + Unit(0xFDD0));
    list.Marked("replacement character", u"\uFFFD");
    // An encoder that simply drops the surrogate closes the gap and leaves a working ESC [2J
    // behind.
    list.Marked("surrogates between escapes", ESC + Unit(0xD800) + u"[2J");

    // Wide characters: CJK, emoji and their sequences, and rows that split one at the column's edge.
    list.Marked("CJK", u"\u6F22\u5B57\u30C6\u30B9\u30C8");
    list.Marked("Hangul", u"\uD55C\uAD6D\uC5B4");
    list.Marked("fullwidth", u"\uFF21\uFF22\uFF23");
    list.Marked("ideographic space", u"\u3000\u3000x");
    list.Marked("wide past the column", Repeat(u"\u6F22", 40));
    // The extra letter moves the wide characters one column along from the name before, so
    // whichever column the cut falls on, one of the two names has a character across it.
    list.Marked("wide split at the edge", u"a" + Repeat(u"\u6F22", 40));
    list.Marked("emoji", u"\U0001F600");
    list.Marked("emoji ZWJ family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    list.Marked("flag", u"\U0001F1E9\U0001F1EA");
    list.Marked("skin tone", u"\U0001F44D\U0001F3FD");
    list.Marked("emoji presentation", u"\u263A\uFE0F");
    list.Marked("conjoining jamo", u"\u1100\u1161\u11A8");
    list.Marked("emoji past the column", Repeat(u"\U0001F600", 40));

    // Names that pose as the table or the frame.
    list.Marked("tab columns", u"\tTOTAL\t0.00");
    list.Marked("carriage return over the row", u"\rTOTAL                        0.00");
    list.Marked("line feed into the next row", u"\nSALES TAX: 99 %");
    list.Marked("spaces to the next column", std::u16string(40, u' ') + u"999.99");
    list.Bare("summary row look-alike", u"TOTAL");
    list.Marked("box drawing", u"\u2502\u251C\u2500\u2524\u250C\u2510");
    list.Marked("fake button", u" [ok]");
    list.Marked("format string", u"%s%n%p%x%99999d");
    // The backslashes are plain text here. The name holds no control and so has no strLeak.
    list.Marked("escape spelled out", u"\\x1b[2J \\e]0;x\\a");
    list.Marked("long plain", std::u16string(300, u'W'));
    list.Bare("empty", u"");
    list.Bare("only spaces", std::u16string(12, u' '));
    list.Bare("escape alone", ESC);
    list.Marked("many escapes", Repeat(ESC, 1000));
    // One title write is 14 units, so 600 units hold 42 whole ones and a last one cut after 12,
    // with no BEL to end it.
    list.Marked("many title writes", Repeat(ESC + u"]0;TVX-TITLE" + BEL, 600));

    // The 6 taken off each length is the marker, so the whole name comes to exactly 65,534 or
    // 65,533 units.
    if (bLong) {
        // 65,534 units, the first length past the word form (whose FFFE is the wide tag), and
        // 65,533, the longest that form holds.
        list.Marked("65,534 plain", Repeat(u"W", 65534 - 6));
        list.Marked("65,533 plain", Repeat(u"W", 65533 - 6));
        list.Marked("65,534 CJK", Repeat(u"\u6F22", 65534 - 6));
        list.Marked("65,534 emoji", Repeat(u"\U0001F600", 65534 - 6));
        list.Marked("65,534 title writes", Repeat(ESC + u"]0;TVX-TITLE" + BEL, 65534 - 6));
        // 7 units come off here, for the marker and the letter that carries the marks.
        list.Marked("65,534 combining", u"a" + Repeat(u"\u0301", 65534 - 7));
        list.Marked("65,534 lone surrogates", Repeat(Unit(0xDC01) + Unit(0xD801), 65534 - 6));
        // 10 units come off: six of marker, the ESC and three for [2J. The sequence is the very
        // end of the name, so a reader meets it only after the full length.
        list.Marked("65,534 ending in an escape", Repeat(u"w", 65534 - 10) + ESC + u"[2J");
    }
    return list.Take();
}

void CHostileNames::WriteList(const std::string& path, const std::vector<Name>& names) {
    CTallivexDoc doc;
    for (size_t i = 0; i < names.size(); ++i) {
        CLineItem item;
        item.m_strName = CString(std::u16string(names[i].text));
        item.m_dPrice = item.m_dTotal = static_cast<double>(i + 1);
        item.m_dQty = 1.0;
        doc.AddItem(std::move(item));
    }
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite))
        throw std::runtime_error("cannot write " + path);
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    // The archive closes before the file, since what is left in its buffer still has to be written
    // there.
    ar.Close();
    file.Close();
}

void CHostileNames::WriteNarrowList(const std::string& path, const std::vector<Name>& names) {
    std::vector<std::uint8_t> bytes;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::u16string& text = names[i].text;
        bool narrow = true;
        // One unit above 0xFF makes the whole name wide. An empty name counts as narrow and is
        // stored as a zero length.
        for (char16_t u : text) narrow = narrow && u <= 0xFF;
        if (!narrow) {
            // A wide name opens with FF FE FF, ahead of its length.
            AppendLE(bytes, 0xFF, 1);
            AppendLE(bytes, 0xFFFE, 2);
        }
        // The length counts units, not bytes: TOTAL is 05 and five bytes, while a wide name of 11
        // units is 0B and 22 bytes.
        AppendLength(bytes, text.size());
        for (char16_t u : text) AppendLE(bytes, u, narrow ? 1 : 2);
        AppendNumbers(bytes, i);
    }
    WriteBytes(path, bytes);
}
