#include "sheet/CSheetPrinter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "afx/AfxUtf.h"
#include "afx/CDisplayText.h"
#include "model/CCsvExport.h"
#include "sheet/CCostingSheet.h"

namespace {

constexpr std::string_view kColumnSeparator = "  ";

bool IsPlainAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t u) { return u >= 0x20 && u < 0x7F; });
}

// The name as the table shows it, every control and invisible character a visible symbol; returns
// its width in columns.
int AppendShownName(std::string& out, std::u16string_view name) {
    if (IsPlainAscii(name)) {
        for (char16_t u : name) out += static_cast<char>(u);
        return static_cast<int>(std::min<size_t>(name.size(), INT_MAX));
    }
    return static_cast<int>(std::min<long long>(CDisplayText::AppendUtf8(out, name), INT_MAX));
}

// The name's width in columns, counted no further than past the limit.
int ShownWidth(std::u16string_view name, int nLimit) {
    if (IsPlainAscii(name)) return static_cast<int>(std::min<size_t>(name.size(), INT_MAX));
    int width = 0;
    for (size_t i = 0; i < name.size() && width <= nLimit;) width += CDisplayText::Width(CDisplayText::NextClean(name, i));
    return width;
}

void AppendAmount(std::string& out, double d) {
    char buf[CCostingSheet::kAmountBufferSize];
    out.append(buf, CCostingSheet::FormatAmount(d, buf));
}

int AmountWidth(double d) {
    char buf[CCostingSheet::kAmountBufferSize];
    return static_cast<int>(CCostingSheet::FormatAmount(d, buf));
}

std::string AmountString(double d) {
    std::string s;
    AppendAmount(s, d);
    return s;
}

void AppendPadding(std::string& out, int n) {
    if (n > 0) out.append(static_cast<size_t>(n), ' ');
}

// One row of the text table: the material left-aligned, the three numbers right-aligned.
struct TextCell {
    std::string_view text;
    int nWidth = 0;
};

void AppendTextRow(std::string& out, const int widths[4], const TextCell cells[4]) {
    out.append(cells[0].text);
    AppendPadding(out, widths[0] - cells[0].nWidth);
    for (int c = 1; c < 4; ++c) {
        out.append(kColumnSeparator);
        AppendPadding(out, widths[c] - cells[c].nWidth);
        out.append(cells[c].text);
    }
    out += '\n';
}

// The usual CSV name, copied a unit to a byte: printable ASCII without a comma, a semicolon or a
// quote, that a spreadsheet would not take for a formula. FALSE, and nothing appended, for any other name.
bool AppendPlainCsvName(std::string& out, std::u16string_view name) {
    if (!name.empty() && name[0] < 0x80 && CCsvExport::IsFormulaStart(static_cast<char>(name[0]))) return false;
    // No early exit: the loop stays simple enough for the compiler to vectorize.
    bool special = false;
    for (char16_t u : name) special |= (static_cast<char16_t>(u - 0x20) >= 0x5F) | (u == ',') | (u == '"') | (u == ';');
    if (special) return false;
    const size_t old = out.size();
    out.resize(old + name.size());
    char* p = out.data() + old;
    for (size_t i = 0; i < name.size(); ++i) p[i] = static_cast<char>(name[i]);
    return true;
}

// RFC 4180: a field holding a comma or a quote is quoted, its quotes doubled. Shown text holds no
// line breaks (they are visible symbols by then).
void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find(',') == std::string_view::npos && text.find('"') == std::string_view::npos) {
        out.append(text);
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A name as a text cell: one that starts like a formula (=, +, -, @, a tab, a carriage return)
// gets a leading apostrophe and quotes, so that a spreadsheet shows it as text and never runs it;
// one with a semicolon, another list separator, is quoted so that it stays one cell.
void AppendCsvTextCell(std::string& out, std::string_view text) {
    const bool mark = !text.empty() && CCsvExport::IsFormulaStart(text.front());
    if (!mark && text.find(';') == std::string_view::npos) {
        AppendCsvField(out, text);
        return;
    }
    out += '"';
    if (mark) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendHex4(std::string& out, unsigned u) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
}

// The name exactly as stored: every code unit survives, lone surrogates as \u escapes; anything
// the table would not show as it is (controls, bidi and format characters) is escaped too, so no
// raw control reaches the terminal.
void AppendJsonName(std::string& out, std::u16string_view name) {
    out += '"';
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t u = name[i];
        if (u >= 0x20 && u < 0x7F) {
            if (u == '"' || u == '\\') out += '\\';
            out += static_cast<char>(u);
            continue;
        }
        switch (u) {
        case u'\b': out += "\\b"; continue;
        case u'\f': out += "\\f"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        size_t next = i;
        const char32_t cp = AfxNextCodePoint(name, next);
        const size_t units = next - i;
        if (CDisplayText::CleanChar(cp) == cp) {
            AfxAppendUtf8(out, cp);
        } else {
            for (size_t k = 0; k < units; ++k) AppendHex4(out, name[i + k]);
        }
        i += units - 1;
    }
    out += '"';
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
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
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

// The three summary rows as the table shows them, from the subtotal and the document's profile.
struct SummaryRows {
    std::string cells[3][4];
};

SummaryRows MakeSummaryRows(const CTallivexDoc& doc, double dTotal) {
    const CCostingSheet::Summary s =
        CCostingSheet::Summarize(dTotal, doc.m_profile.m_dProfitMargin, doc.m_profile.m_dSalesTax);
    SummaryRows rows;
    rows.cells[0][0] = CString(CCostingSheet::kTotalLabel).ToUtf8();
    rows.cells[0][3] = AmountString(s.dTotal);
    rows.cells[1][0] = CCostingSheet::MarginLabel(doc.m_profile.m_dProfitMargin).ToUtf8();
    rows.cells[1][1] = AmountString(s.dMargin);
    rows.cells[1][3] = AmountString(s.dTotalWithMargin);
    rows.cells[2][0] = CCostingSheet::TaxLabel(doc.m_profile.m_dSalesTax).ToUtf8();
    rows.cells[2][1] = AmountString(s.dTax);
    rows.cells[2][3] = AmountString(s.dGrandTotal);
    return rows;
}

std::string ColumnTitle(int c) { return CString(CCostingSheet::kColumnTitles[c]).ToUtf8(); }

}  // namespace

CSheetPrinter::CSheetPrinter(Writer writer, size_t nChunkSize)
    : m_writer(std::move(writer)), m_nChunkSize(std::max<size_t>(nChunkSize, 4096)) {}

BOOL CSheetPrinter::ParseFormat(std::string_view name, Format& format) {
    if (name == "text") format = formatText;
    else if (name == "csv") format = formatCsv;
    else if (name == "json") format = formatJson;
    else return FALSE;
    return TRUE;
}

std::string CSheetPrinter::ToString(const CTallivexDoc& doc, Format format) {
    std::string all;
    CSheetPrinter printer([&all](std::string_view chunk) { all.append(chunk); });
    printer.Print(doc, format);
    return all;
}

void CSheetPrinter::Print(const CTallivexDoc& doc, Format format) {
    m_strOut.clear();
    m_strOut.reserve(m_nChunkSize + 4096);
    switch (format) {
    case formatCsv: PrintCsv(doc); break;
    case formatJson: PrintJson(doc); break;
    default: PrintText(doc); break;
    }
    Flush();
}

void CSheetPrinter::FlushIfFull() {
    if (m_strOut.size() >= m_nChunkSize) Flush();
}

void CSheetPrinter::Flush() {
    if (m_strOut.empty()) return;
    m_writer(m_strOut);
    m_strOut.clear();
}

void CSheetPrinter::PrintText(const CTallivexDoc& doc) {
    std::string titles[4];
    int widths[4];
    for (int c = 0; c < 4; ++c) {
        titles[c] = ColumnTitle(c);
        widths[c] = static_cast<int>(titles[c].size());
    }
    // First pass: the widths of the columns, and the subtotal in index order.
    double dTotal = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        widths[0] = std::max(widths[0], ShownWidth(item.m_strName.View(), kMaxColumnWidth));
        widths[1] = std::max(widths[1], AmountWidth(item.m_dPrice));
        widths[2] = std::max(widths[2], AmountWidth(item.m_dQty));
        widths[3] = std::max(widths[3], AmountWidth(item.m_dTotal));
        dTotal = dTotal + item.m_dTotal;
    }
    const SummaryRows summary = MakeSummaryRows(doc, dTotal);
    for (const auto& row : summary.cells)
        for (int c = 0; c < 4; ++c) widths[c] = std::max(widths[c], static_cast<int>(row[c].size()));
    for (int& w : widths) w = std::min(w, kMaxColumnWidth);

    TextCell cells[4];
    for (int c = 0; c < 4; ++c) cells[c] = {titles[c], static_cast<int>(titles[c].size())};
    AppendTextRow(m_strOut, widths, cells);

    std::string name;
    char amounts[3][CCostingSheet::kAmountBufferSize];
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        name.clear();
        cells[0].nWidth = AppendShownName(name, item.m_strName.View());
        cells[0].text = name;
        const double values[3] = {item.m_dPrice, item.m_dQty, item.m_dTotal};
        for (int c = 0; c < 3; ++c) {
            const size_t n = CCostingSheet::FormatAmount(values[c], amounts[c]);
            cells[c + 1] = {std::string_view(amounts[c], n), static_cast<int>(n)};
        }
        AppendTextRow(m_strOut, widths, cells);
        FlushIfFull();
    }
    for (const auto& row : summary.cells) {
        for (int c = 0; c < 4; ++c) cells[c] = {row[c], static_cast<int>(row[c].size())};
        AppendTextRow(m_strOut, widths, cells);
    }
}

void CSheetPrinter::PrintCsv(const CTallivexDoc& doc) {
    for (int c = 0; c < 4; ++c) {
        if (c > 0) m_strOut += ',';
        AppendCsvField(m_strOut, ColumnTitle(c));
    }
    m_strOut += "\r\n";

    double dTotal = 0.0;
    std::string name;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        if (!AppendPlainCsvName(m_strOut, item.m_strName.View())) {
            name.clear();
            AppendShownName(name, item.m_strName.View());
            AppendCsvTextCell(m_strOut, name);
        }
        char row[3 * CCostingSheet::kAmountBufferSize + 8];
        char* p = row;
        for (double d : {item.m_dPrice, item.m_dQty, item.m_dTotal}) {
            *p++ = ',';
            p += CCostingSheet::FormatAmount(d, p);
        }
        *p++ = '\r';
        *p++ = '\n';
        m_strOut.append(row, static_cast<size_t>(p - row));
        dTotal = dTotal + item.m_dTotal;
        FlushIfFull();
    }
    for (const auto& row : MakeSummaryRows(doc, dTotal).cells) {
        for (int c = 0; c < 4; ++c) {
            if (c > 0) m_strOut += ',';
            AppendCsvField(m_strOut, row[c]);
        }
        m_strOut += "\r\n";
    }
}

void CSheetPrinter::PrintJson(const CTallivexDoc& doc) {
    m_strOut += "{\n  \"columns\": [";
    for (int c = 0; c < 4; ++c) {
        if (c > 0) m_strOut += ", ";
        AppendJsonString(m_strOut, ColumnTitle(c));
    }
    m_strOut += "],\n  \"items\": [";

    double dTotal = 0.0;
    const int count = doc.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const CLineItem item = doc.GetItem(i);
        m_strOut += i > 0 ? ",\n    {\"name\": " : "\n    {\"name\": ";
        AppendJsonName(m_strOut, item.m_strName.View());
        const std::pair<const char*, double> fields[] = {{", \"price\": ", item.m_dPrice},   {", \"qty\": ", item.m_dQty},
                                                         {", \"width\": ", item.m_dWidth},   {", \"height\": ", item.m_dHeight},
                                                         {", \"total\": ", item.m_dTotal}};
        for (const auto& [key, value] : fields) {
            m_strOut += key;
            AppendJsonNumber(m_strOut, value);
        }
        m_strOut += '}';
        dTotal = dTotal + item.m_dTotal;
        FlushIfFull();
    }
    m_strOut += count > 0 ? "\n  ],\n" : "],\n";

    m_strOut += "  \"profile\": {\"salesTax\": ";
    AppendJsonNumber(m_strOut, doc.m_profile.m_dSalesTax);
    m_strOut += ", \"profitMargin\": ";
    AppendJsonNumber(m_strOut, doc.m_profile.m_dProfitMargin);
    m_strOut += "},\n  \"rows\": [\n";

    std::string name;
    char amounts[3][CCostingSheet::kAmountBufferSize];
    for (int i = 0; i < count; ++i) {
        const CLineItem item = doc.GetItem(i);
        name.clear();
        AppendShownName(name, item.m_strName.View());
        std::string_view cells[4] = {name};
        const double values[3] = {item.m_dPrice, item.m_dQty, item.m_dTotal};
        for (int c = 0; c < 3; ++c) cells[c + 1] = std::string_view(amounts[c], CCostingSheet::FormatAmount(values[c], amounts[c]));
        AppendJsonRow(m_strOut, cells, false);
        FlushIfFull();
    }
    const SummaryRows summary = MakeSummaryRows(doc, dTotal);
    for (int r = 0; r < 3; ++r) {
        const std::string_view cells[4] = {summary.cells[r][0], summary.cells[r][1], summary.cells[r][2], summary.cells[r][3]};
        AppendJsonRow(m_strOut, cells, r == 2);
    }
    m_strOut += "  ]\n}\n";
}
