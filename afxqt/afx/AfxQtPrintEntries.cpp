// The print library's entry: the PDF of a page for a program that does not link Qt.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "afx/AfxQtPrintLibrary.h"
#include "afx/CQtPdfPrinter.h"

namespace {

void SetError(const std::string& text, char* pszError, size_t nError) {
    if (!pszError || nError == 0) return;
    const size_t n = std::min(text.size(), nError - 1);
    std::memcpy(pszError, text.data(), n);
    pszError[n] = '\0';
}

// An entry's work, which no exception leaves: 1 when it is done, else 0 with the reason in pszError.
template <typename Work>
int Guarded(char* pszError, size_t nError, Work work) {
    std::string error;
    try {
        if (work(error)) return 1;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "an unexpected failure in the print library";
    }
    SetError(error, pszError, nError);
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int AfxQtPageToPdf(const char* pPage, size_t nPage, int nPaper,
                                                                     AFX_PRINT_WRITE_PROC pfnWrite, void* pContext,
                                                                     char* pszError, size_t nError) {
    return Guarded(pszError, nError, [&](std::string& error) {
        CPrintPage page;
        if (!CPrintPage::DeserializeView(std::string_view(pPage, nPage), page)) {
            error = "the print library was handed a page it cannot read";
            return false;
        }
        return CQtPdfPrinter::ToPdf(page, nPaper, [&](const char* pData, size_t nSize) { pfnWrite(pContext, pData, nSize); }, error);
    });
}
