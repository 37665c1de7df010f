/*
 * Turns UTF-16 text into code points that can be drawn, measures them in terminal columns and cuts
 * them to a width. Clean joins surrogate pairs and replaces what must not reach the screen;
 * ToTerminal runs Clean, then adds up RawWidth and appends UTF-8 until the limit. RawWidth relies
 * on wcwidth, so its callers hold a Utf8Locale while they use it.
 */
#include "afx/CDisplayText.h"

#include <clocale>
#include <cwchar>
#include <locale.h>

#include "afx/CString.h"

namespace {

// wcwidth answers for the thread's locale; the widths are those of UTF-8, whatever LC_CTYPE says.
class Utf8Locale {
public:
    Utf8Locale() {
        // Made once and kept for later calls; if it can't be made, m_previous stays null and the
        // thread's own locale remains in use.
        static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (loc) m_previous = uselocale(loc);
    }
    ~Utf8Locale() {
        if (m_previous) uselocale(m_previous);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

bool IsFormatControl(char32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029 || cp == 0x180E ||
           (cp >= 0x206A && cp <= 0x206F) || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

int RawWidth(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return 1;
    return wcwidth(static_cast<wchar_t>(cp));
}

}  // namespace

char32_t CDisplayText::CleanChar(char32_t cp) {
    if (cp < 0x20) return 0x2400 + cp;
    if (cp == 0x7F) return 0x2421;
    if (cp < 0x7F) return cp;
    if ((cp >= 0x80 && cp < 0xA0) || IsFormatControl(cp) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0xFFFD;
    Utf8Locale utf8;
    return RawWidth(cp) < 0 ? 0xFFFD : cp;
}

std::u32string CDisplayText::Clean(std::u16string_view text) {
    Utf8Locale utf8;
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        // A tab, 0x09, becomes U+2409. A surrogate still here had no partner and ends as U+FFFD.
        if (cp < 0x20) cp = 0x2400 + cp;
        else if (cp == 0x7F) cp = 0x2421;
        else if (cp >= 0x7F && ((cp < 0xA0) || IsFormatControl(cp) || (cp >= 0xD800 && cp <= 0xDFFF) || RawWidth(cp) < 0))
            cp = 0xFFFD;
        out += cp;
    }
    return out;
}

int CDisplayText::Width(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return 1;
    Utf8Locale utf8;
    const int w = RawWidth(cp);
    // A code point wcwidth can't measure counts as one column.
    return w < 0 ? 1 : w;
}

int CDisplayText::Width(std::u32string_view clean) {
    Utf8Locale utf8;
    int total = 0;
    for (char32_t cp : clean) {
        const int w = RawWidth(cp);
        total += w < 0 ? 1 : w;
    }
    return total;
}

std::string CDisplayText::ToTerminal(std::u16string_view text, int maxCols) {
    const std::u32string clean = Clean(text);
    Utf8Locale utf8;
    std::string out;
    out.reserve(clean.size());
    int cols = 0;
    for (char32_t cp : clean) {
        int w = RawWidth(cp);
        if (w < 0) w = 1;
        // With maxCols 3, two wide characters give only the first, since 2 + 2 exceeds 3.
        // Zero-width marks still fit on a full line.
        if (cols + w > maxCols) break;
        cols += w;
        AfxAppendUtf8(out, cp);
    }
    return out;
}
