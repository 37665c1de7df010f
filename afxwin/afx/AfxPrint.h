// Printing a page given as rows (afx/CPrintPage.h): the paper, the PDF bytes through the application's print
// service (afx/CPrintService.h), which the build's start hands in, and the print dialog.
#pragma once

#include <string>

#include "afx/CPrintPage.h"
#include "afx/CString.h"

// Paper sizes, by the numbers the platform's printer settings give them.
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;

// The paper of the user's locale (LC_PAPER, else LC_ALL or LANG): Letter where its paper is
// 216 mm wide, else A4.
short AfxGetDefaultPaper();

// Lays the page out on the paper (DMPAPER_A4 or DMPAPER_LETTER), with "Page N of M" at the foot of
// every page, and gives the PDF bytes. The page is let go of as soon as it has been handed on. FALSE, with the reason in error, when the application has no
// print service or the PDF cannot be made.
BOOL AfxPageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error);

// Prints a page through the print dialog of the application's print
// service, which proposes strDocName for a file; where there is none, says so in a message box
// (AFX_IDS_PRINT_UNAVAILABLE) and returns FALSE. A failure to print is told in a message box too.
BOOL AfxPrintPage(const CPrintPage& page, const CString& strDocName);
