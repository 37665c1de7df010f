#include "afx/CQtPrintLibrary.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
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
// ever copied to grow. Each block is mapped on its own, so that its pages go back to the system as
// soon as it is joined: the joined PDF takes their place instead of adding to them.
class CPdfPieces {
public:
    CPdfPieces() = default;
    ~CPdfPieces() {
        for (Block& b : m_blocks) Unmap(b);
    }
    CPdfPieces(const CPdfPieces&) = delete;
    CPdfPieces& operator=(const CPdfPieces&) = delete;

    // Called from inside the print library, which no exception may cross: a block that cannot be
    // had is noted instead (Failed).
    static void Append(void* pContext, const char* pData, size_t nSize) {
        auto& pieces = *static_cast<CPdfPieces*>(pContext);
        if (pieces.m_bFailed || nSize == 0) return;
        if (pieces.m_blocks.empty() || pieces.m_blocks.back().nSize + nSize > pieces.m_blocks.back().nCapacity) {
            const size_t capacity = std::max(nSize, kBlockSize);
            void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) {
                pieces.m_bFailed = true;
                return;
            }
            try {
                pieces.m_blocks.push_back({static_cast<char*>(p), 0, capacity});
            } catch (const std::bad_alloc&) {
                munmap(p, capacity);
                pieces.m_bFailed = true;
                return;
            }
        }
        Block& b = pieces.m_blocks.back();
        std::memcpy(b.pData + b.nSize, pData, nSize);
        b.nSize += nSize;
    }
    bool Failed() const { return m_bFailed; }
    void Join(std::string& out) {
        size_t n = 0;
        for (const Block& b : m_blocks) n += b.nSize;
        out.reserve(n);
        for (Block& b : m_blocks) {
            out.append(b.pData, b.nSize);
            Unmap(b);
        }
    }

private:
    struct Block {
        char* pData = nullptr;
        size_t nSize = 0;
        size_t nCapacity = 0;
    };
    static void Unmap(Block& b) {
        if (b.pData) munmap(b.pData, b.nCapacity);
        b = Block();
    }

    static constexpr size_t kBlockSize = size_t{1} << 20;
    std::vector<Block> m_blocks;
    bool m_bFailed = false;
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
    // Moved out rather than assigned over: a text assigned an empty one keeps its buffer.
    { const CPrintPage released(std::move(page)); }
    pdf.clear();
    CPdfPieces pieces;
    char why[1024] = "";
    if (toPdf(bytes.data(), bytes.size(), nPaper, CPdfPieces::Append, &pieces, why, sizeof why) == 0) {
        pdf.clear();
        error = CString::FromUtf8(why[0] ? why : "the PDF could not be made");
        return FALSE;
    }
    if (pieces.Failed()) {
        error = u"there is not enough memory for the PDF";
        return FALSE;
    }
    pieces.Join(pdf);
    return TRUE;
}

void AfxInitPrintService(CWinApp& app) { app.SetPrintService(std::make_unique<CQtPrintLibrary>()); }
