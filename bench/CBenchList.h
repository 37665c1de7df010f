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
    // A profile file (margin 20 %, tax 8.25 %) in the shared folder, for programs given
    // TALLIVEX_DOCUMENTS=ProfileFolder().
    static std::string ProfileFolder();
    static constexpr double kProfitMargin = 20.0;
    static constexpr double kSalesTax = 8.25;
};
