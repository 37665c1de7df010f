// What the soak walk types, pastes and resizes to, drawn from one seeded generator, and how the
// program must read what ends up in a field: numbers good, garbage, huge, negative, infinite and
// NaN; names in many scripts; pastes full of controls; terminal sizes down to 1×1.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

class CSoakInput {
public:
    explicit CSoakInput(std::uint64_t nSeed) : m_random(nSeed) {}

    std::uint64_t Next() { return m_random(); }
    int Below(int n);                          // 0 .. n-1
    bool Chance(int nPerMille);                // true nPerMille times in 1000
    // One index drawn by weight.
    template <size_t N>
    int Weighted(const int (&weights)[N]) {
        int total = 0;
        for (int w : weights) total += w;
        int r = Below(total);
        for (size_t i = 0; i < N; ++i) {
            if (r < weights[i]) return static_cast<int>(i);
            r -= weights[i];
        }
        return 0;
    }

    // Text for a number field: a number in one of its many forms, or something that is none.
    std::u16string NumberText();
    // A material name: letters of many scripts, wide and combining characters, emoji, spaces, and
    // now and then a few thousand units.
    std::u16string ItemName();
    // A name for the Save As field: no '/', never starting with '.' or a space; now and then
    // longer than a file name may be.
    std::u16string FileName();
    // A paste and what an edit field keeps of it: controls, line breaks, escape sequences, the
    // end-of-paste marker and bidi overrides among ordinary text. For a file name: no '/' and
    // no lone surrogate.
    struct Paste {
        std::u16string raw;
        std::u16string kept;
    };
    Paste PasteText(bool bFileName = false);
    // One character typed on its own (a key), now and then one that a field must drop.
    std::u16string TypedChar(bool bFileName = false);
    // A terminal size: mostly workable, now and then tiny (1×1, 0×0), just too small, or huge.
    void Size(int& nRows, int& nCols);

    // How a number field is read, from the field's grammar alone: spaces around, one sign, then
    // digits with a point and an exponent, or inf, infinity, nan and nan(0xPAYLOAD); decimal
    // values as strtod gives them. Nothing when the text is no number.
    static std::optional<double> ReadNumber(std::u16string_view text);
    // Characters an edit field drops: controls, line and paragraph separators, bidi controls.
    static bool IsDropped(char16_t u);
    // What an edit field keeps of a text typed or pasted into it: all but the characters it drops.
    static std::u16string Kept(std::u16string_view text);

private:
    char32_t NameChar();

    std::mt19937_64 m_random;
};
