#include "afx/CListCtrl.h"
#include "afx/CWindowSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

BOOL CListCtrl::Create(DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(u"SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    if (!pColumn) return -1;
    Column c;
    if (pColumn->mask & LVCF_TEXT) c.strText = pColumn->pszText;
    if (pColumn->mask & LVCF_WIDTH) c.cx = pColumn->cx;
    if (pColumn->mask & LVCF_FMT) c.fmt = pColumn->fmt & LVCFMT_JUSTIFYMASK;
    nCol = std::clamp(nCol, 0, GetColumnCount());
    m_columns.insert(m_columns.begin() + nCol, c);
    return nCol;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    if (!pColumn || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    Column& c = m_columns[static_cast<size_t>(nCol)];
    if (pColumn->mask & LVCF_TEXT) c.strText = pColumn->pszText;
    if (pColumn->mask & LVCF_WIDTH) c.cx = pColumn->cx;
    if (pColumn->mask & LVCF_FMT) c.fmt = pColumn->fmt & LVCFMT_JUSTIFYMASK;
    return TRUE;
}

int CListCtrl::GetNaturalCells(int nCol) const {
    const int cx = m_columns[static_cast<size_t>(nCol)].cx;
    // Adding half a column's pixels rounds to the nearest cell, and even a column of no width
    // keeps one.
    return std::max(1, (cx + kPixelsPerColumn / 2) / kPixelsPerColumn);
}

// Each column is followed by one cell that keeps it apart from the next. When the control is at
// least as wide as the columns at their own widths, the first column takes the room to spare; when
// it is narrower, the columns share its width in the proportion of their widths, so that every
// column shows. Only a control too narrow for a cell of each column leaves some to scrolling.
int CListCtrl::GetColumnCells(int nCol) const {
    const int count = GetColumnCount();
    if (nCol < 0 || nCol >= count) return 0;
    const long long width = m_rect.Width();
    long long natural = 0;
    for (int i = 0; i < count; ++i) natural += GetNaturalCells(i) + 1;
    if (width <= 0 || width == natural) return GetNaturalCells(nCol);
    if (width > natural) return GetNaturalCells(nCol) + (nCol == 0 ? static_cast<int>(width - natural) : 0);
    const long long room = width - count;
    if (room < count) return 1;
    long long total = 0, before = 0;
    for (int i = 0; i < count; ++i) {
        const long long cx = std::max(m_columns[static_cast<size_t>(i)].cx, 0);
        total += cx;
        if (i < nCol) before += cx;
    }
    const long long cx = std::max(m_columns[static_cast<size_t>(nCol)].cx, 0);
    // The column's edges, rounded to the nearest cell, share out the room with nothing left over.
    const auto edge = [&](long long pixels) { return (2 * room * pixels + total) / (2 * total); };
    const long long cells = total > 0 ? edge(before + cx) - edge(before) : room / count;
    return static_cast<int>(std::max(cells, 1LL));
}

int CListCtrl::GetColumnLeft(int nCol) const {
    int left = 0;
    // nCol may equal the column count: the result is then the full width with the last separator,
    // which is what TotalCells uses.
    for (int i = 0; i < nCol; ++i) left += GetColumnCells(i) + 1;
    return left;
}

int CListCtrl::TotalCells() const { return GetColumnCount() ? GetColumnLeft(GetColumnCount()) : 0; }

int CListCtrl::InsertItem(UINT nMask, int nItem, const char16_t* lpszItem, UINT nState, UINT nStateMask, int, LPARAM) {
    nItem = std::clamp(nItem, 0, GetItemCount());
    ++m_nChanges;
    Row row;
    row.nState = (nMask & LVIF_STATE) ? nState & nStateMask & (LVIS_SELECTED | LVIS_EMPHASIZED) : 0;
    if (std::binary_search(m_keptSelection.begin(), m_keptSelection.end(), nItem)) row.nState |= LVIS_SELECTED;
    try {
        if ((nMask & LVIF_TEXT) && lpszItem && *lpszItem) SetCell(row.cells[0], std::u16string_view(lpszItem));
        m_rows.InsertAt(static_cast<size_t>(nItem), row);
    } catch (const std::bad_alloc&) {
        GiveUpRows();
        throw;
    }
    return nItem;
}

void CListCtrl::GiveUpRows() {
    m_rows.FreeAll();
    std::vector<std::vector<Cell>>().swap(m_more);
    m_text.FreeAll();
    m_nTextInUse = 0;
    std::vector<CString>().swap(m_long);
    std::vector<size_t>().swap(m_freeLong);
    std::vector<int>().swap(m_keptSelection);
    m_nTopIndex = 0;
    m_nScrollCells = 0;
    m_nFocusItem = -1;
    m_nClickedItem = -1;
}

namespace {
// Most cells are a few units long: copied in words, without the start-up cost of a string instruction.
void CopyUnits(char16_t* out, const char16_t* in, size_t n) {
    if (n > 64) {
        std::memcpy(out, in, n * sizeof(char16_t));
        return;
    }
    // Four units make one 8-byte word. Going through memcpy keeps this valid for addresses not
    // aligned to 8 bytes; the last loop copies the up to three units left.
    for (; n >= 4; n -= 4, in += 4, out += 4) {
        std::uint64_t word;
        std::memcpy(&word, in, sizeof word);
        std::memcpy(out, &word, sizeof word);
    }
    for (; n > 0; --n) *out++ = *in++;
}
}  // namespace

// The text goes at the end of m_text; once most of m_text is texts since replaced, the cells'
// texts are packed together again.
void CListCtrl::ClearCell(Cell& cell) {
    // A long cell gives its string and slot back for reuse. A short one only lowers the count of
    // units in use; its units stay in m_text as waste until CompactText.
    if (cell.nLength == 0) return;
    if (cell.IsLong()) {
        m_long[cell.nStart] = CString();
        m_freeLong.push_back(cell.nStart);
    } else {
        m_nTextInUse -= cell.nLength;
    }
    cell = Cell();
}

void CListCtrl::SetCell(Cell& cell, CString&& text) {
    // A short text is copied into the shared buffer even when handed over; only a long one is
    // worth moving as a string.
    if (static_cast<size_t>(text.GetLength()) < kLongText) return SetCell(cell, text.View());
    SetLongCell(cell, std::move(text));
}

void CListCtrl::SetLongCell(Cell& cell, CString&& text) {
    // Clearing first puts the cell's own old slot, if it had one, at the back of m_freeLong, so it
    // is the one taken again below.
    ClearCell(cell);
    size_t slot = m_long.size();
    if (!m_freeLong.empty()) {
        slot = m_freeLong.back();
        m_long[slot] = std::move(text);
        m_freeLong.pop_back();
    } else {
        m_long.push_back(std::move(text));
    }
    cell.nStart = static_cast<uint32_t>(slot);
    // A marker that IsLong recognises, not a length; nStart is then an index into m_long instead
    // of an offset into m_text.
    cell.nLength = kLongCell;
}

void CListCtrl::SetCell(Cell& cell, std::u16string_view text) {
    // The old text must be given up before the waste is measured, so that it counts as waste and
    // is not carried along by the packing. The new text must not be a view into m_text, because
    // packing rearranges that buffer before the copy.
    ClearCell(cell);
    if (text.empty()) return;
    size_t used = m_text.GetSize();
    // Packs only when the waste outweighs the live text and the new one together: with 10000 units
    // used, 4000 of them live and 20 to add, 6000 > 4020 packs. Buffers of up to 4096 units are
    // left alone.
    if (used > 4096 && used - m_nTextInUse > m_nTextInUse + text.size()) CompactText();
    used = m_text.GetSize();
    // A cell's place in the texts is 32 bits: a long text, or one beyond that, keeps its own string.
    if (text.size() >= kLongText || used + text.size() > UINT32_MAX) return SetLongCell(cell, CString(text));
    char16_t* at = m_text.Extend(text.size());
    CopyUnits(at, text.data(), text.size());
    // An offset, not a pointer, so the cell stays valid when the buffer moves as it grows.
    cell.nStart = static_cast<uint32_t>(at - m_text.GetData());
    cell.nLength = static_cast<uint32_t>(text.size());
    m_nTextInUse += text.size();
}

void CListCtrl::CompactText() {
    CPlainArray<char16_t> packed;
    packed.Reserve(m_nTextInUse + 1);
    // Every short cell must pass through here, in m_rows and in m_more alike: one left out would
    // keep an offset into the old arrangement. Long cells do not use m_text and are skipped.
    const auto move = [&](Cell& cell) {
        if (cell.nLength == 0 || cell.IsLong()) return;
        char16_t* at = packed.Extend(cell.nLength);
        std::memcpy(at, m_text.GetData() + cell.nStart, cell.nLength * sizeof(char16_t));
        cell.nStart = static_cast<uint32_t>(at - packed.GetData());
    };
    for (size_t i = 0; i < m_rows.GetSize(); ++i)
        for (Cell& cell : m_rows[i].cells) move(cell);
    for (std::vector<Cell>& cells : m_more)
        for (Cell& cell : cells) move(cell);
    // The offsets already refer to packed, so its contents go back to the start of m_text in the
    // same order. m_nTextInUse does not change, as no live text was added or dropped.
    m_text.Clear();
    char16_t* at = m_text.Extend(packed.GetSize());
    if (packed.GetSize()) std::memcpy(at, packed.GetData(), packed.GetSize() * sizeof(char16_t));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const char16_t* lpszText) {
    // Null counts as empty text. The temporary string picks the overload that takes a text over,
    // so a long one is moved instead of copied again.
    return SetItemText(nItem, nSubItem, CString(std::u16string_view(lpszText ? lpszText : u"")));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, CString&& text) { return SetItemCell(nItem, nSubItem, &text, text.View()); }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, std::u16string_view text) {
    return SetItemCell(nItem, nSubItem, nullptr, text);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const CString& text) {
    return SetItemCell(nItem, nSubItem, nullptr, text.View());
}

// A text handed over (pText) may keep its own string; any other is copied into the cells' texts.
BOOL CListCtrl::SetItemCell(int nItem, int nSubItem, CString* pText, std::u16string_view text) {
    try {
        return SetItemCellOrThrow(nItem, nSubItem, pText, text);
    } catch (const std::bad_alloc&) {
        GiveUpRows();
        throw;
    }
}

BOOL CListCtrl::SetItemCellOrThrow(int nItem, int nSubItem, CString* pText, std::u16string_view text) {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0) return FALSE;
    ++m_nChanges;
    Row& row = m_rows[static_cast<size_t>(nItem)];
    const auto set = [&](Cell& cell) {
        if (pText) SetCell(cell, std::move(*pText));
        else SetCell(cell, text);
    };
    if (nSubItem < 4) {
        set(row.cells[static_cast<size_t>(nSubItem)]);
        return TRUE;
    }
    if (row.nMore == 0) {
        m_more.emplace_back();
        row.nMore = static_cast<UINT>(m_more.size());
    }
    std::vector<Cell>& more = m_more[row.nMore - 1];
    if (more.size() <= static_cast<size_t>(nSubItem - 4)) more.resize(static_cast<size_t>(nSubItem - 3));
    set(more[static_cast<size_t>(nSubItem - 4)]);
    return TRUE;
}

// A missing row, sub-item or extra cell reads as empty text. Use the view before any text is
// changed, since that may move the buffer or replace the string behind it.
std::u16string_view CListCtrl::GetItemTextView(int nItem, int nSubItem) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0) return {};
    const Row& row = m_rows[static_cast<size_t>(nItem)];
    if (nSubItem < 4) return CellText(row.cells[static_cast<size_t>(nSubItem)]);
    if (row.nMore == 0) return {};
    const std::vector<Cell>& more = m_more[row.nMore - 1];
    const auto extra = static_cast<size_t>(nSubItem - 4);
    return extra < more.size() ? CellText(more[extra]) : std::u16string_view();
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const { return CString(GetItemTextView(nItem, nSubItem)); }

// The rows go; which rows were selected, the mark and the focus stay for the rows inserted next,
// and so does the room the rows and their texts took, since a rebuild puts as many back.
BOOL CListCtrl::DeleteAllItems() {
    ++m_nChanges;
    m_keptSelection.clear();
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_rows[static_cast<size_t>(i)].nState & LVIS_SELECTED) m_keptSelection.push_back(i);
    m_rows.Clear();
    m_more.clear();
    m_text.Clear();
    m_nTextInUse = 0;
    m_long.clear();
    m_freeLong.clear();
    return TRUE;
}

int CListCtrl::GetSelectionMark() const {
    // A mark beyond the rows reads as -1 but stays stored, so it counts again once a refill
    // reaches that row.
    return m_nSelectionMark < GetItemCount() ? m_nSelectionMark : -1;
}

int CListCtrl::SetSelectionMark(int iIndex) {
    const int old = m_nSelectionMark;
    m_nSelectionMark = iIndex;
    return old;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    if (nItem < 0 || nItem >= GetItemCount()) return 0;
    UINT state = m_rows[static_cast<size_t>(nItem)].nState;
    // The focus is kept once for the whole list and not in the rows, so no two rows can have it.
    if (nItem == m_nFocusItem) state |= LVIS_FOCUSED;
    return state & nMask;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    Row& row = m_rows[static_cast<size_t>(nItem)];
    row.nState = (row.nState & ~nMask) | (nState & nMask & (LVIS_SELECTED | LVIS_EMPHASIZED));
    if (nMask & LVIS_FOCUSED) m_nFocusItem = (nState & LVIS_FOCUSED) ? nItem : (m_nFocusItem == nItem ? -1 : m_nFocusItem);
    return TRUE;
}

int CListCtrl::GetSelectedCount() const {
    const Row* rows = m_rows.GetData();
    return static_cast<int>(std::count_if(rows, rows + m_rows.GetSize(), [](const Row& r) { return (r.nState & LVIS_SELECTED) != 0; }));
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_DELETEALLITEMS: return DeleteAllItems();
    case LVM_GETSELECTIONMARK: return GetSelectionMark();
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const auto mask = static_cast<DWORD>(wParam);
        const DWORD old = m_dwExStyleList;
        // A mask of 0 replaces the whole style; otherwise only the masked bits change. A style of
        // 0x21 with mask 0x20 and value 0 becomes 0x01. The caller gets the old style back.
        m_dwExStyleList = mask == 0 ? static_cast<DWORD>(lParam) : ((m_dwExStyleList & ~mask) | (static_cast<DWORD>(lParam) & mask));
        return static_cast<LRESULT>(old);
    }
    case LVM_INSERTCOLUMN: return InsertColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CListCtrl::RecalcLayout() {
    const int focus = m_nFocusItem;
    const bool focusShown = focus >= 0 && focus < GetItemCount() && focus >= m_nTopIndex &&
                            focus < m_nTopIndex + std::max(1, m_nLaidOutRows);
    m_nLaidOutRows = VisibleRows();
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, GetItemCount() - std::max(1, m_nLaidOutRows)));
    if (focusShown) EnsureVisible(focus);
}

void CListCtrl::SetRowsInView(int nRows) {
    if (nRows == m_nRowsInView) return;
    m_nRowsInView = nRows;
    RecalcLayout();
}

void CListCtrl::EnsureVisible(int nItem) {
    const int visible = std::max(1, VisibleRows());
    if (nItem < m_nTopIndex) m_nTopIndex = nItem;
    // Scrolls no further than needed: with 10 visible rows from row 0, item 15 moves the top to 6,
    // and 15 is the last row in view.
    if (nItem >= m_nTopIndex + visible) m_nTopIndex = nItem - visible + 1;
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, GetItemCount() - 1));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    EnsureVisible(nItem);
    return TRUE;
}

// Without Shift the row becomes the only selected one and the mark; with Shift the selection runs
// from the mark to the row.
void CListCtrl::MoveFocus(int nItem, bool bExtend) {
    if (GetItemCount() == 0) return;
    if (GetStyle() & LVS_SINGLESEL) bExtend = false;
    // OnKey passes positions beyond either end and relies on this clamp.
    nItem = std::clamp(nItem, 0, GetItemCount() - 1);
    m_nFocusItem = nItem;
    // The mark stays put while Shift extends, so the range can grow, shrink or turn round it.
    // Without a mark inside the rows, Shift acts like a plain move.
    if (bExtend && m_nSelectionMark >= 0 && m_nSelectionMark < GetItemCount()) {
        const int lo = std::min(m_nSelectionMark, nItem), hi = std::max(m_nSelectionMark, nItem);
        for (int i = 0; i < GetItemCount(); ++i) {
            UINT& state = m_rows[static_cast<size_t>(i)].nState;
            state = (i >= lo && i <= hi) ? (state | LVIS_SELECTED) : (state & ~LVIS_SELECTED);
        }
    } else {
        for (size_t i = 0; i < m_rows.GetSize(); ++i) m_rows[i].nState &= ~LVIS_SELECTED;
        m_rows[static_cast<size_t>(nItem)].nState |= LVIS_SELECTED;
        m_nSelectionMark = nItem;
    }
    EnsureVisible(nItem);
}

BOOL CListCtrl::OnKey(const CEvent& e) {
    const bool shift = (e.nMods & MOD_SHIFT) != 0;
    // Keys with Ctrl or Alt are refused, so they remain free for others.
    if (e.nMods & ~MOD_SHIFT) return FALSE;
    const int page = std::max(1, VisibleRows() - 1);
    // With no focus yet, -1 makes Down land on row 0; Up and PageDown need cases of their own to
    // land on the first row and at the end of the first page.
    const int focus = m_nFocusItem < 0 ? -1 : m_nFocusItem;
    switch (e.nKey) {
    case AfxKey::Up: MoveFocus(focus < 0 ? 0 : focus - 1, shift); return TRUE;
    case AfxKey::Down: MoveFocus(focus + 1, shift); return TRUE;
    case AfxKey::PageUp: MoveFocus(focus - page, shift); return TRUE;
    case AfxKey::PageDown: MoveFocus(focus < 0 ? page - 1 : focus + page, shift); return TRUE;
    case AfxKey::Home: MoveFocus(0, shift); return TRUE;
    case AfxKey::End: MoveFocus(GetItemCount() - 1, shift); return TRUE;
    case AfxKey::Left: m_nScrollCells = std::max(0, m_nScrollCells - 4); return TRUE;
    // Stops when the last column reaches the right edge; the outer max gives 0 when everything
    // fits.
    case AfxKey::Right: m_nScrollCells = std::max(0, std::min(m_nScrollCells + 4, TotalCells() - m_rect.Width())); return TRUE;
    case U' ':
        if (!shift && GetItemCount() > 0 && !(GetStyle() & LVS_SINGLESEL)) {
            const int row = std::clamp(focus < 0 ? 0 : focus, 0, GetItemCount() - 1);
            // Toggles this row alone and keeps the others, which is how separate rows are chosen
            // together. The mark moves too, so a later Shift range starts here.
            m_rows[static_cast<size_t>(row)].nState ^= LVIS_SELECTED;
            m_nFocusItem = row;
            m_nSelectionMark = row;
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

void CListCtrl::ClickItem(int nItem, int nClicks, UINT nMods) {
    SetFocus();
    if (nItem < 0 || nItem >= GetItemCount()) {
        m_nClickedItem = -1;
        return;
    }
    // A double click is one only on the row that its first click chose.
    const bool twice = nClicks == 2 && nItem == m_nClickedItem;
    m_nClickedItem = nItem;
    MoveFocus(nItem, (nMods & MOD_SHIFT) != 0);
    Notify(NM_CLICK);
    if (twice && IsWindow()) Notify(NM_DBLCLK);
}

void CListCtrl::ClickColumn(int nCol) {
    SetFocus();
    if (!m_pParent || nCol < 0 || nCol >= GetColumnCount()) return;
    NMLISTVIEW nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = m_nID;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iSubItem = nCol;
    m_pParent->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&nm));
}

void CListCtrl::ScrollRows(int nRows) {
    const int maxTop = std::max(0, GetItemCount() - VisibleRows());
    m_nTopIndex = std::clamp(m_nTopIndex + nRows, 0, maxTop);
}

int CListCtrl::VisibleRows() const {
    if (m_nRowsInView > 0) return m_nRowsInView;
    return m_rect.Height() > 1 ? m_rect.Height() - 1 : 0;
}

void CListCtrl::Notify(int nCode) {
    if (!m_pParent) return;
    NMHDR nm;
    nm.hwndFrom = this;
    nm.idFrom = m_nID;
    nm.code = nCode;
    // The structure lives on this stack frame, so the parent may use the pointer only while it
    // handles the message.
    m_pParent->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&nm));
}

std::unique_ptr<CWndPeer> CListCtrl::CreatePeer(CWindowSystem& system) { return system.CreatePeer(*this); }
