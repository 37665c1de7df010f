#include "sheet/CSheetJsonWriter.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "afx/AfxUtf.h"
#include "afx/CDisplayText.h"
#include "sheet/CAmountFormatter.h"
#include "sheet/CSheetCells.h"

namespace {

// The high bit of each 16-bit lane of the word (four units) that is not printable ASCII or is the
// quote or the backslash: the units that cannot go into a JSON string as they are. A borrow or a
// carry only ever marks lanes above a marked one, so the lowest mark is exact.
std::uint64_t JsonWordSpecials(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHigh = 0x8000800080008000;
    const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    return ((x - kOnes * 0x20) & ~x & kHigh)               // a unit below 0x20
           | (((x + kOnes * (0x7FFF - 0x7E)) | x) & kHigh)  // a unit above 0x7E
           | hasZero(x ^ (kOnes * '"')) | hasZero(x ^ (kOnes * '\\'));
}

// A text known when the program is built, written at p; returns the end.
template <size_t N>
char* PutText(char* p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    return p + N - 1;
}

// A raw field's number: the shortest text that reads back to it, or for infinities and NaN
// (which JSON has not) the strings "inf", "-inf" and "nan". p has room for kAmountBufferSize bytes.
char* PutJsonNumber(char* p, double value) {
    if (std::bit_cast<std::uint64_t>(value) == 0) {  // most widths and heights
        *p = '0';
        return p + 1;
    }
    if (std::isfinite(value)) return p + CAmountFormatter::FormatShortest(value, p);
    if (std::isnan(value)) return PutText(p, "\"nan\"");
    return value < 0 ? PutText(p, "\"-inf\"") : PutText(p, "\"inf\"");
}

char* PutHex4(char* p, unsigned u) {
    static constexpr char kHex[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(u >> shift) & 0xF];
    return p;
}

char* PutEscape(char* p, char c) {
    *p++ = '\\';
    *p++ = c;
    return p;
}

// A name's units as the text of a JSON string, written at p; returns the end. Printable ASCII goes
// as it is, its quotes and backslashes escaped, and so does every code point of the common
// scripts (CDisplayText::KnownWidth), in UTF-8: what raw and shown names alike are mostly made
// of. Any other unit goes to other(p, name, i), which writes its code point and moves i past it.
template <typename Other>
char* PutJsonText(char* p, std::u16string_view name, Other other) {
    const size_t n = name.size();
    for (size_t i = 0; i < n;) {
        // Several units at a time while at least that many are left: their low bytes are written at
        // once (there is room for them) and kept up to the first unit that does not go as it is.
        size_t plain = 0;
#if defined(__SSE2__)
        // The last units of a name of eight or more are read as its last eight, those already
        // written shifted out, while three or more are left (room for eight bytes at p).
        if (n >= 8 && n - i >= 3) {
            const size_t behind = i + 8 > n ? i + 8 - n : 0;
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data() + i - behind));
            // Saturated to bytes: a unit from 0x80 up becomes a byte from 0x80 up, or 0.
            const __m128i bytes = _mm_packus_epi16(units, units);
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_srl_epi64(bytes, _mm_cvtsi32_si128(static_cast<int>(8 * behind))));
            const unsigned mask = ((static_cast<unsigned>(_mm_movemask_epi8(special)) & 0xFFu) >> behind) | (0x100u >> behind);
            plain = static_cast<size_t>(std::countr_zero(mask));
        } else
#endif
        if constexpr (std::endian::native == std::endian::little) {
            if (i + 4 <= n) {
                std::uint64_t x;
                std::memcpy(&x, name.data() + i, sizeof x);
                const auto bytes =
                    static_cast<std::uint32_t>((x & 0xFF) | ((x >> 8) & 0xFF00) | ((x >> 16) & 0xFF0000) | ((x >> 24) & 0xFF000000));
                std::memcpy(p, &bytes, sizeof bytes);
                const std::uint64_t specials = JsonWordSpecials(x);
                plain = specials == 0 ? 4 : static_cast<size_t>(std::countr_zero(specials)) / 16;
            }
        }
        p += plain;
        i += plain;
        // Then unit by unit while they are not plain ASCII: a script's letters come together.
        while (i < n) {
            const char16_t u = name[i];
            if (u >= 0x20 && u < 0x7F) {
                if (u != '"' && u != '\\') break;
                *p++ = '\\';
                *p++ = static_cast<char>(u);
                ++i;
            } else if (CDisplayText::KnownWidth(u) >= 0) {
                p = AfxPutUtf8(p, u);
                ++i;
            } else {
                p = other(p, name, i);
            }
        }
        if (plain == 0 && i < n) {
            // Fewer units are left than are read at a time, the first of them plain ASCII.
            *p++ = static_cast<char>(name[i]);
            ++i;
        }
    }
    return p;
}

// The name exactly as stored, as a JSON string written at p: every code unit survives, lone
// surrogates as \u escapes; anything the table would not show as it is (controls, bidi and format
// characters) is escaped too, so no raw control reaches the terminal. A unit takes at most six
// bytes (\uXXXX), the quotes two more.
char* PutJsonName(char* p, std::u16string_view name) {
    *p++ = '"';
    p = PutJsonText(p, name, [](char* q, std::u16string_view text, size_t& i) {
        switch (text[i]) {
        case u'\b': ++i; return PutEscape(q, 'b');
        case u'\f': ++i; return PutEscape(q, 'f');
        case u'\n': ++i; return PutEscape(q, 'n');
        case u'\r': ++i; return PutEscape(q, 'r');
        case u'\t': ++i; return PutEscape(q, 't');
        default: break;
        }
        const size_t first = i;
        const char32_t cp = AfxNextCodePoint(text, i);
        if (CDisplayText::CleanChar(cp) == cp) return AfxPutUtf8(q, cp);
        for (size_t k = first; k < i; ++k) q = PutHex4(q, text[k]);
        return q;
    });
    *p++ = '"';
    return p;
}

// The name as the table shows it, as a JSON string written at p: every code point cleaned, its
// quotes and backslashes escaped (no byte of a longer UTF-8 sequence is either). A unit takes at
// most three bytes, the quotes two more.
char* PutJsonShownName(char* p, std::u16string_view name) {
    *p++ = '"';
    // A printable ASCII unit never gets here: what is cleaned is neither a quote nor a backslash.
    p = PutJsonText(p, name, [](char* q, std::u16string_view text, size_t& i) { return AfxPutUtf8(q, CDisplayText::NextClean(text, i)); });
    *p++ = '"';
    return p;
}

// Names up to this long are written into a buffer on the stack with the rest of their row; a
// longer one goes into the output by itself.
constexpr size_t kNameOnStack = 64;

// The text, then the name written by put (at most nBytesPerUnit bytes a unit and the quotes): into
// the row at p when the name is short, else straight into the output, the row appended so far
// going first. Returns where the row goes on.
template <typename Put>
char* PutRowName(std::string& out, char* row, char* p, std::string_view text, std::u16string_view name, size_t nBytesPerUnit,
                 Put put) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    if (name.size() <= kNameOnStack) return put(p, name);
    out.append(row, static_cast<size_t>(p - row));
    const size_t old = out.size();
    out.resize(old + nBytesPerUnit * name.size() + 2);
    out.resize(static_cast<size_t>(put(out.data() + old, name) - out.data()));
    return row;
}

// Shown text holds no controls: only the quote and the backslash need escaping.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// Shortest text that reads back to the same double; JSON has no infinities or NaN, so they are
// the strings "inf", "-inf" and "nan".
void AppendJsonNumber(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "\"nan\"";
    } else if (std::isinf(d)) {
        out += d < 0 ? "\"-inf\"" : "\"inf\"";
    } else {
        char buf[CAmountFormatter::kBufferSize];
        out.append(buf, CAmountFormatter::FormatShortest(d, buf));
    }
}

void AppendJsonRow(std::string& out, const std::string_view cells[4], bool last) {
    out += "    [";
    for (int c = 0; c < 4; ++c) {
        if (c > 0) out += ", ";
        AppendJsonString(out, cells[c]);
    }
    out += last ? "]\n" : "],\n";
}

}  // namespace

void CSheetJsonWriter::AppendHead(std::string& out) {
    out += "{\n  \"columns\": [";
    for (int c = 0; c < 4; ++c) {
        if (c > 0) out += ", ";
        AppendJsonString(out, CSheetCells::ColumnTitle(c));
    }
    out += "],\n  \"items\": [";
}

void CSheetJsonWriter::AppendItem(std::string& out, const CTallivexList::ItemView& item, bool bFirst) {
    char text[16 + 6 * kNameOnStack + 2 + 5 * (CAmountFormatter::kBufferSize + 16) + 1];
    const std::string_view start = bFirst ? std::string_view("\n    {\"name\": ") : std::string_view(",\n    {\"name\": ");
    char* p = PutRowName(out, text, text, start, item.strName, 6, PutJsonName);
    p = PutJsonNumber(PutText(p, ", \"price\": "), item.dPrice);
    p = PutJsonNumber(PutText(p, ", \"qty\": "), item.dQty);
    p = PutJsonNumber(PutText(p, ", \"width\": "), item.dWidth);
    p = PutJsonNumber(PutText(p, ", \"height\": "), item.dHeight);
    p = PutJsonNumber(PutText(p, ", \"total\": "), item.dTotal);
    *p++ = '}';
    out.append(text, static_cast<size_t>(p - text));
}

void CSheetJsonWriter::AppendMiddle(std::string& out, const CProfile& profile, bool bAnyItems) {
    out += bAnyItems ? "\n  ],\n" : "],\n";
    out += "  \"profile\": {\"salesTax\": ";
    AppendJsonNumber(out, profile.m_dSalesTax);
    out += ", \"profitMargin\": ";
    AppendJsonNumber(out, profile.m_dProfitMargin);
    out += "},\n  \"rows\": [\n";
}

void CSheetJsonWriter::AppendItemRow(std::string& out, const CTallivexList::ItemView& item) {
    char row[8 + 3 * kNameOnStack + 2 + 3 * (CAmountFormatter::kBufferSize + 4) + 4];
    char* p = PutRowName(out, row, row, "    [", item.strName, 3, PutJsonShownName);
    // Amounts hold neither a quote nor a backslash.
    for (double d : {item.dPrice, item.dQty, item.dTotal}) {
        *p++ = ',';
        *p++ = ' ';
        *p++ = '"';
        p += CAmountFormatter::FormatAmount(d, p);
        *p++ = '"';
    }
    p = PutText(p, "],\n");
    out.append(row, static_cast<size_t>(p - row));
}

void CSheetJsonWriter::AppendTail(std::string& out, const CProfile& profile, double dTotal) {
    const CSheetCells::SummaryRows summary = CSheetCells::MakeSummaryRows(profile, dTotal);
    for (int r = 0; r < 3; ++r) {
        const std::string_view cells[4] = {summary.cells[r][0], summary.cells[r][1], summary.cells[r][2], summary.cells[r][3]};
        AppendJsonRow(out, cells, r == 2);
    }
    out += "  ]\n}\n";
}
