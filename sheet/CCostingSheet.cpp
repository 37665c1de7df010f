#include "sheet/CCostingSheet.h"

#include "sheet/CAmountFormatter.h"

double CCostingSheet::PercentAmount(double dPercent, double dBase) {
    if (dPercent == 0.0) return 0.0;
    const double a = dPercent * kPercent;
    const double b = a * dBase;
    const double c = b + dBase;
    return c - dBase;
}

[[gnu::noinline]] double CCostingSheet::AddItemTotal(double dTotal, double dItemTotal) { return dTotal + dItemTotal; }

CCostingSheet::Summary CCostingSheet::Summarize(double dTotal, double dProfitMargin, double dSalesTax) {
    Summary s;
    s.dTotal = dTotal;
    s.dMargin = PercentAmount(dProfitMargin, dTotal);
    s.dTotalWithMargin = dTotal + s.dMargin;
    s.dTax = PercentAmount(dSalesTax, s.dTotalWithMargin);
    s.dGrandTotal = s.dTotalWithMargin + s.dTax;
    return s;
}

CCostingSheet::SummaryTexts CCostingSheet::SummaryCells(double dTotal, double dProfitMargin, double dSalesTax) {
    const Summary s = Summarize(dTotal, dProfitMargin, dSalesTax);
    SummaryTexts rows;
    rows.cells[0][0] = kTotalLabel;
    rows.cells[0][3] = AmountText(s.dTotal);
    rows.cells[1][0] = MarginLabel(dProfitMargin);
    rows.cells[1][1] = AmountText(s.dMargin);
    rows.cells[1][3] = AmountText(s.dTotalWithMargin);
    rows.cells[2][0] = TaxLabel(dSalesTax);
    rows.cells[2][1] = AmountText(s.dTax);
    rows.cells[2][3] = AmountText(s.dGrandTotal);
    return rows;
}

std::u16string_view CCostingSheet::AmountText(double d, char16_t* buf) {
    char text[kAmountBufferSize];
    const size_t n = CAmountFormatter::FormatAmount(d, text);
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char16_t>(text[i]);
    return std::u16string_view(buf, n);
}

CString CCostingSheet::AmountText(double d) {
    char16_t buf[kAmountBufferSize];
    return CString(AmountText(d, buf));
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
