#include "sheet/CSheetCsvWriter.h"

#include "model/CCsvWriter.h"
#include "sheet/CAmountFormatter.h"
#include "sheet/CSheetCells.h"

namespace {

// The usual CSV name, copied a unit to a byte: printable ASCII without a comma, a semicolon or a
// quote, that a spreadsheet would not take for a formula. FALSE, and nothing appended, for any other name.
bool AppendPlainCsvName(std::string& out, std::u16string_view name) {
    if (!name.empty() && name[0] < 0x80 && CCsvWriter::IsFormulaStart(static_cast<char>(name[0]))) return false;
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

// A name as a text cell: one that starts like a formula (=, +, -, @, a tab, a carriage return)
// gets a leading apostrophe and quotes, so that a spreadsheet shows it as text and never runs it;
// one with a semicolon, another list separator, is quoted so that it stays one cell.
void AppendCsvTextCell(std::string& out, std::string_view text) {
    const bool mark = !text.empty() && CCsvWriter::IsFormulaStart(text.front());
    CCsvWriter::AppendCell(out, text, CCsvWriter::HoldsCommaOrQuote(text) || text.find(';') != std::string_view::npos, mark);
}

}  // namespace

void CSheetCsvWriter::AppendHead(std::string& out) {
    for (int c = 0; c < 4; ++c) {
        if (c > 0) out += ',';
        AppendCell(out, CSheetCells::ColumnTitle(c));
    }
    out += "\r\n";
}

void CSheetCsvWriter::AppendName(std::string& out, std::u16string_view name) {
    if (!AppendPlainCsvName(out, name)) {
        std::string shown;
        CSheetCells::AppendShownName(shown, name);
        AppendCsvTextCell(out, shown);
    }
}

// RFC 4180: a field holding a comma or a quote is quoted, its quotes doubled. Shown text holds no
// line breaks (they are visible symbols by then).
void CSheetCsvWriter::AppendCell(std::string& out, std::string_view text) {
    CCsvWriter::AppendCell(out, text, CCsvWriter::HoldsCommaOrQuote(text));
}

void CSheetCsvWriter::AppendItem(std::string& out, const CTallivexList::ItemView& item) {
    AppendName(out, item.strName);
    char row[3 * CAmountFormatter::kBufferSize + 8];
    char* p = row;
    for (double d : {item.dPrice, item.dQty, item.dTotal}) {
        *p++ = ',';
        p += CAmountFormatter::FormatAmount(d, p);
    }
    *p++ = '\r';
    *p++ = '\n';
    out.append(row, static_cast<size_t>(p - row));
}

void CSheetCsvWriter::AppendTail(std::string& out, const CProfile& profile, double dTotal) {
    for (const auto& row : CSheetCells::MakeSummaryRows(profile, dTotal).cells) {
        for (int c = 0; c < 4; ++c) {
            if (c > 0) out += ',';
            AppendCell(out, row[c]);
        }
        out += "\r\n";
    }
}
