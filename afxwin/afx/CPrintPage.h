// A printable page as rows, for a print service to lay out itself: the lines at the head (the
// business, then the title in large type, then lines under it such as the date), a table of
// columns with their heads, widths and alignment, its rows (the summary rows in bold, the first of
// them under a rule), and lines under the table. Every text is UTF-8 as it is to be shown. It
// travels to a print library in a plain byte form (Serialize, Deserialize).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class CPrintPage {
public:
    enum Align : std::uint8_t { alignLeft, alignRight };

    struct Column {
        std::string strHead;
        int nWidthPercent = 0;  // of the table's width
        Align align = alignLeft;
    };

    enum RowFlags : std::uint8_t { rowSummary = 1, rowRuleAbove = 2 };

    std::vector<std::string> m_lead;  // above the title
    std::string m_strLogo;            // image bytes (PNG or SVG) shown first; empty for none
    std::string m_strTitle;
    std::vector<std::string> m_about;  // under the title
    std::vector<Column> m_columns;
    std::vector<std::string> m_foot;  // under the table

    // A row of the table, after the columns are set: a cell for each column (missing ones empty),
    // flags of RowFlags. The cells are held one after another in one buffer.
    void AddRow(std::initializer_list<std::string_view> cells, std::uint8_t nFlags = 0);
    size_t GetRowCount() const { return m_rowFlags.size(); }
    std::uint8_t GetRowFlags(size_t nRow) const { return m_rowFlags[nRow]; }
    std::string_view GetCell(size_t nRow, size_t nColumn) const;
    void ReserveRows(size_t nRows, size_t nTextBytes);

    std::string Serialize() const;
    // FALSE, with page left empty, when the bytes are not a whole page in this form.
    static bool Deserialize(std::string_view bytes, CPrintPage& page);
    // The same, but the table's cells are read where they lie in bytes, which must outlive the
    // page and stay as they are; such a page takes no more rows.
    static bool DeserializeView(std::string_view bytes, CPrintPage& page);

private:
    static bool Read(std::string_view bytes, CPrintPage& page, bool bView);
    size_t CellEnd(size_t nCell) const;
    std::string_view CellText() const { return m_pViewEnds ? m_viewCells : std::string_view(m_strCells); }

    std::vector<std::uint8_t> m_rowFlags;
    std::vector<size_t> m_cellEnds;  // in m_strCells, row by row, a cell for each column
    std::string m_strCells;
    // Of a page read in place: its cells' ends (as the byte form holds them) and text.
    const char* m_pViewEnds = nullptr;
    std::string_view m_viewCells;
};
