#include "sheet/CQuote.h"

#include <cmath>
#include <string>

#include "sheet/CExactNumber.h"

namespace {

constexpr size_t kNameInMessage = 60;

CString ItemLabel(int nIndex, std::u16string_view name) {
    CString label = CString::FromUtf8("item " + std::to_string(nIndex + 1) + " \"");
    label += CString(name.substr(0, kNameInMessage));
    if (name.size() > kNameInMessage) label += u"...";
    return label + u"\"";
}

CString NotANumber(std::u16string_view what, double d) {
    const char* text = std::isnan(d) ? "nan" : d < 0 ? "-inf" : "inf";
    return CString(what) + CString::FromUtf8(std::string(" is ") + text + ", and a quote needs a number");
}

CString TooLarge(const CString& what) {
    return what + u" is more than a quote can hold (92233720368547758.07 at most)";
}

}  // namespace

std::optional<std::int64_t> CQuote::UnitCents(double dPrice, double dProfitMargin) {
    // price × (1 + margin/100) in cents is price × (100 + margin), which is exact in binary.
    return (CExactNumber::FromDouble(dPrice) * (CExactNumber::FromInt64(100) + CExactNumber::FromDouble(dProfitMargin)))
        .RoundDivided(1);
}

std::optional<std::int64_t> CQuote::AmountCents(std::int64_t nUnitCents, double dQty) {
    return (CExactNumber::FromInt64(nUnitCents) * CExactNumber::FromDouble(dQty)).RoundDivided(1);
}

std::optional<std::int64_t> CQuote::TaxCents(std::int64_t nSubtotalCents, double dSalesTax) {
    return (CExactNumber::FromInt64(nSubtotalCents) * CExactNumber::FromDouble(dSalesTax)).RoundDivided(100);
}

BOOL CQuote::Make(const CTallivexList& list, double dProfitMargin, double dSalesTax) {
    m_lines.clear();
    m_dSalesTax = dSalesTax;
    auto fail = [this](const CString& why) {
        m_strError = why;
        m_lines.clear();
        return FALSE;
    };
    if (!std::isfinite(dProfitMargin)) return fail(NotANumber(u"the profit margin", dProfitMargin));
    if (!std::isfinite(dSalesTax)) return fail(NotANumber(u"the sales tax", dSalesTax));
    m_lines.reserve(static_cast<size_t>(list.GetItemCount()));
    std::int64_t subtotal = 0;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const CTallivexList::ItemView item = list.GetItemView(i);
        if (!std::isfinite(item.dPrice)) return fail(ItemLabel(i, item.strName) + u": its price" + NotANumber(u"", item.dPrice));
        if (!std::isfinite(item.dQty)) return fail(ItemLabel(i, item.strName) + u": its quantity" + NotANumber(u"", item.dQty));
        const std::optional<std::int64_t> unit = UnitCents(item.dPrice, dProfitMargin);
        if (!unit) return fail(TooLarge(ItemLabel(i, item.strName) + u": its unit price"));
        const std::optional<std::int64_t> amount = AmountCents(*unit, item.dQty);
        if (!amount) return fail(TooLarge(ItemLabel(i, item.strName) + u": its amount"));
        if (__builtin_add_overflow(subtotal, *amount, &subtotal) || subtotal == INT64_MIN)
            return fail(TooLarge(u"the subtotal"));
        m_lines.push_back({item.strName, *unit, item.dQty, *amount});
    }
    const std::optional<std::int64_t> tax = TaxCents(subtotal, dSalesTax);
    if (!tax) return fail(TooLarge(u"the sales tax"));
    std::int64_t total = 0;
    if (__builtin_add_overflow(subtotal, *tax, &total) || total == INT64_MIN) return fail(TooLarge(u"the total"));
    m_nSubtotalCents = subtotal;
    m_nTaxCents = *tax;
    m_nTotalCents = total;
    m_strError.Empty();
    return TRUE;
}
