// The print library (afx_qtprint): Qt's page layout for a program that does not link Qt, loaded
// with dlopen only when a page is printed (CQtPrintLibrary). Its file and entry, by name and type.
#pragma once

#include <cstddef>

// Found in the running program's own folder, else in ../lib/NAME beside it, NAME being the
// program's command (bin/NAME and lib/NAME/ of an installed program).
constexpr const char* AFX_PRINT_LIBRARY = "libafx_qtprint.so";

extern "C" {
// Receives the PDF, in one or more pieces in order.
typedef void (*AFX_PRINT_WRITE_PROC)(void* pContext, const char* pData, size_t nSize);
// Takes the page in CPrintPage's byte form (CPrintPage::Serialize), returns nonzero when it has made the PDF, and otherwise leaves a
// line that says why in pszError (nError bytes, ended by a zero).
typedef int (*AFX_PAGE_TO_PDF_PROC)(const char* pPage, size_t nPage, int nPaper, AFX_PRINT_WRITE_PROC pfnWrite,
                                    void* pContext, char* pszError, size_t nError);
}
constexpr const char* AFX_PAGE_TO_PDF_ENTRY = "AfxQtPageToPdf";
