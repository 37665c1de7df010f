// The costing sheet: the summary arithmetic, step by step, and the "%0.2f" text of every cell.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <limits>
#include <random>
#include <vector>

#include "model/CTallivexDoc.h"
#include "sheet/CCostingSheet.h"
#include "sheet/CSheetPrinter.h"

namespace {

struct ItemSpec {
    std::u16string name;
    double price, qty, total;
};

std::string Cell(const CString& text) { return text.IsEmpty() ? "-" : text.ToUtf8(); }

std::string Row(const CString& a, const CString& b, const CString& c, const CString& d) {
    return Cell(a) + " | " + Cell(b) + " | " + Cell(c) + " | " + Cell(d);
}

// The table as the list view writes it: the items in index order, the subtotal summed in that
// order, then the three summary rows; an empty cell shown as "-".
std::vector<std::string> Sheet(const CTallivexDoc& doc) {
    std::vector<std::string> rows;
    double total = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        rows.push_back(Row(item.m_strName, CCostingSheet::AmountText(item.m_dPrice),
                           CCostingSheet::AmountText(item.m_dQty), CCostingSheet::AmountText(item.m_dTotal)));
        total += item.m_dTotal;
    }
    const auto s = CCostingSheet::Summarize(total, doc.m_profile.m_dProfitMargin, doc.m_profile.m_dSalesTax);
    rows.push_back(Row(CCostingSheet::kTotalLabel, {}, {}, CCostingSheet::AmountText(s.dTotal)));
    rows.push_back(Row(CCostingSheet::MarginLabel(doc.m_profile.m_dProfitMargin), CCostingSheet::AmountText(s.dMargin),
                       {}, CCostingSheet::AmountText(s.dTotalWithMargin)));
    rows.push_back(Row(CCostingSheet::TaxLabel(doc.m_profile.m_dSalesTax), CCostingSheet::AmountText(s.dTax), {},
                       CCostingSheet::AmountText(s.dGrandTotal)));
    return rows;
}

std::string Printf(double d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%0.2f", d);
    return buf;
}

std::string Formatted(double d) {
    char buf[CCostingSheet::kAmountBufferSize];
    return std::string(buf, CCostingSheet::FormatAmount(d, buf));
}

}  // namespace

TEST(CostingSheet, Tables) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<ItemSpec> items;
        double margin, tax;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"an empty list", {}, 20, 8.25,
         {"TOTAL | - | - | 0.00", "PROFIT MARGIN: 20.00 % | 0.00 | - | 0.00", "SALES TAX: 8.25 % | 0.00 | - | 0.00"}},
        {"the tax is on the total with margin", {{u"A", 10, 3, 30}, {u"B", 2.5, 4, 10}}, 20, 8.25,
         {"A | 10.00 | 3.00 | 30.00", "B | 2.50 | 4.00 | 10.00", "TOTAL | - | - | 40.00",
          "PROFIT MARGIN: 20.00 % | 8.00 | - | 48.00", "SALES TAX: 8.25 % | 3.96 | - | 51.96"}},
        {"both percentages zero", {{u"A", 10, 3, 30}, {u"B", 2.5, 4, 10}}, 0, 0,
         {"A | 10.00 | 3.00 | 30.00", "B | 2.50 | 4.00 | 10.00", "TOTAL | - | - | 40.00",
          "PROFIT MARGIN: 0.00 % | 0.00 | - | 40.00", "SALES TAX: 0.00 % | 0.00 | - | 40.00"}},
        // b alone is 15.014999999999999 and would show 15.01; the add-then-subtract gives 15.015000000000001.
        {"add then subtract changes the second decimal", {{u"Board", 100.1, 1, 100.1}}, 15, 0,
         {"Board | 100.10 | 1.00 | 100.10", "TOTAL | - | - | 100.10", "PROFIT MARGIN: 15.00 % | 15.02 | - | 115.11",
          "SALES TAX: 0.00 % | 0.00 | - | 115.11"}},
        // Here a multiply-add fused into one rounding would show 0.13 and 1.03, and 4.79 and 62.79.
        {"margin 15 % of 0.90, unfused", {{u"A", 0.9, 1, 0.9}}, 15, 0,
         {"A | 0.90 | 1.00 | 0.90", "TOTAL | - | - | 0.90", "PROFIT MARGIN: 15.00 % | 0.14 | - | 1.04",
          "SALES TAX: 0.00 % | 0.00 | - | 1.04"}},
        {"tax 8.25 % of 58, unfused", {{u"A", 58, 1, 58}}, 0, 8.25,
         {"A | 58.00 | 1.00 | 58.00", "TOTAL | - | - | 58.00", "PROFIT MARGIN: 0.00 % | 0.00 | - | 58.00",
          "SALES TAX: 8.25 % | 4.78 | - | 62.78"}},
        {"a negative margin", {{u"A", 50, 1, 50}}, -10, 0,
         {"A | 50.00 | 1.00 | 50.00", "TOTAL | - | - | 50.00", "PROFIT MARGIN: -10.00 % | -5.00 | - | 45.00",
          "SALES TAX: 0.00 % | 0.00 | - | 45.00"}},
        {"the stored total, not price x qty", {{u"A", 2, 3, 7}}, 0, 0,
         {"A | 2.00 | 3.00 | 7.00", "TOTAL | - | - | 7.00", "PROFIT MARGIN: 0.00 % | 0.00 | - | 7.00",
          "SALES TAX: 0.00 % | 0.00 | - | 7.00"}},
        {"names shown as they are", {{u"12.5", 1, 1, 1}, {u"", 1, 1, 1}}, 0, 0,
         {"12.5 | 1.00 | 1.00 | 1.00", "- | 1.00 | 1.00 | 1.00", "TOTAL | - | - | 2.00",
          "PROFIT MARGIN: 0.00 % | 0.00 | - | 2.00", "SALES TAX: 0.00 % | 0.00 | - | 2.00"}},
        {"the subtotal is summed in index order", {{u"a", 0, 0, 1e17}, {u"b", 0, 0, -1e17}, {u"c", 0, 0, 1}}, 0, 0,
         {"a | 0.00 | 0.00 | 100000000000000000.00", "b | 0.00 | 0.00 | -100000000000000000.00",
          "c | 0.00 | 0.00 | 1.00", "TOTAL | - | - | 1.00", "PROFIT MARGIN: 0.00 % | 0.00 | - | 1.00",
          "SALES TAX: 0.00 % | 0.00 | - | 1.00"}},
        {"negative zero percentages count as zero", {{u"A", 1, 1, 1}}, -0.0, -0.0,
         {"A | 1.00 | 1.00 | 1.00", "TOTAL | - | - | 1.00", "PROFIT MARGIN: -0.00 % | 0.00 | - | 1.00",
          "SALES TAX: -0.00 % | 0.00 | - | 1.00"}},
        {"an infinite total passes through", {{u"A", inf, 1, inf}}, 0, 0,
         {"A | inf | 1.00 | inf", "TOTAL | - | - | inf", "PROFIT MARGIN: 0.00 % | 0.00 | - | inf",
          "SALES TAX: 0.00 % | 0.00 | - | inf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTallivexDoc doc;
        for (const ItemSpec& spec : c.items) {
            CLineItem item;
            item.m_strName = CString(spec.name);
            item.m_dPrice = spec.price;
            item.m_dQty = spec.qty;
            item.m_dTotal = spec.total;
            doc.AddItem(item);
        }
        doc.m_profile.m_dProfitMargin = c.margin;
        doc.m_profile.m_dSalesTax = c.tax;
        EXPECT_EQ(Sheet(doc), c.rows);
    }
}

TEST(CostingSheet, PercentOfZeroIsPositiveZeroWithoutArithmetic) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double pct : {0.0, -0.0}) {
        SCOPED_TRACE(std::signbit(pct) ? "-0.0" : "0.0");
        EXPECT_FALSE(std::signbit(CCostingSheet::PercentAmount(pct, -5)));
        EXPECT_EQ(CCostingSheet::PercentAmount(pct, inf), 0.0);  // inf - inf is never computed
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(CCostingSheet::kPercent), 0x3F847AE147AE147Bu);
}

TEST(CostingSheet, AmountsAreFormattedExactlyAsPrintfDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double hard[] = {
        0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 0.625, 2.675, 1.005, 1.125, -0.125, -2.675, 0.994999999999999,
        0.995, 9.995, 99.995, 1e15 + 0.125, 4503599627370495.5, 1e22, 1e23, -1e22, 123456789.125,
        DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(), DBL_MAX, -DBL_MAX, DBL_EPSILON,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), nan, -nan,
        std::bit_cast<double>(0x7FF0000000000001ull), std::bit_cast<double>(0xFFF8DEADBEEF0001ull),
        // Exact halfway cents (odd eighths), each way to even, and their neighbours.
        0.875, -0.375, -0.625, 2.5 / 100 * 5, 1.0 / 8 * 1001, 1.0 / 8 * 1003, 1125899906842623.875,
        -1125899906842623.625, 1125899906842624.125, std::nextafter(0.125, 1.0), std::nextafter(0.125, 0.0),
        std::nextafter(0.375, 1.0), std::nextafter(0.375, 0.0), std::nextafter(-0.625, -1.0),
        // Where the last bits of the scaled value are shifted out: 2^-8, 2^-60 and around them.
        std::ldexp(1.0, -8), std::ldexp(1.0, -9), std::ldexp(1.0, -60), std::ldexp(1.0, -61),
        std::ldexp(0x1FFFFFFFFFFFFFp0, -60), std::ldexp(0x1FFFFFFFFFFFFFp0, -61), std::ldexp(0x1FFFFFFFFFFFFFp0, -113),
        std::ldexp(0x1FFFFFFFFFFFFFp0, -114), 0.004999999999999999, 0.005000000000000001, -0.005, -0.0049,
        // Tiny negatives keep their sign; subnormals round to zero.
        -1e-300, -std::numeric_limits<double>::denorm_min(), std::bit_cast<double>(0x000FFFFFFFFFFFFFull),
        std::bit_cast<double>(0x800FFFFFFFFFFFFFull),
        // Integers: 2^53 and beside it, the last below 2^63, 2^63 itself and on, powers of ten.
        9007199254740991.0, 9007199254740992.0, 9007199254740994.0, -9007199254740993.0, 4503599627370497.5,
        9223372036854774784.0, -9223372036854774784.0, 9223372036854775808.0, -9223372036854775808.0,
        18446744073709551616.0, 1e15, 1e16, 1e17, 1e18, 1e19, -1e19, 999999999999999.875, 1e15 - 0.125,
        99999999999999.995, 0.01, 0.1, 0.29, 1.15, 1.45, 8.675, 1e-2 * 3,
    };
    for (double d : hard) {
        SCOPED_TRACE(testing::Message() << std::hex << std::bit_cast<std::uint64_t>(d));
        EXPECT_EQ(Formatted(d), Printf(d));
        EXPECT_EQ(CCostingSheet::AmountText(d).ToUtf8(), Printf(d));
    }

    // Random bit patterns cover every exponent, sign and NaN; a narrow sweep near cents covers halfway cases.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> cents(-1000.0, 1000.0);
    for (int i = 0; i < 5000; ++i) {
        const double patterns[] = {std::bit_cast<double>(random()), std::round(cents(random) * 200.0) / 200.0};
        for (double d : patterns) ASSERT_EQ(Formatted(d), Printf(d)) << std::hex << std::bit_cast<std::uint64_t>(d);
    }
}

TEST(CostingSheet, AmountsAsPrintfInEveryBinaryRange) {
    std::mt19937_64 random(20261218);
    const auto expectPrintf = [](double d) {
        ASSERT_EQ(Formatted(d), Printf(d)) << std::hex << std::bit_cast<std::uint64_t>(d);
    };
    // Every exponent from below 2^-61 (all shifted out) to above 2^63 (the fallback), with either sign
    // and random fractions, plus the smallest and largest fractions of each exponent.
    for (int exponent = -70; exponent <= 70; ++exponent) {
        SCOPED_TRACE(testing::Message() << "2^" << exponent);
        const std::uint64_t biased = static_cast<std::uint64_t>(exponent + 1023) << 52;
        for (int i = 0; i < 400; ++i) {
            const std::uint64_t sign = (random() & 1) << 63;
            expectPrintf(std::bit_cast<double>(sign | biased | (random() >> 12)));
        }
        for (std::uint64_t fraction : {0ull, 1ull, 0xFFFFFFFFFFFFFull}) {
            expectPrintf(std::bit_cast<double>(biased | fraction));
            expectPrintf(-std::bit_cast<double>(biased | fraction));
        }
    }
    // The exact halfway cents are the odd eighths, which doubles hold up to 2^50; with them the
    // doubles either side of each, whose exact values are just off the tie.
    for (int i = 0; i < 20000; ++i) {
        const int bits = static_cast<int>(random() % 51) + 3;
        const std::uint64_t odd = (random() >> (64 - bits)) | 1;
        const double tie = std::ldexp(static_cast<double>(odd), -3);
        for (double d : {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, HUGE_VAL)}) expectPrintf(d);
    }
    // Amounts as lists hold them: whole cents worked out in doubles, prices times quantities.
    std::uniform_int_distribution<std::int64_t> cents(-100000000000, 100000000000);
    for (int i = 0; i < 20000; ++i) {
        const double price = static_cast<double>(cents(random)) / 100;
        expectPrintf(price);
        expectPrintf(price * (static_cast<double>(cents(random) % 100000) / 100));
    }
}

TEST(CostingSheet, LabelsAsPrintfWritesThem) {
    for (double pct : {20.0, 8.25, 0.0, -10.0, 0.125, 1e22, -0.0}) {
        char margin[400], tax[400];
        std::snprintf(margin, sizeof margin, "PROFIT MARGIN: %0.2f %%", pct);
        std::snprintf(tax, sizeof tax, "SALES TAX: %0.2f %%", pct);
        EXPECT_EQ(CCostingSheet::MarginLabel(pct).ToUtf8(), margin);
        EXPECT_EQ(CCostingSheet::TaxLabel(pct).ToUtf8(), tax);
    }
}

// The shortest text of a double, as JSON writes the raw fields: the same as std::to_chars on whole
// cents of every size (where the fast path works), either side of 2^46 (where it stops), on round
// numbers whose exponent form is shorter, and on any double.
TEST(CostingSheet, ShortestTextIsThatOfToChars) {
    std::vector<double> values = {0.0, -0.0, 0.01, -0.01, 0.05, 0.1, 0.3, 0.1 + 0.2, 1.0, 9.99, 99.995, 100.0, 1000.0, 10000.0,
                                  100000.0, 120000.0, 1e6, 1234500.0, 1e13, 1e20, 5e-324, DBL_MIN, DBL_MAX, 0.001, 0.015, 2.675};
    for (int k = 0; k < 300000; ++k) values.push_back(k / 100.0);
    std::mt19937_64 rng(42);
    for (int i = 0; i < 200000; ++i) {
        const auto cents = static_cast<double>(rng() % 100000000000ull);
        values.push_back(cents / 100.0);
        values.push_back(-cents / 100.0);
        values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 90));
    }
    for (int e = 40; e <= 50; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double d : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p + 0.25, p - 0.5, p + 0.01}) values.push_back(d);
    }
    for (double v : values) {
        char expected[400];
        const auto r = std::to_chars(expected, expected + sizeof expected, v);
        char buf[CCostingSheet::kAmountBufferSize];
        const size_t n = CCostingSheet::FormatShortest(v, buf);
        ASSERT_EQ(std::string(buf, n), std::string(expected, r.ptr)) << std::bit_cast<std::uint64_t>(v);
    }
}

// The shortest text of values of up to eight decimals, and of their neighbours, which need more:
// the same as std::to_chars, in fixed and exponent form, at both ends of the range it covers and
// around powers of ten.
TEST(CostingSheet, ShortestTextOfFewDecimalsIsThatOfToChars) {
    std::vector<double> values;
    std::mt19937_64 rng(7);
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int i = 0; i < 300000; ++i) {
        const int places = static_cast<int>(rng() % 10);
        const auto c = static_cast<double>(rng() % (rng() % 2 ? 100000000000ull : 100000ull));
        values.push_back(c / kPowers[places]);
    }
    // Quantities in quarters by prices in cents, as lists hold them.
    for (int q = 1; q <= 400; ++q)
        for (int cents = 0; cents < 2000; cents += 7) values.push_back((q * 0.25) * (cents / 100.0));
    for (double edge : {1e-4, 0.001, 0.01, 0.1, 1.0, 10.0, 1e5, 1e7, 9e7, 90071992.0, 0.000105, 0.00123, 0.0123, 0.005, 0.05})
        values.push_back(edge);
    // Products that are not quite the decimal they stand for (16 and 17 digits), of every size to
    // 10^15; binary fractions there, whose shortest texts tie; and the values either side of 2^39
    // and of the powers of ten, where the number of whole digits changes.
    for (int i = 0; i < 50000; ++i) {
        const double a = static_cast<double>(rng() % 10000000) / 100.0;
        const double b = static_cast<double>(rng() % 1000000) / kPowers[1 + rng() % 4];
        values.push_back(a * b);
        values.push_back(std::ldexp(static_cast<double>(rng() % 8 + 1), -3) + static_cast<double>(rng() % 1000000000000000ull));
    }
    for (int e = 0; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        for (double d : {p, p - 0.1, p + 0.1, p - 1.0 / 3.0, p + 1.0 / 3.0}) values.push_back(d);
    }
    values.push_back(std::ldexp(1.0, 39));
    values.push_back(std::ldexp(1.0, 39) - 0.0001);
    const size_t base = values.size();
    for (size_t i = 0; i < base; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], 1e300));
    }
    for (size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
    for (double v : values) {
        char expected[400];
        const auto r = std::to_chars(expected, expected + sizeof expected, v);
        char buf[CCostingSheet::kAmountBufferSize];
        const size_t n = CCostingSheet::FormatShortest(v, buf);
        ASSERT_EQ(std::string(buf, n), std::string(expected, r.ptr)) << std::bit_cast<std::uint64_t>(v);
        if (const size_t m = CCostingSheet::FormatFewDecimals(v, buf)) {
            ASSERT_EQ(std::string(buf, m), std::string(expected, r.ptr)) << std::bit_cast<std::uint64_t>(v);
        }
    }
}

// A JSON name is copied as it is only when every unit may be: one unit that must be escaped or
// cleaned, at any place of a name read several units at a time, is found, in the raw "items" and
// in the shown "rows" alike.
TEST(SheetPrinter, JsonNamesEscapeAUnitAtAnyPlace) {
    struct Case {
        const char* what;
        char16_t unit;
        std::string raw;    // as "items" writes it
        std::string shown;  // as "rows" writes it
    };
    const Case cases[] = {
        {"a space", u' ', " ", " "},
        {"a tilde", u'~', "~", "~"},
        {"a quote", u'"', "\\\"", "\\\""},
        {"a backslash", u'\\', "\\\\", "\\\\"},
        {"a control", u'\x01', "\\u0001", "\u2401"},
        {"the unit below the space", u'\x1F', "\\u001f", "\u241F"},
        {"DEL", u'\x7F', "\\u007f", "\u2421"},
        {"an accented letter", u'\u00E9', "\u00E9", "\u00E9"},
        {"a soft hyphen", u'\u00AD', "\\u00ad", "\uFFFD"},
        {"a lone surrogate", u'\xD800', "\\ud800", "\uFFFD"},
    };
    // Lengths either side of the four and eight units read at once, and the last units of a
    // longer name read again as its last eight.
    for (const Case& c : cases) {
        for (size_t length : {size_t{3}, size_t{4}, size_t{7}, size_t{9}, size_t{12}, size_t{17}, size_t{21}})
        for (size_t at = 0; at < length; ++at) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at) + " of " + std::to_string(length));
            const std::string before = std::string("abcdefghijklmnopqrstu").substr(0, length);
            std::u16string name(before.begin(), before.end());
            name[at] = c.unit;
            const std::string raw = before.substr(0, at) + c.raw + before.substr(at + 1);
            const std::string shown = before.substr(0, at) + c.shown + before.substr(at + 1);
            CSheetPrinter::Item item;
            item.strName = name;
            std::string out;
            CSheetPrinter::AppendJsonItem(out, item, true);
            EXPECT_EQ(out, "\n    {\"name\": \"" + raw + "\", \"price\": 0, \"qty\": 0, \"width\": 0, \"height\": 0, \"total\": 0}");
            out.clear();
            CSheetPrinter::AppendJsonItemRow(out, item);
            EXPECT_EQ(out, "    [\"" + shown + "\", \"0.00\", \"0.00\", \"0.00\"],\n");
        }
    }
}
