#include "sheet/CCostingSheet.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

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

// printf's "%0.2f" rounds the exact binary value to the nearest cent, half to even. A finite double
// is m * 2^e with m < 2^53, so 100 * m < 2^60 fits in 64 bits and the cents are 100 * m shifted right
// by -e, rounded on the bits shifted out: exact integer arithmetic, without the locale. Values of
// 2^63 or more, infinities and NaNs go to std::to_chars, which gives the same text as printf.
size_t CCostingSheet::FormatAmount(double d, char* buf) {
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    // A normal value's m has its leading bit, so e = biased - 1075 >= 11 means |d| >= 2^63.
    if (biased >= 1075 + 11) {
        const auto r = std::to_chars(buf, buf + kAmountBufferSize, d, std::chars_format::fixed, 2);
        return static_cast<size_t>(r.ptr - buf);
    }
    const uint64_t m = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : biased - 1075;

    uint64_t whole = 0;
    unsigned cents = 0;
    if (e >= 0) {
        whole = m << e;  // an integer below 2^63
    } else if (e >= -60) {
        const int shift = -e;
        const uint64_t scaled = m * 100;  // below 2^60
        uint64_t q = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        whole = q / 100;
        cents = static_cast<unsigned>(q % 100);
    }
    // Otherwise the shift is over 60: 100 * m < 2^60 is less than half of 2^shift, so the value
    // rounds to 0.00 and is never a tie (zeros and subnormals among them).

    char* p = buf;
    if ((bits >> 63) != 0) *p++ = '-';  // -0.0 and negatives that round to zero keep the sign
    p = std::to_chars(p, buf + kAmountBufferSize, whole).ptr;
    p[0] = '.';
    p[1] = static_cast<char>('0' + cents / 10);
    p[2] = static_cast<char>('0' + cents % 10);
    return static_cast<size_t>(p + 3 - buf);
}

namespace {

// The text of c / 100, its trailing zeros dropped, for the number of cents c whose value reads
// back to d, if there is one; 0, and nothing written, if there is not. With |d| = m * 2^-s
// (|d| from 2^-8 to 2^46, where the doubles lie less than a cent apart, so c is unique) c is
// |d| * 100 rounded to the nearest integer, and c / 100 reads back to |d| when it lies less
// than half the gap to the next double from it: when |c * 2^s - 100 * m| < 50, or 25 below a
// power of two, where the gap below is half as wide. With x = 25 * m and t = s - 2 that is
// |c * 2^t - x| < 12.5 (6.25), in exact 64-bit arithmetic, and an integer never ties it.
size_t PutShortestCents(double d, char* buf) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    if (biased < 1023 - 8 || biased >= 1023 + 46) return 0;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int t = 1075 - biased - 2;  // 5 to 58
    const std::uint64_t x = 25 * m;   // below 2^58
    const std::uint64_t rounded = (x + (std::uint64_t{1} << (t - 1))) >> t << t;
    // Without a branch: which way the rounding went is as likely one way as the other.
    const auto offset = static_cast<std::int64_t>(rounded - x);
    const auto distance = static_cast<std::uint64_t>(offset < 0 ? -offset : offset);
    const std::uint64_t limit = 12 >> static_cast<int>(offset < 0 && m == (std::uint64_t{1} << 52));
    if (distance > limit) return 0;
    const std::uint64_t c = rounded >> t;
    const std::uint64_t whole = c / 100;
    const auto cents = static_cast<unsigned>(c % 100);
    if (cents == 0 && whole >= 100000) return 0;  // the exponent form is shorter
    char* p = buf;
    if (std::signbit(d)) *p++ = '-';
    p = std::to_chars(p, buf + CCostingSheet::kAmountBufferSize, whole).ptr;
    if (cents != 0) {
        p[0] = '.';
        p[1] = static_cast<char>('0' + cents / 10);
        p[2] = static_cast<char>('0' + cents % 10);
        p += cents % 10 != 0 ? 3 : 2;
    }
    return static_cast<size_t>(p - buf);
}

}  // namespace

// Most amounts are whole cents. Below 2^46 the doubles lie less than a cent apart, so a value that
// is exactly the double nearest to c / 100 has no text shorter than c / 100 without its trailing
// zeros. With decimals, and for whole numbers below 100000, that fixed form is also shorter than
// the exponent form, as std::to_chars chooses; everything else goes to std::to_chars.
size_t CCostingSheet::FormatShortest(double d, char* buf) {
    if (d == 0.0) {  // most widths and heights
        char* p = buf;
        if (std::signbit(d)) *p++ = '-';
        *p++ = '0';
        return static_cast<size_t>(p - buf);
    }
    if (const size_t n = PutShortestCents(d, buf)) return n;
    // Up to eight decimals: what has no text in cents has none shorter than FormatFewDecimals's.
    if (const size_t n = FormatFewDecimals(d, buf)) return n;
    const auto r = std::to_chars(buf, buf + kAmountBufferSize, d);
    return static_cast<size_t>(r.ptr - buf);
}

// Up to eight decimals (a quantity in quarters by a price in cents has four). Below 10^6 the
// doubles lie less than 2^-32 apart, so at most one integer c lies where |d| * 10^8 reads back
// to |d|, and it is the one nearest to the computed |d| * 10^8 (off by less than 0.02); c is an
// exact double, and c / 10^8, one correctly rounded division, is the double that the text of
// c / 10^8 reads back to. When it is |d|, no other decimal of eight places reads back to d, and
// any that does with fewer places is c / 10^8 with its trailing zeros dropped: that is the
// shortest text. For |d| >= 1 its fixed form is shorter than the exponent form; below 1 only
// while there are few zeros after the point. Anything else returns 0, for std::to_chars.
size_t CCostingSheet::FormatFewDecimals(double d, char* buf) {
    static constexpr double kScale = 1e8;
    static constexpr std::uint64_t kPowers[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const double magnitude = std::fabs(d);
    if (!(magnitude >= 1e-4 && magnitude < 1e6)) return 0;
    const auto c = static_cast<std::uint64_t>(magnitude * kScale + 0.5);
    if (static_cast<double>(c) / kScale != magnitude) return 0;
    const std::uint64_t whole = c / 100000000;
    std::uint64_t fraction = c % 100000000;
    // The trailing zeros dropped four, two and one at a time.
    int places = 8;
    if (fraction == 0) {
        places = 0;
    } else {
        if (fraction % 10000 == 0) {
            fraction /= 10000;
            places -= 4;
        }
        if (fraction % 100 == 0) {
            fraction /= 100;
            places -= 2;
        }
        if (fraction % 10 == 0) {
            fraction /= 10;
            places -= 1;
        }
    }
    if (places == 0 && whole >= 100000) return 0;
    if (whole == 0) {
        int digits = 1;
        while (digits < places && fraction >= kPowers[digits]) ++digits;
        const int zeros = places - digits;
        // "0.0ddd" against "d.dde-02": the fixed form only while it is the shorter.
        if (zeros > (digits == 1 ? 1 : 2)) return 0;
    }
    char* p = buf;
    if (std::signbit(d)) *p++ = '-';
    p = std::to_chars(p, buf + kAmountBufferSize, whole).ptr;
    if (places > 0) {
        *p++ = '.';
        std::uint64_t rest = fraction;
        for (int i = places - 1; i >= 0; --i, rest /= 10) p[i] = static_cast<char>('0' + rest % 10);
        p += places;
    }
    return static_cast<size_t>(p - buf);
}

std::u16string_view CCostingSheet::AmountText(double d, char16_t* buf) {
    char text[kAmountBufferSize];
    const size_t n = FormatAmount(d, text);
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
