// The costing sheet of a list as a printable HTML page: the list's title and a date at the head,
// then the table with its four columns (the numbers right-aligned) and the three summary rows,
// with exactly the cells of the text sheet. Every text from the list, its title included, is
// escaped, so nothing from a file is ever read as markup. The page asks for A4 or Letter paper
// and for "Page N of M" at the foot of each page. The same page as rows (Page) is what a PDF and
// the print dialog are made from.
#pragma once

#include <string>
#include <string_view>

#include "afx/CPrintPage.h"
#include "model/CTallivexList.h"

class CSheetPage {
public:
    // nPaper: DMPAPER_A4 or DMPAPER_LETTER (afx/AfxPrint.h).
    static std::string Html(const CTallivexList& doc, std::u16string_view title, std::string_view date, short nPaper);

    // The same cells, title and date as rows for a print service (AfxPageToPdf, AfxPrintPage).
    static CPrintPage Page(const CTallivexList& doc, std::u16string_view title, std::string_view date);

    // Today's date where the program runs, as 2026-12-18: the date a page shows.
    static std::string Today();

    // The page up to the opening of its body: the title (shown as the table cleans names, escaped),
    // the sheet's style with extraStyle after it, and the paper with "Page N of M" at its foot.
    static void AppendHead(std::string& out, std::u16string_view title, short nPaper, std::string_view extraStyle);

    // The text with & < > " and ' as character references, for element content and attributes alike.
    static void AppendEscaped(std::string& out, std::string_view text);
};
