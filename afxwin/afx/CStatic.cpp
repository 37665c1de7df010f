#include "afx/CStatic.h"

#include <algorithm>

#include "afx/AfxText.h"
#include "afx/AfxUtf.h"
#include "afx/CWindowSystem.h"

BOOL CStatic::Create(const char16_t* lpszText, DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(u"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

namespace {
// How many code units of the text make the longest start of it that fits in nWidth columns; at
// least one character, so that a word longer than any line is still cut into lines of its own.
size_t FittingPrefix(std::u16string_view text, int nWidth) {
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + 1;
        if (AfxIsHighSurrogate(text[end]) && next < text.size()) ++next;
        if (end > 0 && AfxTextWidth(text.substr(0, next)) > nWidth) break;
        end = next;
    }
    return end;
}
}  // namespace

std::vector<std::u16string> CStatic::WrapText(std::u16string_view text, int nWidth) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == u'\r') para.remove_suffix(1);
        std::u16string line;
        size_t pos = 0;
        while (pos < para.size()) {
            size_t space = para.find(u' ', pos);
            if (space == std::u16string_view::npos) space = para.size();
            const std::u16string_view word = para.substr(pos, space - pos);
            const std::u16string candidate = line.empty() ? std::u16string(word) : line + u" " + std::u16string(word);
            if (!line.empty() && AfxTextWidth(candidate) > nWidth) {
                lines.push_back(line);
                line = std::u16string(word);
            } else {
                line = candidate;
            }
            // A word wider than a line (a long path) is cut where the line ends.
            while (nWidth > 0 && AfxTextWidth(line) > nWidth) {
                const size_t cut = FittingPrefix(line, nWidth);
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
            pos = space + 1;
        }
        lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

std::unique_ptr<CWndPeer> CStatic::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
