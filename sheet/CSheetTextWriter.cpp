#include "sheet/CSheetTextWriter.h"

#include <algorithm>
#include <cstring>

#include "sheet/CAmountFormatter.h"
#include "sheet/CSheetCells.h"

namespace {

constexpr std::string_view kColumnSeparator = "  ";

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

}  // namespace

void CSheetTextWriter::StartWidths(int widths[4]) {
    for (int c = 0; c < 4; ++c) widths[c] = static_cast<int>(CSheetCells::ColumnTitle(c).size());
}

int CSheetTextWriter::NameWidth(std::u16string_view name) { return CSheetCells::ShownWidth(name, kMaxColumnWidth); }

int CSheetTextWriter::AmountWidth(double d) {
    char buf[CAmountFormatter::kBufferSize];
    return static_cast<int>(CAmountFormatter::FormatAmount(d, buf));
}

void CSheetTextWriter::FinishWidths(int widths[4], const CProfile& profile, double dTotal) {
    const CSheetCells::SummaryRows summary = CSheetCells::MakeSummaryRows(profile, dTotal);
    for (const auto& row : summary.cells)
        for (int c = 0; c < 4; ++c) widths[c] = std::max(widths[c], static_cast<int>(row[c].size()));
    for (int c = 0; c < 4; ++c) widths[c] = std::min(widths[c], kMaxColumnWidth);
}

void CSheetTextWriter::AppendHead(std::string& out, const int widths[4]) {
    std::string titles[4];
    TextCell cells[4];
    for (int c = 0; c < 4; ++c) {
        titles[c] = CSheetCells::ColumnTitle(c);
        cells[c] = {titles[c], static_cast<int>(titles[c].size())};
    }
    AppendTextRow(out, widths, cells);
}

void CSheetTextWriter::AppendItem(std::string& out, const int widths[4], const CTallivexList::ItemView& item) {
    // The name goes straight into the output: its width, known once it is there, gives the padding.
    AppendPadding(out, widths[0] - CSheetCells::AppendShownName(out, item.strName));
    // The three amounts with their separators and padding (no wider than kMaxColumnWidth), in one append.
    char row[3 * (kColumnSeparator.size() + kMaxColumnWidth + CAmountFormatter::kBufferSize) + 1];
    char* p = row;
    const double values[3] = {item.dPrice, item.dQty, item.dTotal};
    for (int c = 0; c < 3; ++c) {
        char amount[CAmountFormatter::kBufferSize];
        const size_t n = CAmountFormatter::FormatAmount(values[c], amount);
        std::memcpy(p, kColumnSeparator.data(), kColumnSeparator.size());
        p += kColumnSeparator.size();
        if (const int pad = widths[c + 1] - static_cast<int>(n); pad > 0) {
            std::memset(p, ' ', static_cast<size_t>(pad));
            p += pad;
        }
        std::memcpy(p, amount, n);
        p += n;
    }
    *p++ = '\n';
    out.append(row, static_cast<size_t>(p - row));
}

void CSheetTextWriter::AppendTail(std::string& out, const int widths[4], const CProfile& profile, double dTotal) {
    const CSheetCells::SummaryRows summary = CSheetCells::MakeSummaryRows(profile, dTotal);
    TextCell cells[4];
    for (const auto& row : summary.cells) {
        for (int c = 0; c < 4; ++c) cells[c] = {row[c], static_cast<int>(row[c].size())};
        AppendTextRow(out, widths, cells);
    }
}
