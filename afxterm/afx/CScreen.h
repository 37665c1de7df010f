// The in-memory screen everything draws into; Present sends the cells that changed to a front end.
#pragma once

#include <string>
#include <vector>

#include "afx/CString.h"

class CFrontEnd;

// What a cell is, not how it looks: each front end maps roles to colours or plain attributes.
enum class CAttr : BYTE {
    normal,
    titleBar,
    titleButton,
    commandBar,
    commandKey,
    menu,
    menuSelected,
    listHeader,
    listRow,
    listSelected,
    listMark,
    listEmphasis,
    dialog,
    dialogTitle,
    label,
    field,
    fieldFocus,
    button,
    buttonFocus,
    notice,
    count
};

struct CCell {
    char32_t ch = U' ';          // 0 in the right half of a wide character
    char32_t combining[2] = {};  // up to two combining marks drawn with ch
    CAttr attr = CAttr::normal;

    friend bool operator==(const CCell&, const CCell&) = default;
};

class CScreen {
public:
    void Resize(int nRows, int nCols);
    int GetRows() const { return m_nRows; }
    int GetCols() const { return m_nCols; }

    void Clear(CAttr attr = CAttr::normal);
    void Fill(int row, int col, int width, int height, CAttr attr, char32_t ch = U' ');
    // Draws text, cleaned of controls, from (row, col) in at most maxCols columns, after skipping
    // skipCols columns of it (horizontal scrolling). A wide character is never cut in half. Returns
    // the columns drawn. Drawing outside the screen is clipped.
    // A wide character cut by the field, the scroll position or the screen's edge leaves a space in
    // its visible half; the columns returned are those the text took in the field, whether or not
    // the screen's edge clipped them. Combining marks ride on the character before them (two at
    // most). Only as much of the text is read as its columns can show: a base character's marks
    // are looked at up to 32, and a longer run of them ends what shows.
    int DrawText(int row, int col, std::u16string_view text, CAttr attr, int maxCols, int skipCols = 0);
    // The same, except that a text that does not fit ends in "…" where its last column would be
    // cut: what it shows is never silently less than the text.
    int DrawTextEllipsis(int row, int col, std::u16string_view text, CAttr attr, int maxCols, int skipCols = 0);
    void SetCursor(int row, int col, bool visible = true);

    const CCell& At(int row, int col) const;
    std::string GetLine(int row) const;  // the row's text as UTF-8, trailing spaces kept
    std::string GetText() const;         // every row, each ended by '\n'

    // Sends what changed since the last Present (everything after a resize) and flushes.
    void Present(CFrontEnd& frontEnd);
    // The next Present sends every cell (after the terminal was cleared behind our back).
    void Invalidate();

    // Cells as UTF-8, each with its combining marks; the right halves of wide characters add nothing.
    static std::string CellText(const CCell* cells, int count);

    // Larger sizes are cut to these: a terminal that reports more gets its top left corner drawn.
    static constexpr int MAX_ROWS = 500;
    static constexpr int MAX_COLS = 1000;

private:
    CCell& CellAt(int row, int col) { return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_nCols) + static_cast<size_t>(col)]; }
    int DrawShown(int row, int col, std::u16string_view text, CAttr attr, int maxCols, int skipCols, bool bEllipsis);
    // Before a cell is overwritten: the other half of a wide character it belongs to becomes a space.
    void Detach(int row, int col);
    // One character of width 1 or 2 at a screen column that may lie outside the screen; a wide
    // character whose halves are not both on the screen leaves a space in the half that is.
    // Returns the column of its first cell when that cell holds the character, else -1.
    int Put(int row, long long col, char32_t ch, int width, CAttr attr);

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CCell> m_cells;
    std::vector<CCell> m_presented;
    int m_nCursorRow = 0;
    int m_nCursorCol = 0;
    bool m_bCursorVisible = false;
};
