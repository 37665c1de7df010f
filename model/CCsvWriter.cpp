#include "model/CCsvWriter.h"

bool CCsvWriter::IsFormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

bool CCsvWriter::NeedsTextMark(std::string_view text) {
    const size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos && IsFormulaStart(text[first]);
}

bool CCsvWriter::HoldsCommaOrQuote(std::string_view text) {
    return text.find(',') != std::string_view::npos || text.find('"') != std::string_view::npos;
}

void CCsvWriter::AppendCell(std::string& out, std::string_view text, bool bQuote, bool bMark) {
    if (!bQuote && !bMark) {
        out.append(text);
        return;
    }
    out += '"';
    if (bMark) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}
