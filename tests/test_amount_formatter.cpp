// The texts of an amount: "%0.2f" exactly as printf writes it, and the shortest text that reads
// back, exactly as std::to_chars writes it.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sheet/CAmountFormatter.h"
#include "sheet/CCostingSheet.h"

namespace {

std::string Printf(double d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%0.2f", d);
    return buf;
}

std::string Formatted(double d) {
    char buf[CAmountFormatter::kBufferSize];
    return std::string(buf, CAmountFormatter::FormatAmount(d, buf));
}

// FormatShortest's text of each value, and FormatFewDecimals's where it writes one, against
// std::to_chars.
void ExpectShortestAsToChars(const std::vector<double>& values) {
    for (double v : values) {
        char expected[400];
        const auto r = std::to_chars(expected, expected + sizeof expected, v);
        char buf[CAmountFormatter::kBufferSize];
        const size_t n = CAmountFormatter::FormatShortest(v, buf);
        ASSERT_EQ(std::string(buf, n), std::string(expected, r.ptr)) << std::bit_cast<std::uint64_t>(v);
        if (const size_t m = CAmountFormatter::FormatFewDecimals(v, buf)) {
            ASSERT_EQ(std::string(buf, m), std::string(expected, r.ptr)) << std::bit_cast<std::uint64_t>(v);
        }
    }
}

}  // namespace

TEST(AmountFormatter, AmountsAreFormattedExactlyAsPrintfDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double hard[] = {
        0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 0.625, 2.675, 1.005, 1.125, -0.125, -2.675, 0.994999999999999,
        0.995, 9.995, 99.995, 1e15 + 0.125, 4503599627370495.5, 1e22, 1e23, -1e22, 123456789.125,
        DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(), DBL_MAX, -DBL_MAX, DBL_EPSILON,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), nan, -nan,
        std::bit_cast<double>(0x7FF0000000000001ull), std::bit_cast<double>(0xFFF8DEADBEEF0001ull),
        // Exact halfway cents (odd eighths), each way to even, and their neighbours.
        0.875, -0.375, -0.625, 2.5 / 100 * 5, 1.0 / 8 * 1001, 1.0 / 8 * 1003, 1125899906842623.875,
        -1125899906842623.625, 1125899906842624.125, std::nextafter(0.125, 1.0), std::nextafter(0.125, 0.0),
        std::nextafter(0.375, 1.0), std::nextafter(0.375, 0.0), std::nextafter(-0.625, -1.0),
        // Where the last bits of the scaled value are shifted out: 2^-8, 2^-60 and around them.
        std::ldexp(1.0, -8), std::ldexp(1.0, -9), std::ldexp(1.0, -60), std::ldexp(1.0, -61),
        std::ldexp(0x1FFFFFFFFFFFFFp0, -60), std::ldexp(0x1FFFFFFFFFFFFFp0, -61), std::ldexp(0x1FFFFFFFFFFFFFp0, -113),
        std::ldexp(0x1FFFFFFFFFFFFFp0, -114), 0.004999999999999999, 0.005000000000000001, -0.005, -0.0049,
        // Tiny negatives keep their sign; subnormals round to zero.
        -1e-300, -std::numeric_limits<double>::denorm_min(), std::bit_cast<double>(0x000FFFFFFFFFFFFFull),
        std::bit_cast<double>(0x800FFFFFFFFFFFFFull),
        // Integers: 2^53 and beside it, the last below 2^63, 2^63 itself and on, powers of ten.
        9007199254740991.0, 9007199254740992.0, 9007199254740994.0, -9007199254740993.0, 4503599627370497.5,
        9223372036854774784.0, -9223372036854774784.0, 9223372036854775808.0, -9223372036854775808.0,
        18446744073709551616.0, 1e15, 1e16, 1e17, 1e18, 1e19, -1e19, 999999999999999.875, 1e15 - 0.125,
        99999999999999.995, 0.01, 0.1, 0.29, 1.15, 1.45, 8.675, 1e-2 * 3,
    };
    for (double d : hard) {
        SCOPED_TRACE(testing::Message() << std::hex << std::bit_cast<std::uint64_t>(d));
        EXPECT_EQ(Formatted(d), Printf(d));
        EXPECT_EQ(CCostingSheet::AmountText(d).ToUtf8(), Printf(d));
    }

    // Random bit patterns cover every exponent, sign and NaN; a narrow sweep near cents covers halfway cases.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> cents(-1000.0, 1000.0);
    for (int i = 0; i < 5000; ++i) {
        const double patterns[] = {std::bit_cast<double>(random()), std::round(cents(random) * 200.0) / 200.0};
        for (double d : patterns) ASSERT_EQ(Formatted(d), Printf(d)) << std::hex << std::bit_cast<std::uint64_t>(d);
    }
}

TEST(AmountFormatter, AmountsAsPrintfInEveryBinaryRange) {
    std::mt19937_64 random(20261218);
    const auto expectPrintf = [](double d) {
        ASSERT_EQ(Formatted(d), Printf(d)) << std::hex << std::bit_cast<std::uint64_t>(d);
    };
    // Every exponent from below 2^-61 (all shifted out) to above 2^63 (the fallback), with either sign
    // and random fractions, plus the smallest and largest fractions of each exponent.
    for (int exponent = -70; exponent <= 70; ++exponent) {
        SCOPED_TRACE(testing::Message() << "2^" << exponent);
        const std::uint64_t biased = static_cast<std::uint64_t>(exponent + 1023) << 52;
        for (int i = 0; i < 400; ++i) {
            const std::uint64_t sign = (random() & 1) << 63;
            expectPrintf(std::bit_cast<double>(sign | biased | (random() >> 12)));
        }
        for (std::uint64_t fraction : {0ull, 1ull, 0xFFFFFFFFFFFFFull}) {
            expectPrintf(std::bit_cast<double>(biased | fraction));
            expectPrintf(-std::bit_cast<double>(biased | fraction));
        }
    }
    // The exact halfway cents are the odd eighths, which doubles hold up to 2^50; with them the
    // doubles either side of each, whose exact values are just off the tie.
    for (int i = 0; i < 20000; ++i) {
        const int bits = static_cast<int>(random() % 51) + 3;
        const std::uint64_t odd = (random() >> (64 - bits)) | 1;
        const double tie = std::ldexp(static_cast<double>(odd), -3);
        for (double d : {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, HUGE_VAL)}) expectPrintf(d);
    }
    // Amounts as lists hold them: whole cents worked out in doubles, prices times quantities.
    std::uniform_int_distribution<std::int64_t> cents(-100000000000, 100000000000);
    for (int i = 0; i < 20000; ++i) {
        const double price = static_cast<double>(cents(random)) / 100;
        expectPrintf(price);
        expectPrintf(price * (static_cast<double>(cents(random) % 100000) / 100));
    }
}

// The shortest text of a double, as JSON writes the raw fields: the same as std::to_chars on whole
// cents of every size (where the fast path works), either side of 2^46 (where it stops), on round
// numbers whose exponent form is shorter, and on any double.
TEST(AmountFormatter, ShortestTextIsThatOfToChars) {
    std::vector<double> values = {0.0, -0.0, 0.01, -0.01, 0.05, 0.1, 0.3, 0.1 + 0.2, 1.0, 9.99, 99.995, 100.0, 1000.0, 10000.0,
                                  100000.0, 120000.0, 1e6, 1234500.0, 1e13, 1e20, 5e-324, DBL_MIN, DBL_MAX, 0.001, 0.015, 2.675};
    for (int k = 0; k < 300000; ++k) values.push_back(k / 100.0);
    std::mt19937_64 rng(42);
    for (int i = 0; i < 200000; ++i) {
        const auto cents = static_cast<double>(rng() % 100000000000ull);
        values.push_back(cents / 100.0);
        values.push_back(-cents / 100.0);
        values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 90));
    }
    for (int e = 40; e <= 50; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double d : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p + 0.25, p - 0.5, p + 0.01}) values.push_back(d);
    }
    ExpectShortestAsToChars(values);
}

// The shortest text of values of up to eight decimals, and of their neighbours, which need more:
// the same as std::to_chars, in fixed and exponent form, at both ends of the range it covers and
// around powers of ten.
TEST(AmountFormatter, ShortestTextOfFewDecimalsIsThatOfToChars) {
    std::vector<double> values;
    std::mt19937_64 rng(7);
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int i = 0; i < 300000; ++i) {
        const int places = static_cast<int>(rng() % 10);
        const auto c = static_cast<double>(rng() % (rng() % 2 ? 100000000000ull : 100000ull));
        values.push_back(c / kPowers[places]);
    }
    // Quantities in quarters by prices in cents, as lists hold them.
    for (int q = 1; q <= 400; ++q)
        for (int cents = 0; cents < 2000; cents += 7) values.push_back((q * 0.25) * (cents / 100.0));
    for (double edge : {1e-4, 0.001, 0.01, 0.1, 1.0, 10.0, 1e5, 1e7, 9e7, 90071992.0, 0.000105, 0.00123, 0.0123, 0.005, 0.05})
        values.push_back(edge);
    // Products that are not quite the decimal they stand for (16 and 17 digits), of every size to
    // 10^15; binary fractions there, whose shortest texts tie; and the values either side of 2^39
    // and of the powers of ten, where the number of whole digits changes.
    for (int i = 0; i < 50000; ++i) {
        const double a = static_cast<double>(rng() % 10000000) / 100.0;
        const double b = static_cast<double>(rng() % 1000000) / kPowers[1 + rng() % 4];
        values.push_back(a * b);
        values.push_back(std::ldexp(static_cast<double>(rng() % 8 + 1), -3) + static_cast<double>(rng() % 1000000000000000ull));
    }
    for (int e = 0; e <= 16; ++e) {
        const double p = std::pow(10.0, e);
        for (double d : {p, p - 0.1, p + 0.1, p - 1.0 / 3.0, p + 1.0 / 3.0}) values.push_back(d);
    }
    values.push_back(std::ldexp(1.0, 39));
    values.push_back(std::ldexp(1.0, 39) - 0.0001);
    const size_t base = values.size();
    for (size_t i = 0; i < base; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], 1e300));
    }
    for (size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
    ExpectShortestAsToChars(values);
}
