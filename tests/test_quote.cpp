// The customer's quote: its figures in whole cents that a calculator gives back, row by row; its
// text, CSV and HTML forms; and the business settings file in every bad form it can come in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/CTallivexList.h"
#include "sheet/CQuote.h"
#include "sheet/CQuotePage.h"
#include "sheet/CQuoteSettings.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CTempFolder.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct Item {
    const char16_t* name;
    double price;
    double qty;
};

CTallivexList List(const std::vector<Item>& items) {
    CTallivexList list;
    for (const Item& i : items) {
        CLineItem item;
        item.m_strName = i.name;
        item.m_dPrice = i.price;
        item.m_dQty = i.qty;
        item.m_dTotal = i.price * i.qty;
        list.AddItem(item);
    }
    return list;
}

std::vector<std::string> Split(std::string_view text, char sep) {
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t end = text.find(sep, at);
        parts.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

__extension__ typedef __int128 Wide;

// A shown decimal as a whole number and its count of decimals: "12.5" is 125 and 1.
struct Decimal {
    Wide digits = 0;
    int scale = 0;
};

Decimal ParseDecimal(std::string_view text) {
    Decimal d;
    bool negative = false, point = false;
    for (char c : text) {
        if (c == '-') negative = true;
        else if (c == '.') point = true;
        else {
            d.digits = d.digits * 10 + (c - '0');
            d.scale += point ? 1 : 0;
        }
    }
    if (negative) d.digits = -d.digits;
    return d;
}

Wide Power10(int n) {
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// n / d, half away from zero, as a calculator rounds.
Wide RoundedQuotient(Wide n, Wide d) {
    const bool negative = (n < 0) != (d < 0);
    const Wide an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    const Wide q = (2 * an + ad) / (2 * ad);
    return negative ? -q : q;
}

// Checks the quote's CSV as a customer would with a calculator: each amount is unit price ×
// quantity to the cent, the subtotal their sum, the tax subtotal × rate, the total their sum.
void ExpectAddsUp(const std::string& csv) {
    std::vector<std::string> lines = Split(csv, '\n');
    ASSERT_GE(lines.size(), 5u) << csv;
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    for (std::string& line : lines) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
    }
    ASSERT_EQ(lines[0], "Material,Unit price,Qty,Amount");
    Wide sum = 0;
    for (size_t i = 1; i + 3 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> cells = Split(lines[i], ',');
        ASSERT_EQ(cells.size(), 4u);
        const Decimal unit = ParseDecimal(cells[1]), qty = ParseDecimal(cells[2]), amount = ParseDecimal(cells[3]);
        ASSERT_EQ(unit.scale, 2);
        ASSERT_EQ(amount.scale, 2);
        EXPECT_TRUE(RoundedQuotient(unit.digits * qty.digits, Power10(qty.scale)) == amount.digits);
        sum += amount.digits;
    }
    const size_t s = lines.size() - 3;
    const std::vector<std::string> subtotal = Split(lines[s], ','), tax = Split(lines[s + 1], ','), total = Split(lines[s + 2], ',');
    ASSERT_EQ(subtotal[0], "Subtotal");
    ASSERT_EQ(total[0], "Total");
    ASSERT_EQ(tax[0].rfind("Sales tax: ", 0), 0u);
    const Decimal rate = ParseDecimal(tax[0].substr(11, tax[0].size() - 11 - 2));
    EXPECT_TRUE(ParseDecimal(subtotal[3]).digits == sum) << lines[s];
    EXPECT_TRUE(RoundedQuotient(sum * rate.digits, 100 * Power10(rate.scale)) == ParseDecimal(tax[3]).digits) << lines[s + 1];
    EXPECT_TRUE(ParseDecimal(total[3]).digits == sum + ParseDecimal(tax[3]).digits) << lines[s + 2];
}

}  // namespace

// Each rounding is of the exact value of the doubles: 0.015 is stored a little below it, and
// 0.125 with a margin of -1e-300 is a little below 12.5 cents, where a product of doubles says 12.5.
TEST(QuoteFigures, UnitPricesAreRoundedFromTheExactValue) {
    struct Case {
        double price, margin;
        std::optional<std::int64_t> cents;
    };
    const Case cases[] = {
        {4.35, 0, 435},          {0.015, 0, 1},          {0.125, 0, 13},           {-0.125, 0, -13},
        {0.125, 1e-300, 13},     {0.125, -1e-300, 12},   {-0.125, -1e-300, -12},   {0.12, 12.5, 13},
        {10, 20, 1200},          {10, -100, 0},          {10, -150, -500},         {-0.0, 20, 0},
        {5e-324, 0, 0},          {-5e-324, 1e308, 0},    {1e300, 0, std::nullopt}, {-1e300, 0, std::nullopt},
        {9.2e16, 0, 9200000000000000000}, {9.3e16, 0, std::nullopt}, {1, 1e308, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " with " << c.margin << " %");
        EXPECT_EQ(CQuote::UnitCents(c.price, c.margin), c.cents);
    }
}

TEST(QuoteFigures, AmountsAndTaxAreRoundedHalfAwayFromZero) {
    struct Case {
        std::int64_t cents;
        double factor;
        std::optional<std::int64_t> amount;
    };
    const Case amounts[] = {
        {435, 12.5, 5438},      {-435, 12.5, -5438},    {1, 0.5, 1},           {1, -0.5, -1},
        {1, 0.49999999999999994, 0},                    {3, 1e9, 3000000000},  {0, 1e300, 0},
        {INT64_MAX, 1, INT64_MAX}, {-INT64_MAX, 1, -INT64_MAX}, {INT64_MAX, 2, std::nullopt}, {INT64_MAX, -1.0000000000000002, std::nullopt},
        {123, -0.0, 0},         {1, 1e-300, 0},
    };
    for (const Case& c : amounts) {
        SCOPED_TRACE(testing::Message() << c.cents << " x " << c.factor);
        EXPECT_EQ(CQuote::AmountCents(c.cents, c.factor), c.amount);
    }
    const Case taxes[] = {
        {110571, 20, 22114}, {50, 1, 1},   {-50, 1, -1},         {150, 1, 2},           {149, 1, 1},
        {1, 8.25, 0},        {100000, 100, 100000}, {7, 50, 4},  {-7, 50, -4},          {INT64_MAX, 100, INT64_MAX},
        {INT64_MAX, 101, std::nullopt},
    };
    for (const Case& c : taxes) {
        SCOPED_TRACE(testing::Message() << c.cents << " at " << c.factor << " %");
        EXPECT_EQ(CQuote::TaxCents(c.cents, c.factor), c.amount);
    }
}

// The table of lists: whatever the prices, quantities and percentages, every row of the quote
// adds up to the cent from the figures it shows.
TEST(QuoteFigures, EveryRowAddsUpToTheCent) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        double margin, tax;
    };
    const std::vector<Case> cases = {
        {"halves of a cent", {{u"a", 0.125, 1}, {u"b", 0.375, 3}, {u"c", 4.35, 12.5}, {u"d", 0.005, 0.5}}, 0, 8.25},
        {"negative prices", {{u"refund", -0.125, 1}, {u"credit", -10.005, 2}, {u"tiles", 18.75, 8.4}}, 20, 20},
        {"a zero margin", {{u"a", 1105.71, 1}, {u"b", 4.35, 12.5}}, 0, 20},
        {"a 100 % tax", {{u"a", 0.01, 1}, {u"b", 99.99, 3}, {u"c", 0.005, 7}}, 12.5, 100},
        {"10^9 quantities", {{u"screws", 0.01, 1e9}, {u"bolts", 123.45, 1e9}, {u"nuts", 0.005, 1e9}}, 7, 19},
        {"-0 everywhere", {{u"nothing", -0.0, -0.0}, {u"free", 0.0, 3}, {u"tiny", -0.001, 1}}, -0.0, -0.0},
        {"the sheet's cent", {{u"tiles", 4.35, 12.5}, {u"labour", 1105.71, 1}}, 0, 20},
        {"decimals with no binary form", {{u"washer", 0.05, 3.3}, {u"sealant", 1, 0.7}, {u"film", 0.15, 0.1}}, 0, 8.1},
        {"many small items", std::vector<Item>(1000, Item{u"washer", 0.0349, 3.3}), 33.3, 7.75},
        {"an empty list", {}, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTallivexList list = List(c.items);
        CQuote quote;
        ASSERT_TRUE(quote.Make(list, c.margin, c.tax)) << quote.m_strError.ToUtf8();
        const std::string csv = CQuotePage::Csv(quote);
        ExpectAddsUp(csv);
        EXPECT_EQ(csv.find("-0.00"), std::string::npos) << csv;
    }
}

// A quote never shows a figure that is not a number or that it cannot hold: it refuses, naming
// the item or the figure.
TEST(QuoteFigures, InfinitiesNansAndOverflowsAreRefusedByName) {
    struct Case {
        std::vector<Item> items;
        double margin, tax;
        const char* error;
    };
    const Case cases[] = {
        {{{u"ok", 1, 1}, {u"Tiles", kInf, 1}}, 0, 0, "item 2 \"Tiles\": its price is inf, and a quote needs a number"},
        {{{u"Grout", -kInf, 1}}, 0, 0, "item 1 \"Grout\": its price is -inf"},
        {{{u"Glue", 1, kNan}}, 0, 0, "item 1 \"Glue\": its quantity is nan"},
        {{{u"a", 1, 1}}, kNan, 0, "the profit margin is nan"},
        {{{u"a", 1, 1}}, 0, kInf, "the sales tax is inf"},
        {{{u"Gold", 1e300, 1}}, 0, 0, "item 1 \"Gold\": its unit price is more than a quote can hold"},
        {{{u"Sand", 1e6, 1e15}}, 0, 0, "item 1 \"Sand\": its amount is more than a quote can hold"},
        {{{u"a", 5e16, 1}, {u"b", 5e16, 1}}, 0, 0, "the subtotal is more than a quote can hold"},
        {{{u"a", 9e16, 1}}, 0, 200, "the sales tax is more than a quote can hold"},
        {{{u"a", 9e16, 1}}, 0, 5, "the total is more than a quote can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        CQuote quote;
        EXPECT_FALSE(quote.Make(List(c.items), c.margin, c.tax));
        EXPECT_NE(quote.m_strError.ToUtf8().find(c.error), std::string::npos) << quote.m_strError.ToUtf8();
        EXPECT_TRUE(quote.m_lines.empty());
    }
}

TEST(QuotePage, AmountsTakeTheGroupingAndCurrencyOfTheStyle) {
    struct Case {
        std::string thousands, grouping, currency;
        std::int64_t cents;
        const char* text;
    };
    const Case cases[] = {
        {"", "", "", 123456789, "1234567.89"},
        {",", "\3", "", 123456789, "1,234,567.89"},
        {",", "\3", "", -100, "-1.00"},
        {",", "\3", "", 99999, "999.99"},
        {",", "\3", "", 100000, "1,000.00"},
        {",", "\3\2", "", 1234567890, "1,23,45,678.90"},
        {",", "\3\x7f", "", 1234567890, "12345,678.90"},
        {",", "\3", "$", -123456, "-$1,234.56"},
        {",", "\3", "EUR", 5, "EUR 0.05"},
        {"", "", "", INT64_MAX, "92233720368547758.07"},
        {"", "", "", -INT64_MAX, "-92233720368547758.07"},
        {"", "", "", 0, "0.00"},
    };
    for (const Case& c : cases) {
        CQuotePage::NumberStyle style;
        style.strThousands = c.thousands;
        style.strGrouping = c.grouping;
        style.strCurrency = c.currency;
        EXPECT_EQ(CQuotePage::AmountText(c.cents, style), c.text);
    }
    CQuotePage::NumberStyle grouped;
    grouped.strThousands = ",";
    grouped.strGrouping = "\3";
    EXPECT_EQ(CQuotePage::QtyText(1e9, grouped), "1,000,000,000");
    EXPECT_EQ(CQuotePage::QtyText(12.5, grouped), "12.5");
    EXPECT_EQ(CQuotePage::QtyText(0.1, grouped), "0.1");
    EXPECT_EQ(CQuotePage::QtyText(1e-7, grouped), "0.0000001");
    EXPECT_EQ(CQuotePage::QtyText(-0.0, grouped), "0");
    EXPECT_EQ(CQuotePage::QtyText(-1234.5, grouped), "-1,234.5");
    EXPECT_EQ(CQuotePage::TaxLabel(20), "Sales tax: 20.00 %");
    EXPECT_EQ(CQuotePage::TaxLabel(8.1), "Sales tax: 8.10 %");
    EXPECT_EQ(CQuotePage::TaxLabel(8.125), "Sales tax: 8.125 %");
    EXPECT_EQ(CQuotePage::TaxLabel(-0.0), "Sales tax: 0.00 %");
}

TEST(QuotePage, CsvHasTheHeaderTheItemsAndTheThreeRows) {
    const CTallivexList list = List({{u"=SUM(A1)", 2, 3}, {u"Tiles, white", 1234.5, 1}, {u"Line\nbreak", 1, 1}});
    CQuote quote;
    ASSERT_TRUE(quote.Make(list, 10, 8.25));
    EXPECT_EQ(CQuotePage::Csv(quote),
              "Material,Unit price,Qty,Amount\r\n"
              "\"'=SUM(A1)\",2.20,3,6.60\r\n"
              "\"Tiles, white\",1357.95,1,1357.95\r\n"
              "Line\xE2\x90\x8A" "break,1.10,1,1.10\r\n"
              "Subtotal,,,1365.65\r\n"
              "Sales tax: 8.25 %,,,112.67\r\n"
              "Total,,,1478.32\r\n");
}

// Every text from the list, the settings and the command line is escaped, names are cleaned as the
// table cleans them, and the margin never shows.
TEST(QuotePage, HtmlEscapesEveryTextAndShowsNoMargin) {
    const CTallivexList list = List({{u"<b>Tiles</b> & \"grout\"", 10, 2}, {u"bidi\u202Ename", 1, 1}});
    CQuote quote;
    ASSERT_TRUE(quote.Make(list, 20, 10));
    CQuoteSettings settings;
    std::vector<CString> warnings;
    settings.Parse("name = <i>Acme</i> & Sons\naddress = 1 <Mill> Lane\naddress = Town\nfooter = 'Thanks'\nvalid_days = 1\n", warnings);
    EXPECT_TRUE(warnings.empty());
    const CQuotePage::Heading heading{u"Kitchen <draft>", "2027-01-02", "<script>x</script>", "Q&1"};
    const std::string html = CQuotePage::Html(quote, settings, heading, CQuotePage::NumberStyle(), 9);
    for (const char* raw : {"<b>", "<i>", "<Mill>", "<script>", "<draft>", "'Thanks'", "Q&1", "\u202E"})
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    for (const char* shown : {"&lt;b&gt;Tiles&lt;/b&gt; &amp; &quot;grout&quot;", "&lt;i&gt;Acme&lt;/i&gt; &amp; Sons",
                              "1 &lt;Mill&gt; Lane<br>Town", "For: &lt;script&gt;x&lt;/script&gt;", "Quote Q&amp;1",
                              "&#39;Thanks&#39;", "This quote is valid for 1 day.", "<title>Kitchen &lt;draft&gt;</title>",
                              ">12.00<", ">24.00<", ">25.20<", "Sales tax: 10.00 %", ">2.52<", ">27.72<"})
        EXPECT_NE(html.find(shown), std::string::npos) << shown;
    // Neither the margin's rate (20 %) nor its amount (21.00 × 20 % = 4.20) nor its row.
    for (const char* margin : {"20.00", ">4.20<", "PROFIT", "Margin"}) EXPECT_EQ(html.find(margin), std::string::npos) << margin;
}

TEST(QuotePage, TextWithoutSettingsHasTheTitleOnTop) {
    const CTallivexList list = List({{u"Tiles", 4.35, 12.5}});
    CQuote quote;
    ASSERT_TRUE(quote.Make(list, 0, 20));
    const CQuotePage::Heading heading{u"Kitchen", "2027-01-02", "", ""};
    EXPECT_EQ(CQuotePage::Text(quote, CQuoteSettings(), heading, CQuotePage::NumberStyle()),
              "Kitchen\n"
              "Quote\n"
              "Date: 2027-01-02\n"
              "\n"
              "Material            Unit price   Qty  Amount\n"
              "Tiles                     4.35  12.5   54.38\n"
              "Subtotal                               54.38\n"
              "Sales tax: 20.00 %                     10.88\n"
              "Total                                  65.26\n");
}

TEST(QuoteSettings, LinesAreReadAndBrokenOnesWarnedAndSkipped) {
    CQuoteSettings settings;
    std::vector<CString> warnings;
    settings.Parse("# a comment\n"
                   "  name =  Acme Kitchens  \r\n"
                   "\n"
                   "address = 12 Mill Lane\n"
                   "address = Springfield\n"
                   "just words\n"
                   "colour = blue\n"
                   "valid_days = thirty\n"
                   "valid_days = 0\n"
                   "currency = =\n"
                   "email=a@b.example\n"
                   "phone = 555 = 0100",
                   warnings);
    EXPECT_EQ(settings.m_strName, "Acme Kitchens");
    EXPECT_EQ(settings.m_address, (std::vector<std::string>{"12 Mill Lane", "Springfield"}));
    EXPECT_EQ(settings.m_strCurrency, "=");
    EXPECT_EQ(settings.m_strEmail, "a@b.example");
    EXPECT_EQ(settings.m_strPhone, "555 = 0100");
    EXPECT_FALSE(settings.m_nValidDays);
    std::vector<std::string> lines;
    for (const CString& w : warnings) lines.push_back(w.ToUtf8());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "line 6: not \"key = value\"; skipped",
                         "line 7: no setting is called \"colour\"; skipped",
                         "line 8: valid_days is not a whole number from 1 to 3650; skipped",
                         "line 9: valid_days is not a whole number from 1 to 3650; skipped",
                     }));

    CQuoteSettings again;
    std::vector<CString> none;
    settings.m_nValidDays = 30;
    again.Parse(settings.ToText(), none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(again.ToText(), settings.ToText());
}

// The settings file in every bad form: a warning that names it, a quote without it, never a wait.
TEST(QuoteSettings, BadFilesGiveAWarningAndNoSettings) {
    CTempFolder folder;
    const std::string good = "name = Acme\n";
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the path to load
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"missing", [&] { return folder.PathOf("none.conf"); }, "there is no such file"},
        {"a link to /dev/zero", [&] { symlink("/dev/zero", folder.PathOf("zero").c_str()); return folder.PathOf("zero"); }, "not a regular file"},
        {"a FIFO", [&] { mkfifo(folder.PathOf("fifo").c_str(), 0600); return folder.PathOf("fifo"); }, "not a regular file"},
        {"a folder", [&] { mkdir(folder.PathOf("dir").c_str(), 0700); return folder.PathOf("dir"); }, "dir"},
        {"too large", [&] { std::ofstream(folder.PathOf("big")) << std::string(65 * 1024, '#'); return folder.PathOf("big"); }, "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        CQuoteSettings settings;
        std::vector<CString> warnings;
        settings.Load(CString::FromPathBytes(path), warnings);
        ASSERT_EQ(warnings.size(), 1u);
        const std::string w = warnings[0].ToUtf8();
        EXPECT_NE(w.find(path), std::string::npos) << w;
        EXPECT_NE(w.find(c.warning), std::string::npos) << w;
        EXPECT_NE(w.find("the quote has no business details"), std::string::npos) << w;
        EXPECT_FALSE(settings.HasBusiness());
    }

    // Unreadable: as an ordinary user, since root reads every file.
    const std::string locked = folder.PathOf("locked.conf");
    std::ofstream(locked) << good;
    chmod(locked.c_str(), 0);
    ASSERT_TRUE(CChildProcess::GiveToUnprivileged(folder.Path()) && CChildProcess::GiveToUnprivileged(locked));
    const CChildProcess::Result unreadable = CChildProcess::Run([&] {
        if (!CChildProcess::DropRoot()) return 2;
        CQuoteSettings settings;
        std::vector<CString> warnings;
        settings.Load(CString::FromPathBytes(locked), warnings);
        return warnings.size() == 1 && warnings[0].ToUtf8().find("Permission denied") != std::string::npos && !settings.HasBusiness() ? 0 : 1;
    });
    EXPECT_EQ(unreadable.nExitCode, 0) << unreadable.strStderr;
}

TEST(QuoteSettings, ALogoIsKeptOnlyWhenItIsAnImage) {
    CTempFolder folder;
    std::ofstream(folder.PathOf("logo.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::ofstream(folder.PathOf("logo.svg")) << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    std::ofstream(folder.PathOf("notes.txt")) << "not an image <svg> at all\n";
    std::ofstream(folder.PathOf("empty.png")) << "";
    symlink("/dev/zero", folder.PathOf("zero.png").c_str());
    mkfifo(folder.PathOf("fifo.svg").c_str(), 0600);
    std::ofstream(folder.PathOf("huge.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << std::string(5 << 20, 'x');
    struct Case {
        const char* logo;
        const char* type;  // "" when left out
        const char* warning;
    };
    const Case cases[] = {
        {"logo.png", "image/png", ""},
        {"logo.svg", "image/svg+xml", ""},
        {"notes.txt", "", "not a PNG or SVG image"},
        {"empty.png", "", "not a PNG or SVG image"},
        {"zero.png", "", "not a regular file"},
        {"fifo.svg", "", "not a regular file"},
        {"huge.png", "", "larger than 4096 KiB"},
        {"missing.png", "", "there is no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logo);
        const std::string conf = folder.PathOf("quote.conf");
        std::ofstream(conf) << "name = Acme\nlogo = " << c.logo << "\n";
        CQuoteSettings settings;
        std::vector<CString> warnings;
        settings.Load(CString::FromPathBytes(conf), warnings);
        EXPECT_EQ(settings.m_strName, "Acme");
        EXPECT_EQ(settings.m_strLogoType, c.type);
        EXPECT_EQ(settings.m_strLogoBytes.empty(), *c.type == '\0');
        if (*c.warning == '\0') {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].ToUtf8().find(c.warning), std::string::npos) << warnings[0].ToUtf8();
            EXPECT_NE(warnings[0].ToUtf8().find("the quote has no logo"), std::string::npos);
        }
    }
}
