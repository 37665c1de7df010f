#include "afx/AfxPrint.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <utility>

#include "afx/AfxRes.h"
#include "afx/AfxResources.h"
#include "afx/AfxWin.h"
#include "afx/CWinApp.h"

namespace {

constexpr unsigned int kLetterWidthMm = 216;

}  // namespace

short AfxGetDefaultPaper() {
    // The program's own paper category is put back afterwards. (newlocale would leave the
    // process's locale alone, but glibc's loses memory in it whenever LOCPATH is set.)
    const char* current = setlocale(LC_PAPER, nullptr);
    const std::string saved = current ? current : "C";
    unsigned int width = 0;
    if (setlocale(LC_PAPER, "")) {
        // glibc gives the paper's width in millimetres as the unsigned int that shares the
        // returned pointer's storage; the pointer's other bytes are left as they were.
        const char* value = nl_langinfo(_NL_PAPER_WIDTH);
        std::memcpy(&width, &value, sizeof width);
    }
    setlocale(LC_PAPER, saved.c_str());
    return width == kLetterWidthMm ? DMPAPER_LETTER : DMPAPER_A4;
}

BOOL AfxPageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error) {
    CWinApp* app = AfxGetApp();
    CPrintService* service = app ? app->GetPrintService() : nullptr;
    pdf.clear();
    if (!service) {
        error = u"this program has no way to make a PDF";
        return FALSE;
    }
    if (service->PageToPdf(std::move(page), nPaper, pdf, error)) return TRUE;
    pdf.clear();
    return FALSE;
}

BOOL AfxPrintPage(const CPrintPage& page, const CString& strDocName) {
    CWinApp* app = AfxGetApp();
    CPrintService* service = app ? app->GetPrintService() : nullptr;
    if (service && service->HasPrintDialog()) {
        CString error;
        if (service->PrintPage(page, AfxGetDefaultPaper(), strDocName, error)) return TRUE;
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        return FALSE;
    }
    AfxMessageBox(CString(AfxFindString(AFX_IDS_PRINT_UNAVAILABLE, u"This screen cannot print.")), MB_ICONINFORMATION);
    return FALSE;
}
