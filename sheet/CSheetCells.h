// The cells that every format of the sheet writes, in UTF-8: the column titles, a name as the
// table shows it, and the TOTAL, PROFIT MARGIN and SALES TAX rows.
#pragma once

#include <string>
#include <string_view>

#include "model/CProfile.h"

class CSheetCells {
public:
    // The name as the table shows it, in UTF-8, every control and invisible character a visible
    // symbol; returns its width in columns.
    static int AppendShownName(std::string& out, std::u16string_view name);
    // The width in columns of the name as the table shows it, counted no further than past nLimit.
    static int ShownWidth(std::u16string_view name, int nLimit);

    static std::string ColumnTitle(int c);

    // The three summary rows as the table shows them, from the subtotal and the list's profile.
    struct SummaryRows {
        std::string cells[3][4];
    };
    static SummaryRows MakeSummaryRows(const CProfile& profile, double dTotal);
};
