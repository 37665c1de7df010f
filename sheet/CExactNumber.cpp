#include "sheet/CExactNumber.h"

#include <algorithm>
#include <bit>
#include <climits>

CExactNumber CExactNumber::FromDouble(double d) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field != 0) mantissa |= std::uint64_t{1} << 52;
    CExactNumber n;
    n.m_bNegative = (bits >> 63) != 0 && mantissa != 0;
    n.m_nExponent = (field == 0 ? 1 : field) - 1075;
    n.m_words = {static_cast<std::uint32_t>(mantissa), static_cast<std::uint32_t>(mantissa >> 32)};
    Trim(n.m_words);
    return n;
}

CExactNumber CExactNumber::FromInt64(std::int64_t v) {
    CExactNumber n;
    n.m_bNegative = v < 0;
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    n.m_words = {static_cast<std::uint32_t>(magnitude), static_cast<std::uint32_t>(magnitude >> 32)};
    Trim(n.m_words);
    return n;
}

CExactNumber operator+(const CExactNumber& a, const CExactNumber& b) {
    if (a.m_words.empty()) return b;
    if (b.m_words.empty()) return a;
    const int exponent = std::min(a.m_nExponent, b.m_nExponent);
    const CExactNumber::Words wa = CExactNumber::ShiftedLeft(a.m_words, a.m_nExponent - exponent);
    const CExactNumber::Words wb = CExactNumber::ShiftedLeft(b.m_words, b.m_nExponent - exponent);
    CExactNumber sum;
    sum.m_nExponent = exponent;
    if (a.m_bNegative == b.m_bNegative) {
        sum.m_words = CExactNumber::Sum(wa, wb);
        sum.m_bNegative = a.m_bNegative;
    } else if (const int order = CExactNumber::Compare(wa, wb); order != 0) {
        sum.m_words = order > 0 ? CExactNumber::Difference(wa, wb) : CExactNumber::Difference(wb, wa);
        sum.m_bNegative = order > 0 ? a.m_bNegative : b.m_bNegative;
    }
    return sum;
}

CExactNumber operator*(const CExactNumber& a, const CExactNumber& b) {
    CExactNumber product;
    if (a.m_words.empty() || b.m_words.empty()) return product;
    product.m_words.assign(a.m_words.size() + b.m_words.size(), 0);
    for (size_t i = 0; i < a.m_words.size(); ++i) {
        std::uint64_t carry = 0;
        for (size_t j = 0; j < b.m_words.size(); ++j) {
            const std::uint64_t t = std::uint64_t{a.m_words[i]} * b.m_words[j] + product.m_words[i + j] + carry;
            product.m_words[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product.m_words[i + b.m_words.size()] = static_cast<std::uint32_t>(carry);
    }
    CExactNumber::Trim(product.m_words);
    product.m_bNegative = a.m_bNegative != b.m_bNegative;
    product.m_nExponent = a.m_nExponent + b.m_nExponent;
    return product;
}

std::optional<std::int64_t> CExactNumber::Rounded() const {
    if (m_words.empty()) return 0;
    // 2^64 or more, whatever the rounding: out of range before any shifting.
    if (BitLength(m_words) + m_nExponent > 64) return std::nullopt;
    Words whole = m_words;
    bool bHalfOrMore = false;  // the part below one is at least a half
    if (m_nExponent >= 0) {
        whole = ShiftedLeft(whole, m_nExponent);
    } else {
        const int nDrop = -m_nExponent;
        const int nHalfBit = nDrop - 1;
        const size_t halfWord = static_cast<size_t>(nHalfBit / 32);
        bHalfOrMore = halfWord < whole.size() && ((whole[halfWord] >> (nHalfBit % 32)) & 1) != 0;
        const size_t dropWords = static_cast<size_t>(nDrop / 32);
        if (dropWords >= whole.size()) {
            whole.clear();
        } else {
            whole.erase(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(dropWords));
            if (const int bits = nDrop % 32; bits != 0) {
                for (size_t i = 0; i < whole.size(); ++i)
                    whole[i] = (whole[i] >> bits) | (i + 1 < whole.size() ? whole[i + 1] << (32 - bits) : 0);
            }
            Trim(whole);
        }
    }
    if (BitLength(whole) > 63) return std::nullopt;
    std::uint64_t q = whole.empty() ? 0 : whole[0];
    if (whole.size() > 1) q |= std::uint64_t{whole[1]} << 32;
    if (bHalfOrMore) ++q;
    if (q > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return m_bNegative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

CExactNumber::Words CExactNumber::ShiftedLeft(const Words& w, int nBits) {
    if (w.empty() || nBits == 0) return w;
    Words out(static_cast<size_t>(nBits / 32), 0);
    const int bits = nBits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t word : w) {
        out.push_back(bits == 0 ? word : (word << bits) | carry);
        carry = bits == 0 ? 0 : word >> (32 - bits);
    }
    if (carry != 0) out.push_back(carry);
    return out;
}

int CExactNumber::Compare(const Words& a, const Words& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

CExactNumber::Words CExactNumber::Sum(const Words& a, const Words& b) {
    const Words& longer = a.size() >= b.size() ? a : b;
    const Words& shorter = a.size() >= b.size() ? b : a;
    Words out;
    out.reserve(longer.size() + 1);
    std::uint64_t carry = 0;
    for (size_t i = 0; i < longer.size(); ++i) {
        const std::uint64_t t = std::uint64_t{longer[i]} + (i < shorter.size() ? shorter[i] : 0) + carry;
        out.push_back(static_cast<std::uint32_t>(t));
        carry = t >> 32;
    }
    if (carry != 0) out.push_back(static_cast<std::uint32_t>(carry));
    return out;
}

CExactNumber::Words CExactNumber::Difference(const Words& larger, const Words& smaller) {
    Words out(larger);
    std::int64_t borrow = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        std::int64_t t = std::int64_t{out[i]} - (i < smaller.size() ? smaller[i] : 0) - borrow;
        borrow = t < 0 ? 1 : 0;
        if (t < 0) t += std::int64_t{1} << 32;
        out[i] = static_cast<std::uint32_t>(t);
    }
    Trim(out);
    return out;
}

void CExactNumber::Trim(Words& w) {
    while (!w.empty() && w.back() == 0) w.pop_back();
}

int CExactNumber::BitLength(const Words& w) {
    if (w.empty()) return 0;
    return static_cast<int>(32 * (w.size() - 1)) + static_cast<int>(std::bit_width(w.back()));
}
