#include "afx/CKeyHelpWnd.h"

#include <algorithm>

#include "afx/AfxResources.h"
#include "afx/AfxText.h"
#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"

namespace {
constexpr int kKeyColumn = 22;  // keys up to this width share their line with the meaning

// Words of text that fill lines of at most nWidth columns.
std::vector<std::u16string> Wrap(std::u16string_view text, int nWidth) {
    std::vector<std::u16string> lines;
    std::u16string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(u' ', at), text.size());
        const std::u16string_view word = text.substr(at, end - at);
        // The 1 is the space before the word. A word wider than nWidth is not cut: it gets a line
        // to itself and overruns.
        if (!line.empty() && AfxTextWidth(std::u16string_view(line)) + 1 + AfxTextWidth(word) > nWidth) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += u' ';
        line += word;
        at = end + 1;
    }
    // Empty text still gives one empty line, so Layout can rely on does[0].
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}
}  // namespace

CKeyHelpWnd::CKeyHelpWnd(const CString& strScreen, BOOL bEverywhere) : m_strScreen(strScreen), m_bEverywhere(bEverywhere) {
    Create(u"KeyHelp", nullptr, WS_POPUP | WS_VISIBLE, CRect(), nullptr, 0);
    Place();
}

// The window system places the screen (CWndPeer::PlaceWindow); its lines wrap to the place's width
// in text columns, less the box's border and margins, or to the widest line's without a place.
void CKeyHelpWnd::Place() {
    CRect rect;
    if (CWndPeer* peer = GetPeer(); peer && peer->PlaceWindow(rect)) MoveWindow(rect);
    m_lines = Layout(m_strScreen, m_bEverywhere, (m_rect.Width() > 4 ? m_rect.Width() : kWidestLine) - 4);
}

std::vector<CString> CKeyHelpWnd::Layout(const CString& strScreen, BOOL bEverywhere, int nCols) {
    std::vector<CString> lines;
    const int keyCols = std::min(kKeyColumn, std::max(8, nCols / 3));
    // With 72 columns the keys get 22 and the meanings 46; the 4 are the indent of two and the gap
    // of two. Below 22 columns the minimums of 8 and 10 win and lines run wider than nCols.
    const int doesCols = std::max(10, nCols - keyCols - 4);
    auto section = [&](const CString& screen) {
        bool any = false;
        for (const AFX_KEY_HELP& k : AfxGetResources().keyHelp) {
            if (screen != CString(k.lpszScreen)) continue;
            // The heading waits for the first matching key, so a screen without keys leaves
            // neither a title nor a blank line.
            if (!any) {
                if (!lines.empty()) lines.emplace_back();
                lines.emplace_back(screen);
                any = true;
            }
            const std::u16string keys = k.lpszKeys;
            const std::vector<std::u16string> does = Wrap(k.lpszDoes, doesCols);
            size_t first = 0;
            const int keyWidth = AfxTextWidth(std::u16string_view(keys));
            if (keyWidth <= keyCols) {
                lines.emplace_back(u"  " + keys + std::u16string(static_cast<size_t>(keyCols - keyWidth + 2), u' ') + does[0]);
                first = 1;
            } else {
                // Keys too wide for their column stand alone, and first stays 0 so that the whole
                // meaning follows below.
                lines.emplace_back(u"  " + keys);
            }
            for (size_t i = first; i < does.size(); ++i)
                lines.emplace_back(std::u16string(static_cast<size_t>(keyCols + 4), u' ') + does[i]);
        }
    };
    section(strScreen);
    if (bEverywhere) section(CString(u"Everywhere"));
    return lines;
}

void CKeyHelpWnd::OnScreenResized() {
    Place();
    ScrollTo(m_nTop);
}

void CKeyHelpWnd::Track() {
    // Read before SetFocus takes the focus away, and given back only after the popup is destroyed.
    CWnd* previousFocus = GetFocus();
    SetFocus();
    RunModalLoop();
    DestroyWindow();
    RestoreFocus(previousFocus);
}

void CKeyHelpWnd::ScrollTo(int nTop) {
    // The last page stays full: 30 lines in 19 body rows allow 0 to 11. End relies on this clamp
    // when it passes the line count.
    m_nTop = std::clamp(nTop, 0, std::max(0, static_cast<int>(m_lines.size()) - BodyRows()));
}

BOOL CKeyHelpWnd::OnKey(const CEvent& e) {
    // One line less than the body, so that a line of the old page stays in sight.
    const int page = std::max(1, BodyRows() - 1);
    switch (e.nKey) {
    case AfxKey::Up: ScrollTo(m_nTop - 1); break;
    case AfxKey::Down: ScrollTo(m_nTop + 1); break;
    case AfxKey::PageUp: ScrollTo(m_nTop - page); break;
    case AfxKey::PageDown: ScrollTo(m_nTop + page); break;
    case AfxKey::Home: ScrollTo(0); break;
    case AfxKey::End: ScrollTo(static_cast<int>(m_lines.size())); break;
    case AfxKey::Escape:
    case AfxKey::Enter:
    case AfxKey::F1:
    case U'q':
    case U'?': EndModalLoop(IDOK); break;
    default: break;
    }
    // Keys without a meaning here count as handled too, so they go no further while the popup is
    // up.
    return TRUE;
}

BOOL CKeyHelpWnd::OnMouse(const CEvent& e) {
    if (e.action == CEvent::wheelUp) ScrollTo(m_nTop - 3);
    else if (e.action == CEvent::wheelDown) ScrollTo(m_nTop + 3);
    else if (e.action == CEvent::press) EndModalLoop(IDOK);
    return TRUE;
}

std::unique_ptr<CWndPeer> CKeyHelpWnd::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
