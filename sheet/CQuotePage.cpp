#include "sheet/CQuotePage.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

#include "afx/CDisplayText.h"
#include "sheet/CAmountFormatter.h"
#include "sheet/CSheetPage.h"
#include "sheet/CSheetCells.h"
#include "sheet/CSheetCsvWriter.h"
#include "sheet/CSheetTextWriter.h"

namespace {

constexpr std::string_view kSubtotalLabel = "Subtotal";
constexpr std::string_view kTotalLabel = "Total";

constexpr std::string_view kQuoteStyle =
    "div.business { margin: 0 0 10pt 0; }\n"
    "p.business { margin: 0; }\n"
    "p.valid, p.footer { margin: 10pt 0 0 0; }\n"
    "td.num, td.sumnum, td.totalnum { white-space: nowrap; }\n";

// A text from the settings or the command line, as the table shows names: every control a visible symbol.
std::string Shown(std::string_view utf8) {
    std::string out;
    CDisplayText::AppendUtf8(out, CString::FromUtf8(utf8).View());
    return out;
}

// Columns a shown text takes, a code point to a column (the amounts and labels hold no wide characters).
int Columns(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The digits with the separator between their groups, counted from the right.
std::string Grouped(std::string_view digits, const CQuotePage::NumberStyle& style) {
    if (style.strThousands.empty() || style.strGrouping.empty()) return std::string(digits);
    std::vector<size_t> cuts;  // group sizes from the right
    size_t left = digits.size();
    size_t g = 0;
    int size = 0;
    while (left > 0) {
        if (g < style.strGrouping.size()) size = static_cast<unsigned char>(style.strGrouping[g++]);
        if (size <= 0 || size == CHAR_MAX || static_cast<size_t>(size) >= left) break;
        left -= static_cast<size_t>(size);
        cuts.push_back(left);
    }
    std::string out(digits);
    for (size_t at : cuts) out.insert(at, style.strThousands);
    return out;
}

std::string WithCurrency(std::string amount, const CQuotePage::NumberStyle& style) {
    if (style.strCurrency.empty()) return amount;
    const bool negative = !amount.empty() && amount[0] == '-';
    const char last = style.strCurrency.back();
    const bool letter = (last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z');
    const std::string symbol = Shown(style.strCurrency) + (letter ? " " : "");
    return negative ? "-" + symbol + amount.substr(1) : symbol + amount;
}

struct Row {
    std::string cells[4];
};

// The item rows and the three rows under them, every cell as the text and HTML show it.
std::vector<Row> ShownRows(const CQuote& quote, const CQuotePage::NumberStyle& style) {
    std::vector<Row> rows;
    rows.reserve(quote.m_lines.size() + 3);
    for (const CQuote::Line& line : quote.m_lines) {
        Row row;
        CSheetCells::AppendShownName(row.cells[0], line.strName);
        row.cells[1] = CQuotePage::AmountText(line.nUnitCents, style);
        row.cells[2] = CQuotePage::QtyText(line.dQty, style);
        row.cells[3] = CQuotePage::AmountText(line.nAmountCents, style);
        rows.push_back(std::move(row));
    }
    rows.push_back({{std::string(kSubtotalLabel), "", "", CQuotePage::AmountText(quote.m_nSubtotalCents, style)}});
    rows.push_back({{CQuotePage::TaxLabel(quote.m_dSalesTax), "", "", CQuotePage::AmountText(quote.m_nTaxCents, style)}});
    rows.push_back({{std::string(kTotalLabel), "", "", CQuotePage::AmountText(quote.m_nTotalCents, style)}});
    return rows;
}

// The business's lines, each shown cleaned.
std::vector<std::string> BusinessLines(const CQuoteSettings& settings) {
    std::vector<std::string> business;
    if (!settings.m_strName.empty()) business.push_back(Shown(settings.m_strName));
    for (const std::string& line : settings.m_address) business.push_back(Shown(line));
    const std::pair<const char*, const std::string*> contacts[3] = {
        {"Phone: ", &settings.m_strPhone}, {"E-mail: ", &settings.m_strEmail}, {"Tax number: ", &settings.m_strTaxNumber}};
    for (const auto& [label, value] : contacts)
        if (!value->empty()) business.push_back(label + Shown(*value));
    return business;
}

// The quote's number, date and customer, under the title.
std::vector<std::string> AboutLines(const CQuotePage::Heading& heading) {
    std::vector<std::string> about = {heading.strNumber.empty() ? "Quote" : "Quote " + Shown(heading.strNumber)};
    if (!heading.strDate.empty()) about.push_back("Date: " + Shown(heading.strDate));
    if (!heading.strCustomer.empty()) about.push_back("For: " + Shown(heading.strCustomer));
    return about;
}

// The lines above the table, for the text form: each one shown cleaned.
std::vector<std::string> HeadLines(const CQuoteSettings& settings, const CQuotePage::Heading& heading) {
    std::vector<std::string> lines;
    auto add = [&lines](std::string_view prefix, std::string_view value) {
        if (!value.empty()) lines.push_back(std::string(prefix) + Shown(value));
    };
    add("", settings.m_strName);
    for (const std::string& line : settings.m_address) add("", line);
    add("Phone: ", settings.m_strPhone);
    add("E-mail: ", settings.m_strEmail);
    add("Tax number: ", settings.m_strTaxNumber);
    if (!lines.empty()) lines.emplace_back();
    std::string title;
    CDisplayText::AppendUtf8(title, heading.strTitle);
    lines.push_back(title);
    lines.push_back(heading.strNumber.empty() ? "Quote" : "Quote " + Shown(heading.strNumber));
    add("Date: ", heading.strDate);
    add("For: ", heading.strCustomer);
    return lines;
}

// The lines under the table.
std::vector<std::string> FootLines(const CQuoteSettings& settings) {
    std::vector<std::string> lines;
    if (settings.m_nValidDays)
        lines.push_back("This quote is valid for " + std::to_string(*settings.m_nValidDays) +
                        (*settings.m_nValidDays == 1 ? " day." : " days."));
    if (!settings.m_strFooter.empty()) lines.push_back(Shown(settings.m_strFooter));
    return lines;
}

void AppendBase64(std::string& out, std::string_view bytes) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto byte = [&bytes](size_t at) { return at < bytes.size() ? std::uint32_t{static_cast<unsigned char>(bytes[at])} : 0u; };
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        for (int s = 18; s >= 0; s -= 6) out += kDigits[(v >> s) & 63];
    }
    if (const size_t rest = bytes.size() - i; rest > 0) {
        const std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

void AppendParagraph(std::string& out, std::string_view cls, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    out += "<p class=\"";
    out += cls;
    out += "\">";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "<br>";
        CSheetPage::AppendEscaped(out, lines[i]);
    }
    out += "</p>\n";
}

}  // namespace

CQuotePage::NumberStyle CQuotePage::LocaleStyle(std::string_view currency) {
    NumberStyle style;
    style.strCurrency = currency;
    if (const locale_t loc = newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr))) {
        const char* point = nl_langinfo_l(RADIXCHAR, loc);
        const char* thousands = nl_langinfo_l(THOUSEP, loc);
        const char* grouping = nl_langinfo_l(GROUPING, loc);
        if (point && *point) style.strPoint = point;
        if (thousands) style.strThousands = thousands;
        if (grouping) style.strGrouping = grouping;
        freelocale(loc);
    }
    // A separator the same as the point would make 1.234 mean two things.
    if (style.strThousands == style.strPoint) style.strThousands.clear();
    return style;
}

std::string CQuotePage::AmountText(std::int64_t nCents, const NumberStyle& style) {
    const std::uint64_t magnitude = nCents < 0 ? 0 - static_cast<std::uint64_t>(nCents) : static_cast<std::uint64_t>(nCents);
    const std::string whole = std::to_string(magnitude / 100);
    char cents[3] = {static_cast<char>('0' + magnitude % 100 / 10), static_cast<char>('0' + magnitude % 10), '\0'};
    return WithCurrency((nCents < 0 ? "-" : "") + Grouped(whole, style) + style.strPoint + cents, style);
}

std::string CQuotePage::QtyText(double dQty, const NumberStyle& style) {
    if (dQty == 0.0) return "0";
    char buf[CAmountFormatter::kBufferSize];
    const auto r = std::to_chars(buf, buf + sizeof buf, dQty, std::chars_format::fixed);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    std::string out = negative ? "-" : "";
    out += Grouped(text.substr(0, point), style);
    if (point != std::string_view::npos) out += style.strPoint + std::string(text.substr(point + 1));
    return out;
}

std::string CQuotePage::TaxLabel(double dSalesTax) {
    // The rate the tax is worked out from: two decimals at least, more where the rate has them.
    std::string rate = QtyText(dSalesTax, NumberStyle());
    const size_t point = rate.find('.');
    const size_t decimals = point == std::string::npos ? 0 : rate.size() - point - 1;
    if (point == std::string::npos) rate += '.';
    if (decimals < 2) rate.append(2 - decimals, '0');
    return "Sales tax: " + rate + " %";
}

std::string CQuotePage::Text(const CQuote& quote, const CQuoteSettings& settings, const Heading& heading,
                             const NumberStyle& style) {
    const std::vector<Row> rows = ShownRows(quote, style);
    int widths[4];
    for (int c = 0; c < 4; ++c) widths[c] = Columns(kColumnTitles[c]);
    for (const Row& row : rows)
        for (int c = 0; c < 4; ++c) widths[c] = std::max(widths[c], std::min(Columns(row.cells[c]), CSheetTextWriter::kMaxColumnWidth));
    std::string out;
    for (const std::string& line : HeadLines(settings, heading)) out += line + "\n";
    out += "\n";
    auto appendRow = [&out, &widths](const std::string_view cells[4]) {
        out += cells[0];
        out.append(static_cast<size_t>(std::max(0, widths[0] - Columns(cells[0]))), ' ');
        for (int c = 1; c < 4; ++c) {
            out.append(2 + static_cast<size_t>(std::max(0, widths[c] - Columns(cells[c]))), ' ');
            out += cells[c];
        }
        out += "\n";
    };
    const std::string_view titles[4] = {kColumnTitles[0], kColumnTitles[1], kColumnTitles[2], kColumnTitles[3]};
    appendRow(titles);
    for (const Row& row : rows) {
        const std::string_view cells[4] = {row.cells[0], row.cells[1], row.cells[2], row.cells[3]};
        appendRow(cells);
    }
    const std::vector<std::string> foot = FootLines(settings);
    if (!foot.empty()) out += "\n";
    for (const std::string& line : foot) out += line + "\n";
    return out;
}

std::string CQuotePage::Csv(const CQuote& quote) {
    const NumberStyle plain;
    std::string out;
    for (int c = 0; c < 4; ++c) {
        if (c > 0) out += ',';
        CSheetCsvWriter::AppendCell(out, kColumnTitles[c]);
    }
    out += "\r\n";
    for (const CQuote::Line& line : quote.m_lines) {
        CSheetCsvWriter::AppendName(out, line.strName);
        out += "," + AmountText(line.nUnitCents, plain) + "," + QtyText(line.dQty, plain) + "," +
               AmountText(line.nAmountCents, plain) + "\r\n";
    }
    const std::pair<std::string, std::int64_t> sums[3] = {
        {std::string(kSubtotalLabel), quote.m_nSubtotalCents}, {TaxLabel(quote.m_dSalesTax), quote.m_nTaxCents},
        {std::string(kTotalLabel), quote.m_nTotalCents}};
    for (const auto& [label, cents] : sums) {
        CSheetCsvWriter::AppendCell(out, label);
        out += ",,," + AmountText(cents, plain) + "\r\n";
    }
    return out;
}

std::string CQuotePage::Html(const CQuote& quote, const CQuoteSettings& settings, const Heading& heading,
                             const NumberStyle& style, short nPaper) {
    std::string out;
    CSheetPage::AppendHead(out, heading.strTitle, nPaper, kQuoteStyle);
    if (settings.HasBusiness()) {
        out += "<div class=\"business\">\n";
        if (!settings.m_strLogoBytes.empty()) {
            out += "<img class=\"logo\" height=\"60\" alt=\"\" src=\"data:" + settings.m_strLogoType + ";base64,";
            AppendBase64(out, settings.m_strLogoBytes);
            out += "\"><br>\n";
        }
        AppendParagraph(out, "business", BusinessLines(settings));
        out += "</div>\n";
    }
    out += "<h1>";
    std::string title;
    CDisplayText::AppendUtf8(title, heading.strTitle);
    CSheetPage::AppendEscaped(out, title);
    out += "</h1>\n";
    AppendParagraph(out, "date", AboutLines(heading));

    out += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>";
    for (int c = 0; c < 4; ++c) {
        out += c == 0 ? "<th align=\"left\" width=\"55%\">" : "<th class=\"num\" align=\"right\" width=\"15%\">";
        out += kColumnTitles[c];
        out += "</th>";
    }
    out += "</tr>\n</thead>\n<tbody>\n";
    const std::vector<Row> rows = ShownRows(quote, style);
    const size_t nItems = quote.m_lines.size();
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool sum = r >= nItems;
        const bool first = r == nItems;
        out += "<tr>";
        for (int c = 0; c < 4; ++c) {
            // An amount stays on one line: nowrap says so to layouts that read no style sheet.
            if (!sum) out += c == 0 ? "<td class=\"name\">" : "<td class=\"num\" align=\"right\" nowrap>";
            else if (c == 0) out += first ? "<td class=\"total\">" : "<td class=\"sum\">";
            else out += first ? "<td class=\"totalnum\" align=\"right\" nowrap>" : "<td class=\"sumnum\" align=\"right\" nowrap>";
            CSheetPage::AppendEscaped(out, rows[r].cells[c]);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
    const std::vector<std::string> foot = FootLines(settings);
    if (settings.m_nValidDays) AppendParagraph(out, "valid", {foot.front()});
    if (!settings.m_strFooter.empty()) AppendParagraph(out, "footer", {foot.back()});
    out += "</body>\n</html>\n";
    return out;
}

CPrintPage CQuotePage::Page(const CQuote& quote, const CQuoteSettings& settings, const Heading& heading,
                            const NumberStyle& style) {
    CPrintPage page;
    if (settings.HasBusiness()) {
        page.m_strLogo = settings.m_strLogoBytes;
        page.m_lead = BusinessLines(settings);
    }
    CDisplayText::AppendUtf8(page.m_strTitle, heading.strTitle);
    page.m_about = AboutLines(heading);
    for (int c = 0; c < 4; ++c)
        page.m_columns.push_back({kColumnTitles[c], c == 0 ? 55 : 25, c == 0 ? CPrintPage::alignLeft : CPrintPage::alignRight});
    const std::vector<Row> rows = ShownRows(quote, style);
    const size_t nItems = quote.m_lines.size();
    page.ReserveRows(rows.size(), rows.size() * 48);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::uint8_t flags = r < nItems ? 0 : CPrintPage::rowSummary | (r == nItems ? CPrintPage::rowRuleAbove : 0);
        page.AddRow({rows[r].cells[0], rows[r].cells[1], rows[r].cells[2], rows[r].cells[3]}, flags);
    }
    page.m_foot = FootLines(settings);
    return page;
}

bool CQuotePage::Prepare(const CTallivexList& list, double dProfitMargin, double dSalesTax, std::u16string_view title,
                         Parts& parts, std::vector<CString>& warnings) {
    if (!parts.quote.Make(list, dProfitMargin, dSalesTax)) return false;
    parts.settings.Load(CQuoteSettings::GetPath(), warnings);
    parts.heading.strTitle = title;
    parts.heading.strDate = CSheetPage::Today();
    parts.style = LocaleStyle(parts.settings.m_strCurrency);
    return true;
}
