// The report list control: columns with titles and widths, rows of text cells, a multiple
// selection with its selection mark, keyboard and mouse, and drawing of the rows that show.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "afx/CPlainArray.h"
#include "afx/CWnd.h"

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
// The framework's own: the row stands apart from the others (as totals under a table do), in
// bold or in a colour of its own, whatever the window system.
inline constexpr UINT LVIS_EMPHASIZED = 0x00010000;

class CListCtrl : public CWnd {
    friend class CTerminalListCtrlPeer;
public:
    using CWnd::Create;
    static constexpr int kPixelsPerColumn = 6;  // column widths are given in pixels of the handheld's screen

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParentWnd, UINT nID);

    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    // Changes a column's title (LVCF_TEXT) and width (LVCF_WIDTH).
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // InsertItem and SetItemText: when memory runs out, the control is left with no rows before
    // std::bad_alloc passes on.
    int InsertItem(UINT nMask, int nItem, const char16_t* lpszItem, UINT nState, UINT nStateMask, int nImage,
                   LPARAM lParam);
    int InsertItem(int nItem, const char16_t* lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
    BOOL SetItemText(int nItem, int nSubItem, const char16_t* lpszText);
    BOOL SetItemText(int nItem, int nSubItem, const CString& text);
    BOOL SetItemText(int nItem, int nSubItem, CString&& text);
    BOOL SetItemText(int nItem, int nSubItem, std::u16string_view text);
    CString GetItemText(int nItem, int nSubItem) const;
    // The cell's text where the control keeps it, valid until the control next changes.
    std::u16string_view GetItemTextView(int nItem, int nSubItem) const;
    const CString& GetColumnTitle(int nCol) const { return m_columns[static_cast<size_t>(nCol)].strText; }
    int GetColumnWidth(int nCol) const { return m_columns[static_cast<size_t>(nCol)].cx; }
    // How the column's texts stand: LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER, as it was inserted.
    int GetColumnFormat(int nCol) const { return m_columns[static_cast<size_t>(nCol)].fmt; }
    // The row that has the focus (the keyboard's place in the list), or -1.
    int GetFocusItem() const { return m_nFocusItem; }
    int GetItemCount() const { return static_cast<int>(m_rows.GetSize()); }
    BOOL DeleteAllItems();
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    int GetSelectedCount() const;
    int GetTopIndex() const { return m_nTopIndex; }
    // Scrolls the fewest rows that bring the row into view; FALSE for a row that is not there.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    DWORD GetExtendedStyle() const { return m_dwExStyleList; }
    // The column of cells where a column starts, and its width in cells: the columns fit the
    // control's width, and a cell's text that does not fit its column ends in "…". A column the
    // control does not have (none are inserted yet) is 0 cells wide.
    int GetColumnLeft(int nCol) const;
    int GetColumnCells(int nCol) const;
    // Goes up with every change of the rows or their texts: a window system that measures the
    // texts measures again only when it has changed.
    unsigned GetChangeCount() const { return m_nChanges; }
    // Lines ("\n" between them) shown under the rows, as long as the owner keeps them set: what an
    // empty list is for and how it fills.
    void SetEmptyText(const CString& strText) { m_strEmptyText = strText; }
    const CString& GetEmptyText() const { return m_strEmptyText; }

    // What a click does, wherever it comes from: on row nItem (none: -1) with nClicks presses
    // (2: NM_DBLCLK when both chose the row) and MOD_SHIFT to extend the selection; on column
    // nCol's title (LVN_COLUMNCLICK to the parent).
    void ClickItem(int nItem, int nClicks = 1, UINT nMods = 0);
    void ClickColumn(int nCol);
    // Scrolls the rows in view by nRows (less than 0: up), as a wheel does.
    void ScrollRows(int nRows);
    // A window system that lays the rows out itself says how many show at once (the page of
    // PageUp and PageDown); 0 counts them from the control's height.
    void SetRowsInView(int nRows);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A control grown taller shows the rows above rather than room under the last one. The focused
    // row, when it showed before, shows after, scrolled the fewest rows; one scrolled away stays away.
    void RecalcLayout() override;
    BOOL OnKey(const CEvent& e) override;
    BOOL CanTakeFocus() const override { return TRUE; }

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;

private:
    // A cell's text is a stretch of m_text, so that a row holds no block of its own and a rebuild
    // reuses the room the last one took. A long text handed over whole keeps its own string, in
    // m_long at nStart, so that it is never copied.
    struct Cell {
        uint32_t nStart = 0;
        uint32_t nLength = 0;
        bool IsLong() const { return (nLength & kLongCell) != 0; }
    };
    static constexpr uint32_t kLongCell = uint32_t{1} << 31;
    static constexpr size_t kLongText = 1024;  // units from which a text keeps a string of its own
    struct Row {
        std::array<Cell, 4> cells;
        UINT nState = 0;
        UINT nMore = 0;  // 1 + the index in m_more of the cells of columns beyond the fourth; 0 for none
    };
    std::u16string_view CellText(const Cell& cell) const {
        return cell.IsLong() ? m_long[cell.nStart].View() : std::u16string_view(m_text.GetData() + cell.nStart, cell.nLength);
    }
    void ClearCell(Cell& cell);
    void SetCell(Cell& cell, std::u16string_view text);
    void SetCell(Cell& cell, CString&& text);
    void SetLongCell(Cell& cell, CString&& text);
    BOOL SetItemCell(int nItem, int nSubItem, CString* pText, std::u16string_view text);
    BOOL SetItemCellOrThrow(int nItem, int nSubItem, CString* pText, std::u16string_view text);
    // Memory ran out while a row was inserted or a cell set: the rows are dropped and their room
    // given back, so that a table that could not be built shows empty, never half-built.
    void GiveUpRows();
    void CompactText();
    int VisibleRows() const;
    void MoveFocus(int nItem, bool bExtend);
    void EnsureVisible(int nItem);
    int TotalCells() const;
    void Notify(int nCode);  // WM_NOTIFY to the parent: NM_CLICK, NM_DBLCLK
    int GetNaturalCells(int nCol) const;  // from the column's width in pixels alone

    struct Column {
        CString strText;
        int cx = 0;
        int fmt = LVCFMT_LEFT;
    };
    std::vector<Column> m_columns;
    CPlainArray<Row> m_rows;
    std::vector<std::vector<Cell>> m_more;
    CPlainArray<char16_t> m_text;
    std::vector<CString> m_long;
    std::vector<size_t> m_freeLong;  // slots of m_long whose cells have since been given other texts
    size_t m_nTextInUse = 0;  // units of m_text that cells show; the rest are texts since replaced
    std::vector<int> m_keptSelection;  // selected rows over a delete-all and the rebuild after it
    int m_nSelectionMark = -1;
    int m_nFocusItem = -1;
    int m_nTopIndex = 0;
    int m_nScrollCells = 0;
    int m_nClickedItem = -1;  // the row of the last press, for a double click
    int m_nRowsInView = 0;
    int m_nLaidOutRows = 0;  // the rows in view as the last layout counted them
    DWORD m_dwExStyleList = 0;
    CString m_strEmptyText;
    unsigned m_nChanges = 0;
};
