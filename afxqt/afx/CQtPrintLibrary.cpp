#include "afx/CQtPrintLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "afx/AfxModule.h"
#include "afx/AfxQtPrintLibrary.h"
#include "afx/AfxWin.h"
#include "afx/CWinApp.h"

namespace {

// The places the print library is looked for, in order.
std::vector<std::string> LibraryCandidates() {
    const std::string folder = AfxGetProgramFolder();
    if (folder.empty()) return {};
    const std::string name = AfxGetModule().lpszCommandName;
    const std::filesystem::path installed = std::filesystem::path(folder + "/../lib/" + name + "/" + AFX_PRINT_LIBRARY);
    return {folder + "/" + AFX_PRINT_LIBRARY, installed.lexically_normal().string()};
}

// The PDF as it comes, in blocks of kBlockSize at least, joined once it is whole: no block is
// ever copied to grow.
class CPdfPieces {
public:
    static void Append(void* pContext, const char* pData, size_t nSize) {
        auto& blocks = static_cast<CPdfPieces*>(pContext)->m_blocks;
        if (blocks.empty() || blocks.back().size() + nSize > blocks.back().capacity()) {
            blocks.emplace_back();
            blocks.back().reserve(std::max(nSize, kBlockSize));
        }
        blocks.back().append(pData, nSize);
    }
    void Join(std::string& out) {
        size_t n = 0;
        for (const std::string& b : m_blocks) n += b.size();
        out.reserve(n);
        for (std::string& b : m_blocks) {
            out += b;
            std::string().swap(b);
        }
    }

private:
    static constexpr size_t kBlockSize = size_t{1} << 20;
    std::vector<std::string> m_blocks;
};

}  // namespace

// The library stays loaded: Qt cannot be unloaded once it has run.
CQtPrintLibrary::~CQtPrintLibrary() = default;

BOOL CQtPrintLibrary::LoadEntry(const char* pszEntry, void*& pEntry, CString& error) {
    if (!m_pLibrary) {
        const std::vector<std::string> candidates = LibraryCandidates();
        std::string tried;
        for (const std::string& path : candidates) {
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) {
                tried += (tried.empty() ? "" : " or ") + path;
                continue;
            }
            m_pLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!m_pLibrary) {
                const char* why = dlerror();
                error = CString::FromUtf8("cannot load the print library " + path + ": " + (why ? why : "unknown failure") +
                                          " (printing needs Qt 6, its Gui, Widgets and PrintSupport libraries)");
                return FALSE;
            }
            break;
        }
        if (!m_pLibrary) {
            error = CString::FromUtf8("the print library " + std::string(AFX_PRINT_LIBRARY) + " is not installed" +
                                      (tried.empty() ? std::string() : " (looked for " + tried + ")"));
            return FALSE;
        }
    }
    pEntry = dlsym(m_pLibrary, pszEntry);
    if (!pEntry) {
        error = CString::FromUtf8(std::string("the print library has no entry ") + pszEntry);
        return FALSE;
    }
    return TRUE;
}

BOOL CQtPrintLibrary::PageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error) {
    void* entry = nullptr;
    if (!LoadEntry(AFX_PAGE_TO_PDF_ENTRY, entry, error)) return FALSE;
    const auto toPdf = reinterpret_cast<AFX_PAGE_TO_PDF_PROC>(entry);
    const std::string bytes = page.Serialize();
    page = CPrintPage();
    pdf.clear();
    CPdfPieces pieces;
    char why[1024] = "";
    if (toPdf(bytes.data(), bytes.size(), nPaper, CPdfPieces::Append, &pieces, why, sizeof why) == 0) {
        pdf.clear();
        error = CString::FromUtf8(why[0] ? why : "the PDF could not be made");
        return FALSE;
    }
    pieces.Join(pdf);
    return TRUE;
}

void AfxInitPrintService(CWinApp& app) { app.SetPrintService(std::make_unique<CQtPrintLibrary>()); }
