// The cell rules that every CSV the program writes shares (the export, the sheet's CSV, the
// quote's CSV): RFC 4180 quoting, and the text mark, an apostrophe, that keeps a spreadsheet from
// reading a text cell as a formula. Each writer decides which of its cells need quotes; the
// quoting itself is written here once.
#pragma once

#include <string>
#include <string_view>

class CCsvWriter {
public:
    // The characters that make a spreadsheet read a cell as a formula when it starts with one:
    // = + - @, a tab and a carriage return.
    static bool IsFormulaStart(char c);
    // TRUE when a text cell must get the text mark: it starts with such a character, or with
    // apostrophes and then such a character (so that taking one apostrophe off gives it back).
    static bool NeedsTextMark(std::string_view text);
    // TRUE when the text holds a comma or a quote, which RFC 4180 quotes in any cell.
    static bool HoldsCommaOrQuote(std::string_view text);

    // Appends the cell as it is, or, with bQuote or bMark, in quotes with its quotes doubled,
    // the text mark first with bMark.
    static void AppendCell(std::string& out, std::string_view text, bool bQuote, bool bMark = false);
};
