#include "sheet/CQuote.h"

#include <charconv>
#include <climits>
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

__extension__ typedef unsigned __int128 Wide;

// n × the shortest decimal that reads back to d, ÷ 10^nShift, rounded half away from zero: the
// quantity or rate exactly as the quote shows it. |n| < 2^63 and the decimal's digits < 10^17, so
// their product fits in 128 bits.
std::optional<std::int64_t> DecimalProduct(std::int64_t n, double d, int nShift) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, d, std::chars_format::scientific);
    std::uint64_t digits = 0;
    int nDecimals = 0;
    bool negative = n < 0, point = false;
    const char* p = text;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '-') negative = !negative;
        else if (*p == '.') point = true;
        else {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            nDecimals += point ? 1 : 0;
        }
    }
    int exponent = 0;
    if (p < r.ptr) std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    int exp10 = exponent - nDecimals - nShift;
    Wide m = Wide{n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n)} * digits;
    if (m == 0) return 0;
    constexpr Wide kMax = static_cast<Wide>(INT64_MAX);
    if (exp10 >= 0) {
        for (; exp10 > 0 && m <= kMax; --exp10) m *= 10;
    } else if (exp10 < -38) {
        return 0;  // below 2^121 / 10^39: less than a hundredth of a cent
    } else {
        Wide scale = 1;
        for (int i = 0; i < -exp10; ++i) scale *= 10;
        m = (m + scale / 2) / scale;
    }
    if (m > kMax) return std::nullopt;
    const auto magnitude = static_cast<std::int64_t>(m);
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<std::int64_t> CQuote::UnitCents(double dPrice, double dProfitMargin) {
    // price × (1 + margin/100) in cents is price × (100 + margin), which is exact in binary.
    return (CExactNumber::FromDouble(dPrice) * (CExactNumber::FromInt64(100) + CExactNumber::FromDouble(dProfitMargin)))
        .Rounded();
}

std::optional<std::int64_t> CQuote::AmountCents(std::int64_t nUnitCents, double dQty) {
    return DecimalProduct(nUnitCents, dQty, 0);
}

std::optional<std::int64_t> CQuote::TaxCents(std::int64_t nSubtotalCents, double dSalesTax) {
    return DecimalProduct(nSubtotalCents, dSalesTax, 2);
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
