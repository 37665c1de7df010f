// The made-up lists the benchmarks work on: the same items in every run, written once per run
// into the shared scratch folder.
#pragma once

#include <string>

#include "model/CLineItem.h"

class CTallivexDoc;

class CBenchList {
public:
    // Item i: names of 12 to 21 units (about 17 on average, a few outside ASCII), or short names of
    // at most 7 units, which a string holds without a heap block of its own.
    static CLineItem MakeItem(int i, bool bShortNames = false);
    static void Fill(CTallivexDoc& doc, int nItems, bool bShortNames = false);
    // The list file of nItems items, written through the document on first use.
    static std::string FilePath(int nItems, bool bShortNames = false);
    // Names as real lists have them: half of them outside ASCII (accented Latin, Greek, Cyrillic,
    // CJK at two columns a character, an emoji), 10 to 30 units; a quarter of the records, those whose
    // name fits a byte a unit, in the file's narrow string form. Only characters that the sheet
    // shows as they are, so that the minimal reader prints the same bytes.
    static std::u16string RealisticName(int i);
    static bool IsNarrowRecord(int i);
    // The list file of nItems items with those names, written through the archive on first use.
    static std::string RealisticFilePath(int nItems);
    // A profile file (margin 20 %, tax 8.25 %) in the shared folder, for programs given
    // TALLIVEX_DOCUMENTS=ProfileFolder().
    static std::string ProfileFolder();
    static constexpr double kProfitMargin = 20.0;
    static constexpr double kSalesTax = 8.25;
};
