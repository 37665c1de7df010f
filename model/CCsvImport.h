// Builds a list from CSV text (RFC 4180, UTF-8): a header row naming the columns Material (or Item,
// or Name), Price and Qty, and optionally Width, Height and Total, in any order; then one line item
// per row. An empty or missing Qty is Width x Height when both are given.
#pragma once

#include <string_view>

#include "afx/CString.h"
#include "model/CTallivexList.h"

class CCsvImport {
public:
    // Appends the rows' items to the document, or, at the first bad row, appends nothing and
    // returns FALSE with the place and the reason in the m_ members below.
    BOOL Import(std::string_view text, CTallivexList& doc);

    // A number as the importer and the command line take it: surrounding spaces, an optional sign,
    // then digits with an optional decimal point and exponent, or inf, infinity or nan (case ignored).
    // The texts of a dialog's number field (AfxParseDouble), but for three: a number beyond a
    // double's range is refused (numberOutOfRange), not made an infinity or zero where nobody
    // sees it; a NaN's payload (nan(0x1)) is refused, as CSV holds only nan and -nan; and tabs
    // around the number are blanks as spaces are.
    enum NumberResult { numberOk, numberMissing, numberInvalid, numberOutOfRange };
    static NumberResult ParseNumber(std::string_view text, double& d);

    long long m_nErrorLine = 0;  // 1-based line of the file where the bad field starts
    int m_nErrorColumn = 0;      // 1-based field of the row; 0 when the fault is the row's, not a field's
    CString m_strError;          // "line 3, column 2 (Price): "abc" is not a number"
};
