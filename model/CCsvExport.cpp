#include "model/CCsvExport.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "afx/AfxUtf.h"
#include "model/CCsvWriter.h"

namespace {

// The first lone surrogate of the name, or 0 when its UTF-16 is whole.
char16_t LoneSurrogateIn(std::u16string_view name) {
    // AfxNextCodePoint moves i on, so the loop has no step of its own. A whole pair comes back as
    // one code point above the surrogates; a surrogate that comes back therefore stands alone.
    for (size_t i = 0; i < name.size();)
        if (const char32_t cp = AfxNextCodePoint(name, i); AfxIsSurrogate(cp)) return static_cast<char16_t>(cp);
    return 0;
}

// The import reads nan and -nan as the two quiet NaNs; any other NaN would come back changed.
bool IsPlainNaN(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    return bits == std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
}

void AppendNumber(std::string& out, double d, char chDecimal) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    if (chDecimal != '.') std::replace(buf, r.ptr, '.', chDecimal);
    out.append(buf, r.ptr);
}

// RFC 4180 quoting, also for what a spreadsheet could split or trim: a comma or a semicolon
// (either list separator), the tab of a file separated by tabs, line ends, spaces and tabs at
// either end, and every marked text.
void AppendTextField(std::string& out, std::string_view text, char chSeparator) {
    const bool mark = CCsvWriter::NeedsTextMark(text);
    const bool quote = text.find_first_of(",;\"\r\n") != std::string_view::npos ||
                       (chSeparator == '\t' && text.find('\t') != std::string_view::npos) ||
                       (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                                          text.back() == '\t'));
    CCsvWriter::AppendCell(out, text, quote, mark);
}

}  // namespace

BOOL CCsvExport::Export(const CTallivexList& doc, std::string& out, char chSeparator) {
    m_strError.Empty();
    static constexpr const char* kNumberNames[] = {"Price", "Qty", "Width", "Height", "Total"};
    const char chDecimal = chSeparator == ',' ? '.' : ',';
    std::string csv = "Material";
    for (const char* name : kNumberNames) csv.append(1, chSeparator).append(name);
    csv += "\r\n";
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        const std::string record = "record " + std::to_string(i + 1);
        if (const char16_t u = LoneSurrogateIn(item.m_strName.View())) {
            char code[8];
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(u));
            m_strError = CString::FromUtf8(record + " (Material): the name holds a lone UTF-16 surrogate (U+" + code +
                                           "), which CSV in UTF-8 cannot hold");
            return FALSE;
        }
        AppendTextField(csv, item.m_strName.ToUtf8(), chSeparator);
        const double values[] = {item.m_dPrice, item.m_dQty, item.m_dWidth, item.m_dHeight, item.m_dTotal};
        for (size_t k = 0; k < std::size(values); ++k) {
            if (std::isnan(values[k]) && !IsPlainNaN(values[k])) {
                m_strError = CString::FromUtf8(record + " (" + kNumberNames[k] +
                                               "): a NaN with a payload, which CSV cannot hold (only nan and -nan)");
                return FALSE;
            }
            csv += chSeparator;
            AppendNumber(csv, values[k], chDecimal);
        }
        csv += "\r\n";
    }
    out += csv;
    return TRUE;
}
