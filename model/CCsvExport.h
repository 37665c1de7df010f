// Writes a list as the CSV text that the import reads back to the same list: a header row naming
// the six columns, then one row per item, with every number as the shortest text that reads back
// to the same double. A name that a spreadsheet would take for a formula gets its text mark, an
// apostrophe, which the import takes off again.
#pragma once

#include <string>

#include "afx/CString.h"
#include "model/CTallivexList.h"

class CCsvExport {
public:
    // Appends the CSV of the document's items to out, or, for a list that CSV cannot hold exactly,
    // appends nothing and returns FALSE with the item and the reason in m_strError. With the
    // separator ';' or a tab, the numbers have a decimal comma, as the spreadsheets that save such
    // files write them; the import reads them back to the same doubles.
    BOOL Export(const CTallivexList& doc, std::string& out, char chSeparator = ',');

    CString m_strError;  // "record 3 (Price): a NaN with a payload, which CSV cannot hold"
};
