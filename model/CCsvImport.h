// Builds a list from CSV text (RFC 4180) as spreadsheets save it: a header row naming the columns
// Material, Price and Qty, and optionally Width, Height and Total, in any order and by their common
// other names; then one line item per row. The separator is the header's: a comma, a semicolon or
// a tab; with a semicolon or a tab a number may have a decimal comma. Text that is not UTF-8 is read
// as Windows-1252, with a warning. An empty or missing Qty is Width x Height when both are given.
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
    // With chDecimal ',' one comma may stand for the decimal point, as in "18,75"; the point is
    // taken all the same.
    static NumberResult ParseNumber(std::string_view text, double& d, char chDecimal = '.');

    long long m_nErrorLine = 0;  // 1-based line of the file where the bad field starts
    int m_nErrorColumn = 0;      // 1-based field of the row; 0 when the fault is the row's, not a field's
    CString m_strError;          // "line 3, column 2 (Price): "abc" is not a number; ..."
    CString m_strWarning;        // what was read otherwise than the file may mean: its text encoding
    char m_chSeparator = ',';    // the separator the header was found to use
};
