// The customer's quote of a list: each item's unit price with the margin folded in, its quantity
// and its amount, then the subtotal, the sales tax and the total, all in whole cents so that every
// shown figure adds up. The margin itself is not kept.
//   unit     = price × (1 + margin / 100), rounded to cents
//   amount   = unit × quantity, rounded to cents
//   subtotal = the sum of the amounts
//   tax      = subtotal × rate / 100, rounded to cents
//   total    = subtotal + tax
// Each rounding is half away from zero, of an exact value: the unit price of the doubles' own
// values (CExactNumber), which the customer never sees; the amount and the tax of the quantity and
// the rate as the quote shows them, the shortest decimal that reads back to the double (3.3, not
// 3.29999999999999982...), so that a calculator gives back every row.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "afx/CString.h"
#include "model/CTallivexList.h"

class CQuote {
public:
    struct Line {
        std::u16string_view strName;  // where the list keeps it: the list outlives the quote
        std::int64_t nUnitCents = 0;
        double dQty = 0.0;
        std::int64_t nAmountCents = 0;
    };

    // FALSE, with a line that says why in m_strError, when an item, the margin or the rate is not a
    // finite number, or a figure is beyond what a quote holds (±INT64_MAX cents).
    BOOL Make(const CTallivexList& list, double dProfitMargin, double dSalesTax);

    // The three roundings, nothing when the figure is beyond ±INT64_MAX cents.
    static std::optional<std::int64_t> UnitCents(double dPrice, double dProfitMargin);
    static std::optional<std::int64_t> AmountCents(std::int64_t nUnitCents, double dQty);
    static std::optional<std::int64_t> TaxCents(std::int64_t nSubtotalCents, double dSalesTax);

    std::vector<Line> m_lines;
    std::int64_t m_nSubtotalCents = 0;
    std::int64_t m_nTaxCents = 0;
    std::int64_t m_nTotalCents = 0;
    double m_dSalesTax = 0.0;
    CString m_strError;
};
