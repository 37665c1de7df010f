// A printable page as rows, for a print service to lay out itself: the lines at the head (the
// business, then the title in large type, then lines under it such as the date), a table of
// columns with their heads, widths and alignment, its rows (the summary rows in bold, the first of
// them under a rule), and lines under the table. Every text is UTF-8 as it is to be shown. It
// travels to a print library in a plain byte form (Serialize, Deserialize).
#pragma once

#include <cstdint>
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

    struct Row {
        std::vector<std::string> cells;  // one for each column
        bool bSummary = false;
        bool bRuleAbove = false;
    };

    std::vector<std::string> m_lead;  // above the title
    std::string m_strLogo;            // image bytes (PNG or SVG) shown first; empty for none
    std::string m_strTitle;
    std::vector<std::string> m_about;  // under the title
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::vector<std::string> m_foot;  // under the table

    std::string Serialize() const;
    // FALSE, with page left empty, when the bytes are not a whole page in this form.
    static bool Deserialize(std::string_view bytes, CPrintPage& page);
};
