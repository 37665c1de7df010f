// Printing a page given as rows (CPrintPage): to PDF bytes, and, where the window system has one,
// through its print dialog. The window layer names no way of printing: the build's start hands the application
// its service (AfxInitPrintService) before the program's commands run.
#pragma once

#include <string>

#include "afx/CPrintPage.h"
#include "afx/CString.h"

class CWinApp;

class CPrintService {
public:
    CPrintService() = default;
    CPrintService(const CPrintService&) = delete;
    CPrintService& operator=(const CPrintService&) = delete;
    virtual ~CPrintService() = default;

    // Lays the page out on the paper (DMPAPER_A4 or DMPAPER_LETTER), with "Page N of M" at the foot
    // of every page, and gives the PDF bytes; the page may be let go of once it is handed on. FALSE, with the reason in error, when it cannot.
    virtual BOOL PageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error) = 0;
    // TRUE where PrintPage can ask the user for a printer.
    virtual BOOL HasPrintDialog() const { return FALSE; }
    // The print dialog over the main window, which proposes strDocName (the document's title) for a
    // file, then the page on the printer chosen there while the windows go on showing and the user
    // may call it off. TRUE once printed or called off; FALSE, with the reason in error, on a failure.
    virtual BOOL PrintPage(const CPrintPage& /*page*/, short /*nPaper*/, const CString& /*strDocName*/, CString& /*error*/) {
        return FALSE;
    }
};

// Hands the application the print service of the build it runs in: the build's window system
// defines it, as it does AfxRunWindowSystem.
void AfxInitPrintService(CWinApp& app);
