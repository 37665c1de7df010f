#include "sheet/CAmountFormatter.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// "00" to "99", two digits a number.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of n < 100 at p.
void PutPair(char* p, unsigned n) { std::memcpy(p, kPairs + 2 * n, 2); }

// The digits of n written at p (at least 20 bytes free); returns their end. Below 10^4, as most
// whole parts of amounts are, without a branch on the number of digits (amounts of every size
// follow each other in a list): the four digits from two pairs of a table, the leading zeros
// shifted out. Above, std::to_chars.
[[gnu::always_inline]] inline char* PutWholeNumber(char* p, std::uint64_t n) {
    if (n < 10000) {
        const auto small = static_cast<unsigned>(n);
        const int digits = 1 + static_cast<int>(small >= 10) + static_cast<int>(small >= 100) + static_cast<int>(small >= 1000);
        const unsigned high = small / 100;
        char four[4];
        PutPair(four, high);
        PutPair(four + 2, small - 100 * high);
        std::uint32_t word;
        std::memcpy(&word, four, sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            word >>= 8 * (4 - digits);
        } else {
            word <<= 8 * (4 - digits);
        }
        std::memcpy(p, &word, sizeof word);
        return p + digits;
    }
    return std::to_chars(p, p + 20, n).ptr;
}

// n < 10^8 as eight digits, leading zeros included, written at p: made in one word, a 16-bit lane
// holding two digits, then a byte one, rather than a division by ten a digit.
void PutEightDigits(char* p, std::uint64_t n) {
    // The first four digits in the low half: on a little-endian machine the order in memory.
    const std::uint64_t fours = (n / 10000) | ((n % 10000) << 32);
    const std::uint64_t hundreds = ((fours * 5243) >> 19) & 0x0000007F0000007F;  // y / 100 for y < 10^4
    const std::uint64_t twos = hundreds | ((fours - 100 * hundreds) << 16);
    const std::uint64_t tens = ((twos * 103) >> 10) & 0x000F000F000F000F;  // z / 10 for z < 100
    std::uint64_t digits = (tens | ((twos - 10 * tens) << 8)) | 0x3030303030303030;
    if constexpr (std::endian::native == std::endian::big) digits = __builtin_bswap64(digits);
    std::memcpy(p, &digits, sizeof digits);
}

// The last nDigits (at most 16) digits of n, leading zeros included, written at p.
char* PutFraction(char* p, std::uint64_t n, int nDigits) {
    char digits[16];
    PutEightDigits(digits, n / 100000000 % 100000000);
    PutEightDigits(digits + 8, n % 100000000);
    std::memcpy(p, digits + 16 - nDigits, static_cast<size_t>(nDigits));
    return p + nDigits;
}

}  // namespace

// printf's "%0.2f" rounds the exact binary value to the nearest cent, half to even. A finite double
// is m * 2^e with m < 2^53, so 100 * m < 2^60 fits in 64 bits and the cents are 100 * m shifted right
// by -e, rounded on the bits shifted out: exact integer arithmetic, without the locale. Values of
// 2^63 or more, infinities and NaNs go to std::to_chars, which gives the same text as printf.
size_t CAmountFormatter::FormatAmount(double d, char* buf) {
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    // A normal value's m has its leading bit, so e = biased - 1075 >= 11 means |d| >= 2^63.
    if (biased >= 1075 + 11) {
        const auto r = std::to_chars(buf, buf + kBufferSize, d, std::chars_format::fixed, 2);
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
        cents = static_cast<unsigned>(q - 100 * whole);
    }
    // Otherwise the shift is over 60: 100 * m < 2^60 is less than half of 2^shift, so the value
    // rounds to 0.00 and is never a tie (zeros and subnormals among them).

    char* p = buf;
    if ((bits >> 63) != 0) *p++ = '-';  // -0.0 and negatives that round to zero keep the sign
    p = PutWholeNumber(p, whole);
    p[0] = '.';
    PutPair(p + 1, cents);
    return static_cast<size_t>(p + 3 - buf);
}

namespace {

// The number c of 10^-K units (K = 2 or 4) whose text reads back to |d| = m * 2^-s, if there is
// one: c is |d| * 10^K rounded to the nearest integer (unique where the doubles lie less than
// 10^-K apart), and c / 10^K reads back to |d| when it lies less than half the gap to the next
// double from it: when |c * 2^s - 10^K * m| < 10^K / 2, or half that just below a power of two,
// where the gap below is half as wide. With x = 5^K * m and t = s - K that is
// |c * 2^t - x| < 5^K / 2 (5^K / 4), in exact 64-bit arithmetic, and an integer never ties it.
template <int K>
bool NearestDecimal(std::uint64_t m, int biased, std::uint64_t& c) {
    static_assert(K == 2 || K == 4);
    constexpr std::uint64_t kFives = K == 2 ? 25 : 625;
    const int t = 1075 - biased - K;
    const std::uint64_t x = kFives * m;  // below 2^63
    const std::uint64_t rounded = (x + (std::uint64_t{1} << (t - 1))) >> t << t;
    // Without a branch: which way the rounding went is as likely one way as the other.
    const auto offset = static_cast<std::int64_t>(rounded - x);
    const auto distance = static_cast<std::uint64_t>(offset < 0 ? -offset : offset);
    const std::uint64_t limit = (kFives / 2) >> static_cast<int>(offset < 0 && m == (std::uint64_t{1} << 52));
    if (distance > limit) return false;
    c = rounded >> t;
    return true;
}

// The text of c / 100, its trailing zeros dropped, for the number of cents c whose value reads
// back to d, if there is one; 0, and nothing written, if there is not. For |d| from 2^-8 to 2^46,
// where the doubles lie less than a cent apart (t from 5 to 58).
size_t PutShortestCents(double d, char* buf) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    if (biased < 1023 - 8 || biased >= 1023 + 46) return 0;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    std::uint64_t c = 0;
    if (!NearestDecimal<2>(m, biased, c)) return 0;
    const std::uint64_t whole = c / 100;
    const auto cents = static_cast<unsigned>(c - 100 * whole);
    if (cents == 0 && whole >= 100000) return 0;  // the exponent form is shorter
    char* p = buf;
    if (std::signbit(d)) *p++ = '-';
    p = PutWholeNumber(p, whole);
    p[0] = '.';
    PutPair(p + 1, cents);
    p += cents == 0 ? 0 : p[2] != '0' ? 3 : 2;
    return static_cast<size_t>(p - buf);
}

// The same for four decimals, the text of c / 10^4, for |d| from 1 to 2^39 (the doubles lie less
// than 10^-4 apart there; t from 10 to 48). Only for a value that has no text in whole cents: its
// last two decimals are not both zero, so its text has three or four, and the fixed form is the
// shorter.
size_t PutShortestTenThousandths(double d, char* buf) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    if (biased < 1023 || biased >= 1023 + 39) return 0;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    std::uint64_t c = 0;
    if (!NearestDecimal<4>(m, biased, c)) return 0;
    const std::uint64_t whole = c / 10000;
    const auto fraction = static_cast<unsigned>(c - 10000 * whole);
    const unsigned high = fraction / 100, low = fraction - 100 * high;
    if (low == 0) return 0;
    char* p = buf;
    if (std::signbit(d)) *p++ = '-';
    p = PutWholeNumber(p, whole);
    *p++ = '.';
    PutPair(p, high);
    PutPair(p + 2, low);
    p += p[3] != '0' ? 4 : 3;
    return static_cast<size_t>(p - buf);
}

__extension__ using Uint128 = unsigned __int128;

// The text of |d| in 1 to 10^15 whose shortest form has 16 or 17 significant digits (a product
// of two amounts that is not quite the decimal it stands for), written at p; 0 for any other. With
// |d| = m * 2^-s and K decimals, a text c / 10^K reads back to |d| when c * 2^(s+1) lies within
// 10^K of X = 2m * 10^K (the ends only for an even m, which they round to); X < 2^108. The c
// nearest to X is the closest text, and it lies within if any does. 16 digits are tried first:
// when they do not read back, 17 do; when they do and 15 do as well, the text is shorter than
// this writes. Near a power of two (the gap below is half as wide) and on a tie, 0 as well.
[[gnu::noinline]] size_t PutShortestLongFraction(double d, char* buf) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    const int biased = static_cast<int>(bits >> 52);
    if (biased < 1023 || biased > 1075) return 0;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    if (m == (std::uint64_t{1} << 52)) return 0;
    const int s = 1075 - biased;  // 0 to 52
    static constexpr std::uint64_t kPowers[17] = {1,           10,           100,           1000,           10000,
                                                  100000,      1000000,      10000000,      100000000,      1000000000,
                                                  10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                                  1000000000000000, 10000000000000000};
    const std::uint64_t whole = m >> s;
    int wholeDigits = 1;
    while (wholeDigits < 17 && whole >= kPowers[wholeDigits]) ++wholeDigits;
    if (wholeDigits > 15) return 0;
    // Whether the nearest text of K decimals, c, reads back to |d|; a tie between two is left alone.
    enum Fit { fits, fitsNot, tie };
    const auto nearest = [m, s](int nDecimals, std::uint64_t& c) {
        const Uint128 power = kPowers[nDecimals];
        const Uint128 x = (Uint128{m} << 1) * power;
        const Uint128 half = Uint128{1} << s;
        const Uint128 rounded = (x + half) >> (s + 1);
        const Uint128 at = rounded << (s + 1);
        const Uint128 distance = at > x ? at - x : x - at;
        if (distance == half) return tie;
        if (distance > power || (distance == power && (m & 1) != 0)) return fitsNot;
        c = static_cast<std::uint64_t>(rounded);
        return fits;
    };
    int nDecimals = 16 - wholeDigits;
    std::uint64_t c = 0, shorter = 0;
    const Fit sixteen = nearest(nDecimals, c);
    if (sixteen == tie) return 0;
    if (sixteen == fits) {
        if (nDecimals == 0 || nearest(nDecimals - 1, shorter) != fitsNot) return 0;
    } else if (nearest(++nDecimals, c) != fits) {
        return 0;
    }
    if (c % 10 == 0) return 0;  // rounded up to a shorter text (9.99... to 10)
    const std::uint64_t wholePart = c / kPowers[nDecimals];
    const std::uint64_t fraction = c % kPowers[nDecimals];
    char* p = buf;
    if (std::signbit(d)) *p++ = '-';
    p = PutWholeNumber(p, wholePart);
    if (nDecimals > 0) {
        *p++ = '.';
        p = PutFraction(p, fraction, nDecimals);
    }
    return static_cast<size_t>(p - buf);
}

// What has no text in whole cents, kept out of FormatShortest so that the common case stays a
// short call.
[[gnu::noinline]] size_t PutShortestOther(double d, char* buf) {
    if (const size_t n = PutShortestTenThousandths(d, buf)) return n;  // the totals of quarters by cents
    // Up to eight decimals: what has no text in cents has none shorter than FormatFewDecimals's.
    if (const size_t n = CAmountFormatter::FormatFewDecimals(d, buf)) return n;
    if (const size_t n = PutShortestLongFraction(d, buf)) return n;
    const auto r = std::to_chars(buf, buf + CAmountFormatter::kBufferSize, d);
    return static_cast<size_t>(r.ptr - buf);
}

}  // namespace

// Most amounts are whole cents. Below 2^46 the doubles lie less than a cent apart, so a value that
// is exactly the double nearest to c / 100 has no text shorter than c / 100 without its trailing
// zeros. With decimals, and for whole numbers below 100000, that fixed form is also shorter than
// the exponent form, as std::to_chars chooses; everything else goes to std::to_chars.
size_t CAmountFormatter::FormatShortest(double d, char* buf) {
    if (d == 0.0) {  // most widths and heights
        char* p = buf;
        if (std::signbit(d)) *p++ = '-';
        *p++ = '0';
        return static_cast<size_t>(p - buf);
    }
    if (const size_t n = PutShortestCents(d, buf)) return n;
    return PutShortestOther(d, buf);
}

// Up to eight decimals (a quantity in quarters by a price in cents has four). Below 10^6 the
// doubles lie less than 2^-32 apart, so at most one integer c lies where |d| * 10^8 reads back
// to |d|, and it is the one nearest to the computed |d| * 10^8 (off by less than 0.02); c is an
// exact double, and c / 10^8, one correctly rounded division, is the double that the text of
// c / 10^8 reads back to. When it is |d|, no other decimal of eight places reads back to d, and
// any that does with fewer places is c / 10^8 with its trailing zeros dropped: that is the
// shortest text. For |d| >= 1 its fixed form is shorter than the exponent form; below 1 only
// while there are few zeros after the point. Anything else returns 0, for std::to_chars.
size_t CAmountFormatter::FormatFewDecimals(double d, char* buf) {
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
    p = PutWholeNumber(p, whole);
    if (places > 0) {
        *p++ = '.';
        std::uint64_t rest = fraction;
        for (int i = places - 1; i >= 0; --i, rest /= 10) p[i] = static_cast<char>('0' + rest % 10);
        p += places;
    }
    return static_cast<size_t>(p - buf);
}
