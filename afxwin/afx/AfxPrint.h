// Printing a page given as HTML: to PDF bytes, or (in a desktop window) through the print dialog.
// The work is done by the framework's print library, which needs Qt; it is loaded only when a page
// is printed, so that a program that never prints starts without it.
#pragma once

#include <cstddef>
#include <string>

#include "afx/CString.h"

// Paper sizes, by the numbers the platform's printer settings give them.
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_A4 = 9;

// The paper of the user's locale (LC_PAPER, else LC_ALL or LANG): Letter where its paper is
// 216 mm wide, else A4.
short AfxGetDefaultPaper();

// Lays the page out on the paper (DMPAPER_A4 or DMPAPER_LETTER), with "Page N of M" at the foot of
// every page, and gives the PDF bytes. FALSE, with the reason in error, when the print library or
// Qt cannot be loaded or the PDF cannot be made.
BOOL AfxHtmlToPdf(const std::string& html, short nPaper, std::string& pdf, CString& error);
// In a program that runs a Qt application: the print dialog over the window (a QWidget*, or
// nullptr), then the page on the printer chosen there. TRUE also when the user cancels.
BOOL AfxPrintHtml(const std::string& html, short nPaper, void* pParentWidget, CString& error);

// The print library, found in the running program's own folder, else in ../lib/NAME beside it,
// NAME being the program's command (bin/NAME and lib/NAME/ of an installed program).
constexpr const char* AFX_PRINT_LIBRARY = "libafx_qtprint.so";

// Its entry points, by name and type. Each takes the page as UTF-8 HTML, returns nonzero when it
// has printed, and otherwise leaves a line that says why in pszError (nError bytes, ended by a zero).
extern "C" {
// Receives the PDF, in one or more pieces in order.
typedef void (*AFX_PRINT_WRITE_PROC)(void* pContext, const char* pData, size_t nSize);
typedef int (*AFX_HTML_TO_PDF_PROC)(const char* pszHtml, size_t nHtml, int nPaper, AFX_PRINT_WRITE_PROC pfnWrite,
                                    void* pContext, char* pszError, size_t nError);
// AfxPrintHtml's work.
typedef int (*AFX_PRINT_HTML_PROC)(const char* pszHtml, size_t nHtml, int nPaper, void* pParentWidget,
                                   char* pszError, size_t nError);
}
constexpr const char* AFX_HTML_TO_PDF_ENTRY = "AfxQtHtmlToPdf";
constexpr const char* AFX_PRINT_HTML_ENTRY = "AfxQtPrintHtml";
