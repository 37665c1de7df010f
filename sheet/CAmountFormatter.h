// The texts of an amount: printf's "%0.2f" of every cell, and the shortest text that reads back to
// the same double, of the raw fields of JSON. Both without the locale, and byte for byte what the
// C library writes.
#pragma once

#include <cstddef>

class CAmountFormatter {
public:
    // The longest text FormatAmount writes (the largest finite double), with room to spare.
    static constexpr size_t kBufferSize = 336;

    // "%0.2f": writes the text into buf (at least kBufferSize bytes) and returns its length.
    static size_t FormatAmount(double d, char* buf);
    // The shortest text that reads back to the same finite double, as std::to_chars writes it (fixed
    // or exponent form, whichever is shorter); buf holds at least kBufferSize bytes.
    static size_t FormatShortest(double d, char* buf);
    // FormatShortest's text of a finite double of at most eight decimals, in the fixed form where
    // std::to_chars would choose it; 0, and nothing written, where that cannot be shown cheaply.
    static size_t FormatFewDecimals(double d, char* buf);
};
