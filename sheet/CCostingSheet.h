// The arithmetic and the cell texts of the costing table: one source for the list view and the
// batch commands. Every step is one double operation, in the order the table has always used.
#pragma once

#include <cstddef>
#include <string_view>

#include "afx/CString.h"
#include "sheet/CAmountFormatter.h"

class CCostingSheet {
public:
    // The summary amounts from the subtotal T and the two percentages.
    struct Summary {
        double dTotal = 0.0;            // T, the sum of the item totals
        double dMargin = 0.0;           // M
        double dTotalWithMargin = 0.0;  // G = T + M
        double dTax = 0.0;              // S, on G
        double dGrandTotal = 0.0;       // F = G + S
    };

    static constexpr double kPercent = 0.01;
    // The room AmountText needs in a caller's buffer.
    static constexpr size_t kAmountBufferSize = CAmountFormatter::kBufferSize;

    // pct × 0.01 × base, then added to the base and taken off again: the add-then-subtract is part
    // of the result and can change the second decimal. A percentage of zero (or -0.0) gives 0.0.
    static double PercentAmount(double dPercent, double dBase);
    // One step of the subtotal, T + the item's total. One function for every path that adds up a
    // list: the compiler may order the operands of an addition as it likes, and with two NaNs
    // that order decides which one (and so which sign) the sum keeps.
    static double AddItemTotal(double dTotal, double dItemTotal);
    static Summary Summarize(double dTotal, double dProfitMargin, double dSalesTax);

    // The TOTAL, PROFIT MARGIN and SALES TAX rows, four cells each, as every table shows them; an
    // empty text is a cell that is left empty.
    struct SummaryTexts {
        CString cells[3][4];
    };
    static SummaryTexts SummaryCells(double dTotal, double dProfitMargin, double dSalesTax);

    // An amount's cell, "%0.2f" (CAmountFormatter::FormatAmount).
    static CString AmountText(double d);
    // The same text in buf (at least kAmountBufferSize units), for a caller that copies it on.
    static std::u16string_view AmountText(double d, char16_t* buf);
    static CString MarginLabel(double dProfitMargin);  // "PROFIT MARGIN: 20.00 %"
    static CString TaxLabel(double dSalesTax);         // "SALES TAX: 8.25 %"

    static constexpr const char16_t* kTotalLabel = u"TOTAL";
    static constexpr const char16_t* kColumnTitles[4] = {u"Material", u"Price", u"Qty", u"Total"};
};
