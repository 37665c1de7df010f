#include "afx/AfxPrint.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "afx/AfxModule.h"
#include "afx/AfxWin.h"

namespace {

constexpr unsigned int kLetterWidthMm = 216;

// The places the print library is looked for, in order.
std::vector<std::string> LibraryCandidates() {
    const std::string folder = AfxGetProgramFolder();
    if (folder.empty()) return {};
    const std::string name = AfxGetModule().lpszCommandName;
    const std::filesystem::path installed = std::filesystem::path(folder + "/../lib/" + name + "/" + AFX_PRINT_LIBRARY);
    return {folder + "/" + AFX_PRINT_LIBRARY, installed.lexically_normal().string()};
}

// The print library's entry of that name; the library stays loaded for the rest of the run. FALSE,
// with the reason, when it is not there or cannot be loaded (Qt missing, as a rule).
BOOL LoadEntry(const char* pszEntry, void*& pEntry, CString& error) {
    static void* library = nullptr;
    if (!library) {
        const std::vector<std::string> candidates = LibraryCandidates();
        std::string tried;
        for (const std::string& path : candidates) {
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) {
                tried += (tried.empty() ? "" : " or ") + path;
                continue;
            }
            library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!library) {
                const char* why = dlerror();
                error = CString::FromUtf8("cannot load the print library " + path + ": " + (why ? why : "unknown failure") +
                                          " (printing needs Qt 6, its Gui, Widgets and PrintSupport libraries)");
                return FALSE;
            }
            break;
        }
        if (!library) {
            error = CString::FromUtf8("the print library " + std::string(AFX_PRINT_LIBRARY) + " is not installed" +
                                      (tried.empty() ? std::string() : " (looked for " + tried + ")"));
            return FALSE;
        }
    }
    pEntry = dlsym(library, pszEntry);
    if (!pEntry) {
        error = CString::FromUtf8(std::string("the print library has no entry ") + pszEntry);
        return FALSE;
    }
    return TRUE;
}

void AppendPiece(void* pContext, const char* pData, size_t nSize) {
    static_cast<std::string*>(pContext)->append(pData, nSize);
}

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

BOOL AfxHtmlToPdf(const std::string& html, short nPaper, std::string& pdf, CString& error) {
    void* entry = nullptr;
    if (!LoadEntry(AFX_HTML_TO_PDF_ENTRY, entry, error)) return FALSE;
    const auto toPdf = reinterpret_cast<AFX_HTML_TO_PDF_PROC>(entry);
    pdf.clear();
    char why[1024] = "";
    if (toPdf(html.data(), html.size(), nPaper, AppendPiece, &pdf, why, sizeof why) == 0) {
        pdf.clear();
        error = CString::FromUtf8(why[0] ? why : "the PDF could not be made");
        return FALSE;
    }
    return TRUE;
}

BOOL AfxPrintHtml(const std::string& html, short nPaper, void* pParentWidget, CString& error) {
    void* entry = nullptr;
    if (!LoadEntry(AFX_PRINT_HTML_ENTRY, entry, error)) return FALSE;
    const auto print = reinterpret_cast<AFX_PRINT_HTML_PROC>(entry);
    char why[1024] = "";
    if (print(html.data(), html.size(), nPaper, pParentWidget, why, sizeof why) == 0) {
        error = CString::FromUtf8(why[0] ? why : "the page could not be printed");
        return FALSE;
    }
    return TRUE;
}
