#include "sheet/CCostingSheet.h"

#include <charconv>

double CCostingSheet::PercentAmount(double dPercent, double dBase) {
    if (dPercent == 0.0) return 0.0;
    const double a = dPercent * kPercent;
    const double b = a * dBase;
    const double c = b + dBase;
    return c - dBase;
}

CCostingSheet::Summary CCostingSheet::Summarize(double dTotal, double dProfitMargin, double dSalesTax) {
    Summary s;
    s.dTotal = dTotal;
    s.dMargin = PercentAmount(dProfitMargin, dTotal);
    s.dTotalWithMargin = dTotal + s.dMargin;
    s.dTax = PercentAmount(dSalesTax, s.dTotalWithMargin);
    s.dGrandTotal = s.dTotalWithMargin + s.dTax;
    return s;
}

// std::to_chars gives exactly printf's "%0.2f" (the exact binary value, rounded), without the locale.
size_t CCostingSheet::FormatAmount(double d, char* buf) {
    const auto r = std::to_chars(buf, buf + kAmountBufferSize, d, std::chars_format::fixed, 2);
    return static_cast<size_t>(r.ptr - buf);
}

CString CCostingSheet::AmountText(double d) {
    char buf[kAmountBufferSize];
    const size_t n = FormatAmount(d, buf);
    std::u16string text(n, u'\0');
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char16_t>(buf[i]);
    return CString(std::move(text));
}

CString CCostingSheet::MarginLabel(double dProfitMargin) {
    CString s;
    s.Format(u"PROFIT MARGIN: %0.2f %%", dProfitMargin);
    return s;
}

CString CCostingSheet::TaxLabel(double dSalesTax) {
    CString s;
    s.Format(u"SALES TAX: %0.2f %%", dSalesTax);
    return s;
}
