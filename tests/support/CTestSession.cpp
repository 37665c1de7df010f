#include "tests/support/CTestSession.h"

#include <iterator>
#include <stdexcept>

#include "afx/CArchive.h"
#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDataExchange.h"
#include "afx/CDialog.h"
#include "afx/CFile.h"
#include "frame/CMainFrame.h"
#include "model/CProfile.h"
#include "model/CTallivexDoc.h"
#include "view/CTallivexView.h"

CTestSession::CTestSession(int nRows, int nCols, std::unique_ptr<CTallivexApp> pApp)
    : m_env("TALLIVEX_DOCUMENTS", m_folder.Path().c_str()),
      m_dataEnv("XDG_DATA_HOME", m_data.Path().c_str()),
      m_pApp(pApp ? std::move(pApp) : std::make_unique<CTallivexApp>()),
      m_frontEnd(nRows, nCols) {}

CTestSession::~CTestSession() = default;

// Modifier prefixes queue nothing themselves; they gather in mods until the next key takes them
// all. Ctrl, Shift, End in a script therefore becomes one End key with both modifiers.
CTestSession& CTestSession::Type(std::u16string_view text) {
    // Indexed by the character's distance from U+E000, so the order must match the ScriptKey
    // constants: Up is U+E002, index 2.
    static constexpr int kMarked[] = {AfxKey::Insert, AfxKey::Delete, AfxKey::Up,  AfxKey::Down, AfxKey::Left,
                                      AfxKey::Right,  AfxKey::Home,   AfxKey::End, AfxKey::F10};
    UINT mods = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xE0F0 && u <= 0xE0F2) {
            mods |= u == 0xE0F0 ? MOD_CONTROL : u == 0xE0F1 ? MOD_ALT : MOD_SHIFT;
            continue;
        }
        int key = u;
        if (u >= 0xE000 && u < 0xE000 + std::size(kMarked)) {
            key = kMarked[u - 0xE000];
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
            // Joins a surrogate pair into one code point, so the character arrives as a single
            // key: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i consumes the second
            // half.
            key = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else {
            switch (u) {
            case u'\r': key = AfxKey::Enter; break;
            case u'\t': key = AfxKey::Tab; break;
            case 0x1B: key = AfxKey::Escape; break;
            case 0x7F: key = AfxKey::Backspace; break;
            default: break;
            }
        }
        m_frontEnd.PushKey(key, mods);
        mods = 0;
    }
    return *this;
}

CTestSession& CTestSession::Key(int nKey, UINT nMods) {
    m_frontEnd.PushKey(nKey, nMods);
    return *this;
}

CTestSession& CTestSession::Click(int nRow, int nCol) {
    m_frontEnd.Push(CEvent::Mouse(nRow, nCol));
    return *this;
}

CTestSession& CTestSession::DoubleClick(int nRow, int nCol) {
    m_frontEnd.Push(CEvent::Mouse(nRow, nCol));
    m_frontEnd.Push(CEvent::Mouse(nRow, nCol, CEvent::release));
    m_frontEnd.Push(CEvent::DoubleClick(nRow, nCol));
    m_frontEnd.Push(CEvent::Mouse(nRow, nCol, CEvent::release));
    return *this;
}

// The whole text travels as one paste event, so ScriptKey characters and control characters in it
// are not translated as Type would.
CTestSession& CTestSession::Paste(std::u16string_view text) {
    m_frontEnd.Push(CEvent::Paste(CString(text)));
    return *this;
}

CTestSession& CTestSession::Resize(int nRows, int nCols) {
    m_frontEnd.PushResize(nRows, nCols);
    return *this;
}

CTestSession& CTestSession::Call(std::function<void()> step) {
    m_frontEnd.PushCall(std::move(step));
    return *this;
}

int CTestSession::Run(const std::vector<std::string>& args) {
    std::vector<CString> wide;
    for (const std::string& arg : args) wide.push_back(CString::FromPathBytes(arg));
    CTerminalWindowSystem system(m_frontEnd);
    // The window system lives on this stack frame, so Cells() may be used only while AfxWinMain
    // runs, that is from a Call step.
    m_pSystem = &system;
    const int result = AfxWinMain(*m_pApp, system, std::move(wide));
    m_pSystem = nullptr;
    return result;
}

CCeDocListDocTemplate* CTestSession::TemplateOf(const CTallivexApp& app) {
    return dynamic_cast<CCeDocListDocTemplate*>(app.GetFirstDocTemplate());
}

CMainFrame* CTestSession::Frame() const {
    CCeDocListDocTemplate* pTemplate = Template();
    return pTemplate ? dynamic_cast<CMainFrame*>(pTemplate->GetFrame()) : nullptr;
}

CTallivexDoc* CTestSession::DocOf(const CTallivexApp& app) {
    CCeDocListDocTemplate* pTemplate = TemplateOf(app);
    return pTemplate ? dynamic_cast<CTallivexDoc*>(pTemplate->GetDocument()) : nullptr;
}

CTallivexView* CTestSession::ViewOf(const CTallivexApp& app) {
    CCeDocListDocTemplate* pTemplate = TemplateOf(app);
    return pTemplate ? dynamic_cast<CTallivexView*>(pTemplate->GetView()) : nullptr;
}

CCeDocList* CTestSession::DocList() const {
    CCeDocListDocTemplate* pTemplate = Template();
    return pTemplate && AfxIsWindowShown(pTemplate->m_pDocList) ? pTemplate->m_pDocList : nullptr;
}

// Climbs from the focused window through its parents, so a focused button or field leads to its
// dialog, and the nearest dialog wins.
CDialog* CTestSession::ActiveDialog() {
    for (CWnd* pWnd = CWnd::GetFocus(); pWnd; pWnd = pWnd->GetParent())
        if (auto* pDialog = dynamic_cast<CDialog*>(pWnd)) return pDialog;
    return nullptr;
}

// An empty result means either that no list is open or that the table has no rows; check View() to
// tell them apart.
std::vector<std::string> CTestSession::Table() const {
    std::vector<std::string> rows;
    CTallivexView* pView = View();
    if (!pView) return rows;
    const CListCtrl& list = pView->GetListCtrl();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        std::string row;
        for (int c = 0; c < 4; ++c) row += (c ? "|" : "") + list.GetItemText(i, c).ToUtf8();
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> CTestSession::Items() const {
    std::vector<std::string> items;
    if (CTallivexDoc* pDoc = Doc())
        for (int i = 0; i < pDoc->GetItemCount(); ++i) items.push_back(Describe(pDoc->GetItem(i)));
    return items;
}

std::string CTestSession::FieldText(UINT nID) const {
    CDialog* pDialog = ActiveDialog();
    CWnd* pField = pDialog ? pDialog->GetDlgItem(nID) : nullptr;
    // The marker keeps a missing dialog or control distinct from a field whose text is empty.
    return pField ? pField->GetWindowText().ToUtf8() : "<no field>";
}

int CTestSession::FocusID() const {
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus ? static_cast<int>(pFocus->GetDlgCtrlID()) : -1;
}

// Writes the items back to back with no count in front; an existing file is replaced.
void CTestSession::WriteList(const std::string& path, const std::vector<CLineItem>& items) {
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite))
        throw std::runtime_error("cannot write the list " + path);
    CArchive ar(&file, CArchive::store, 4096);
    // Serialize also loads, so it may change its object; each item is copied because the list is
    // const.
    for (CLineItem item : items) item.Serialize(ar);
    // Closing the archive flushes its buffer into the file, so it must come before the file is
    // closed.
    ar.Close();
    file.Close();
}

std::vector<CLineItem> CTestSession::ReadList(const std::string& path) {
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeRead)) throw std::runtime_error("cannot read the list " + path);
    CArchive ar(&file, CArchive::load, 4096);
    std::vector<CLineItem> items;
    // With no stored count, the end of the file ends the list; an empty file gives an empty
    // vector.
    while (!ar.AtEndOfFile()) {
        CLineItem item;
        item.Serialize(ar);
        items.push_back(std::move(item));
    }
    ar.Close();
    file.Close();
    return items;
}

void CTestSession::WriteProfile(double dSalesTax, double dProfitMargin) const {
    CFile file;
    if (!file.Open(CProfile::GetProfilePath(), CFile::modeCreate | CFile::modeWrite))
        throw std::runtime_error("cannot write the profile");
    CArchive ar(&file, CArchive::store, 4096);
    CProfile profile;
    profile.m_dSalesTax = dSalesTax;
    profile.m_dProfitMargin = dProfitMargin;
    profile.Serialize(ar);
    ar.Close();
    file.Close();
}

// The total is stored as given, not worked out, so a test can build an item whose total disagrees
// with its price and quantity. Note that it precedes width and height in the arguments.
CLineItem CTestSession::Item(const char16_t* name, double dPrice, double dQty, double dTotal, double dWidth,
                             double dHeight) {
    CLineItem item;
    item.m_strName = name;
    item.m_dPrice = dPrice;
    item.m_dQty = dQty;
    item.m_dWidth = dWidth;
    item.m_dHeight = dHeight;
    item.m_dTotal = dTotal;
    return item;
}

std::string CTestSession::Describe(const CLineItem& item) {
    std::string text = item.m_strName.ToUtf8();
    // The total comes last here, unlike in Item's arguments: Item(u"A", 2, 3, 6, 4, 5) lists its
    // numbers in the order 2, 3, 4, 5, 6.
    for (double d : {item.m_dPrice, item.m_dQty, item.m_dWidth, item.m_dHeight, item.m_dTotal})
        text += " " + AfxFormatDouble(d).ToUtf8();
    return text;
}

std::vector<std::string> CTestSession::Describe(const std::vector<CLineItem>& items) {
    std::vector<std::string> out;
    for (const CLineItem& item : items) out.push_back(Describe(item));
    return out;
}
