// An exact binary number: ± a whole number of any size × 2^exponent. Every finite double is one,
// and sums and products of them are again, so the quote's figures are rounded from the exact
// value of the doubles rather than from a product that was already rounded.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class CExactNumber {
public:
    CExactNumber() = default;
    // d must be finite; -0.0 is 0.
    static CExactNumber FromDouble(double d);
    static CExactNumber FromInt64(std::int64_t n);

    friend CExactNumber operator+(const CExactNumber& a, const CExactNumber& b);
    friend CExactNumber operator*(const CExactNumber& a, const CExactNumber& b);

    // The value rounded to a whole number half away from zero; nothing when that is beyond ±INT64_MAX.
    std::optional<std::int64_t> Rounded() const;

private:
    using Words = std::vector<std::uint32_t>;  // the whole number, lowest word first, no zero words on top

    static Words ShiftedLeft(const Words& w, int nBits);
    static int Compare(const Words& a, const Words& b);
    static Words Sum(const Words& a, const Words& b);
    static Words Difference(const Words& larger, const Words& smaller);
    static void Trim(Words& w);
    static int BitLength(const Words& w);

    bool m_bNegative = false;
    Words m_words;
    int m_nExponent = 0;
};
