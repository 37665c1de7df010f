// The sheet as aligned text: the material left-aligned, the three numbers right-aligned. The
// pieces in the order they are printed: the titles, one item's row, the summary rows. The widths
// start from the titles (StartWidths), take in every item's name (NameWidth) and amounts
// (AmountWidth), then the summary rows (FinishWidths), and end capped at kMaxColumnWidth. The
// document's sheet (CSheetPrinter) and the streamed one (CSheetStream) are both made of these
// pieces, so their bytes are the same.
#pragma once

#include <string>
#include <string_view>

#include "model/CProfile.h"
#include "model/CTallivexList.h"

class CSheetTextWriter {
public:
    // No column is padded wider than this; a wider cell is printed whole and moves the rest of its row.
    static constexpr int kMaxColumnWidth = 48;

    static void StartWidths(int widths[4]);
    static int NameWidth(std::u16string_view name);
    static int AmountWidth(double d);
    static void FinishWidths(int widths[4], const CProfile& profile, double dTotal);

    static void AppendHead(std::string& out, const int widths[4]);
    static void AppendItem(std::string& out, const int widths[4], const CTallivexList::ItemView& item);
    static void AppendTail(std::string& out, const int widths[4], const CProfile& profile, double dTotal);
};
