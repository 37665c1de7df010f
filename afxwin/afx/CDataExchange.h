// One data exchange between a dialog's fields and its members, in one direction.
#pragma once

#include "afx/AfxTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate) {}

    // The field with the ID; it is the one that gets the focus back if the exchange fails there.
    CWnd* PrepareEditCtrl(UINT nIDC);
    // Stops the exchange: the prepared field gets the focus and its text stays as typed.
    [[noreturn]] void Fail();

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    CWnd* m_pPrepared = nullptr;
};

// Text fields: a string as it stands; a double shown with at most 15 significant digits, and read
// back from any text that is a number (with the point, or the user's decimal comma), else a message
// that names the field by its label ("Price: please enter a number, such as 12.50.") and Fail. A
// number field that the user has not edited since it was shown gives back the member's exact value.
void DDX_Text(CDataExchange* pDX, int nIDC, class CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// The number text rules of the fields, usable on their own. With chDecimal u',' a comma stands for
// the decimal point as well; the point is always taken.
BOOL AfxParseDouble(const class CString& text, double& value, char16_t chDecimal = u'.');
// The decimal separator of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG): u',' where it
// writes a decimal comma, else u'.'. The program's own locale stays "C" for numbers.
char16_t AfxGetDecimalSeparator();
class CString AfxFormatDouble(double value);  // the shortest text that reads back to the same double
class CString AfxFormatDoubleField(double value);  // as a number field shows it: "%.15g", nan and inf as above
