// The sheet as JSON: "columns", "items" (each item's fields as stored: the name's every code unit,
// the shortest text of each number), "profile", then "rows" (the cells as the table shows them,
// the summary rows last). The pieces in the order they are printed: the head and "items" (bFirst
// for item 0), the profile between the items and the rows (bAnyItems: the list has items), the
// rows of the items, then the summary rows. The document's sheet (CSheetPrinter) and the streamed
// one (CSheetStream) are both made of these pieces, so their bytes are the same.
#pragma once

#include <string>

#include "model/CProfile.h"
#include "model/CTallivexList.h"

class CSheetJsonWriter {
public:
    static void AppendHead(std::string& out);
    static void AppendItem(std::string& out, const CTallivexList::ItemView& item, bool bFirst);
    static void AppendMiddle(std::string& out, const CProfile& profile, bool bAnyItems);
    static void AppendItemRow(std::string& out, const CTallivexList::ItemView& item);
    static void AppendTail(std::string& out, const CProfile& profile, double dTotal);
};
