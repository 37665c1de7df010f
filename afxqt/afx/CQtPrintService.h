// The desktop build's print service: the page is laid out in the program itself (CQtPdfPrinter), for a PDF and for
// the print dialog, whose print runs on a worker thread while the windows go on showing.
#pragma once

#include "afx/CPrintService.h"

class QPrinter;
class QWidget;

class CQtPrintService : public CPrintService {
public:
    CQtPrintService() = default;

    BOOL PageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error) override;
    BOOL HasPrintDialog() const override { return TRUE; }
    BOOL PrintPage(const CPrintPage& page, short nPaper, const CString& strDocName, CString& error) override;

private:
    // The page on the printer, with a progress dialog over pParent whose Cancel stops it before the
    // next page; FALSE, with the reason, on a failure.
    static BOOL RunPrint(QPrinter& printer, const CPrintPage& printPage, QWidget* pParent, CString& error);
};
