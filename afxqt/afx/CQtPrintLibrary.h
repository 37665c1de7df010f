// The print service of a build that does not link Qt (the terminal's): the PDF is made by the
// print library, loaded the first time a page is printed; there is no print dialog.
#pragma once

#include "afx/CPrintService.h"

class CQtPrintLibrary : public CPrintService {
public:
    CQtPrintLibrary() = default;
    ~CQtPrintLibrary() override;
    CQtPrintLibrary(const CQtPrintLibrary&) = delete;
    CQtPrintLibrary& operator=(const CQtPrintLibrary&) = delete;

    BOOL PageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error) override;

private:
    // The library's entry of that name; FALSE, with the reason, when the library is not there or
    // cannot be loaded (Qt missing, as a rule). Once loaded it stays so for the rest of the run.
    BOOL LoadEntry(const char* pszEntry, void*& pEntry, CString& error);

    void* m_pLibrary = nullptr;
};
