// The sheet as CSV on the cell rules of CCsvWriter, lines ending in CR LF. The pieces in the order
// they are printed: the titles, one item's line, the summary rows. The document's sheet
// (CSheetPrinter) and the streamed one (CSheetStream) are both made of these pieces, so their
// bytes are the same.
#pragma once

#include <string>
#include <string_view>

#include "model/CProfile.h"
#include "model/CTallivexList.h"

class CSheetCsvWriter {
public:
    static void AppendHead(std::string& out);
    static void AppendItem(std::string& out, const CTallivexList::ItemView& item);
    static void AppendTail(std::string& out, const CProfile& profile, double dTotal);

    // CSV cells as the sheet writes them (the quote's CSV too): a name as the table shows it, marked
    // and quoted so that a spreadsheet never takes it for a formula; any other text quoted where
    // RFC 4180 needs it.
    static void AppendName(std::string& out, std::u16string_view name);
    static void AppendCell(std::string& out, std::string_view text);
};
