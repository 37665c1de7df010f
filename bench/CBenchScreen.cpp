#include "bench/CBenchScreen.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

#include "afx/CArchive.h"
#include "afx/CCeDocListDocTemplate.h"
#include "bench/CBenchFolder.h"
#include "bench/CBenchList.h"
#include "model/CProfile.h"
#include "model/CTallivexDoc.h"
#include "view/CTallivexView.h"

namespace {

// Unlike CBenchList::FilePath, throws when the file cannot be opened, so no benchmark starts on an
// incomplete folder.
void WriteList(const std::string& path, int nItems) {
    CTallivexDoc doc;
    CBenchList::Fill(doc, nItems);
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite))
        throw std::runtime_error("cannot write " + path);
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
}

std::string MakeDocumentsFolder() {
    const std::string folder = CBenchFolder::Shared().FilePath("documents");
    if (mkdir(folder.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + folder);
    setenv("TALLIVEX_DOCUMENTS", folder.c_str(), 1);
    // The window's settings stay in the run's folder too, not the user's.
    setenv("XDG_CONFIG_HOME", CBenchFolder::Shared().FilePath("config").c_str(), 1);
    const struct {
        const char* name;
        int nItems;
    } lists[] = {{"Kitchen", 24}, {"Bathroom", 12}, {"Garage", 40}, {"Deck", 8}, {"Fence", 16}};
    for (const auto& list : lists) WriteList(folder + "/" + list.name + ".tx", list.nItems);
    CProfile profile;
    profile.m_dProfitMargin = CBenchList::kProfitMargin;
    profile.m_dSalesTax = CBenchList::kSalesTax;
    profile.Save();
    return folder;
}

}  // namespace

const std::string& CBenchScreen::DocumentsFolder() {
    static const std::string folder = MakeDocumentsFolder();
    return folder;
}

// The members are built in the order of their declaration, so the front end exists before the
// terminal refers to it, and the application is destroyed before both.
CBenchScreen::CBenchScreen(int nRows, int nCols)
    : m_pFrontEnd(std::make_unique<CHeadlessFrontEnd>(nRows, nCols)),
      m_pTerminal(std::make_unique<CTerminalWindowSystem>(*m_pFrontEnd)) {
    Start(*m_pTerminal);
}

// Leaves m_pFrontEnd null, so GetFrontEnd must not be used on such a screen. The caller's window
// system has to outlive this object, whose destructor still runs ExitInstance on it.
CBenchScreen::CBenchScreen(CWindowSystem& system) { Start(system); }

void CBenchScreen::Start(CWindowSystem& system) {
    DocumentsFolder();
    m_app.SetWindowSystem(&system);
    m_app.InitInstance();
}

CBenchScreen::~CBenchScreen() {
    m_app.ExitInstance();
    m_app.SetWindowSystem(nullptr);
}

CCeDocListDocTemplate* CBenchScreen::GetTemplate() const {
    return dynamic_cast<CCeDocListDocTemplate*>(m_app.GetFirstDocTemplate());
}

BOOL CBenchScreen::Open(const std::string& path) {
    CCeDocListDocTemplate* pTemplate = GetTemplate();
    const CString name = CString::FromPathBytes(path);
    return pTemplate && pTemplate->OpenDocumentFile(&name) != nullptr;
}

void CBenchScreen::Close() {
    if (CCeDocListDocTemplate* pTemplate = GetTemplate()) pTemplate->CloseAllDocuments();
}

CTallivexView* CBenchScreen::GetView() const {
    const CCeDocListDocTemplate* pTemplate = GetTemplate();
    return pTemplate ? dynamic_cast<CTallivexView*>(pTemplate->GetView()) : nullptr;
}

CTallivexDoc* CBenchScreen::GetDocument() const {
    const CCeDocListDocTemplate* pTemplate = GetTemplate();
    return pTemplate ? dynamic_cast<CTallivexDoc*>(pTemplate->GetDocument()) : nullptr;
}
