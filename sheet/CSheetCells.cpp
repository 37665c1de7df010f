#include "sheet/CSheetCells.h"

#include <algorithm>
#include <climits>

#include "afx/CDisplayText.h"
#include "sheet/CCostingSheet.h"

namespace {

bool IsPlainAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t u) { return u >= 0x20 && u < 0x7F; });
}

}  // namespace

int CSheetCells::AppendShownName(std::string& out, std::u16string_view name) {
    if (IsPlainAscii(name)) {
        const size_t old = out.size();
        out.resize(old + name.size());
        char* p = out.data() + old;
        for (size_t i = 0; i < name.size(); ++i) p[i] = static_cast<char>(name[i]);
        return static_cast<int>(std::min<size_t>(name.size(), INT_MAX));
    }
    return static_cast<int>(std::min<long long>(CDisplayText::AppendUtf8(out, name), INT_MAX));
}

int CSheetCells::ShownWidth(std::u16string_view name, int nLimit) {
    if (IsPlainAscii(name)) return static_cast<int>(std::min<size_t>(name.size(), INT_MAX));
    int width = 0;
    for (size_t i = 0; i < name.size() && width <= nLimit;) width += CDisplayText::Width(CDisplayText::NextClean(name, i));
    return width;
}

std::string CSheetCells::ColumnTitle(int c) { return CString(CCostingSheet::kColumnTitles[c]).ToUtf8(); }

CSheetCells::SummaryRows CSheetCells::MakeSummaryRows(const CProfile& profile, double dTotal) {
    const CCostingSheet::SummaryTexts texts =
        CCostingSheet::SummaryCells(dTotal, profile.m_dProfitMargin, profile.m_dSalesTax);
    SummaryRows rows;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) rows.cells[r][c] = texts.cells[r][c].ToUtf8();
    return rows;
}
