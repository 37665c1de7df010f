#include "tests/support/CSoakWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <set>

#include "afx/AfxFold.h"
#include "afx/AfxRes.h"
#include "afx/CButton.h"
#include "afx/CCeCommandBar.h"
#include "afx/CTerminalCommandBarPeer.h"
#include "afx/CTerminalWindowSystem.h"
#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDataExchange.h"
#include "afx/CEdit.h"
#include "afx/CFile.h"
#include "afx/CFileDialog.h"
#include "afx/CFrameWnd.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CMenuPopup.h"
#include "afx/CMessageBox.h"
#include "afx/CStatic.h"
#include "app/CTallivexApp.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CListMaintDlg.h"
#include "dialogs/CProfileDlg.h"
#include "model/CProfile.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "sheet/CCostingSheet.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CHostileNames.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {
// The cells of a bar's button, where the terminal draws it and a click presses it.
CRect ButtonCells(CCeCommandBar& bar, int nIndex) {
    const auto* peer = dynamic_cast<const CTerminalCommandBarPeer*>(bar.GetPeer());
    return peer ? peer->GetButtonRect(nIndex) : CRect();
}


// The Save As dialog's controls: the name, the folder's entries, the file type.
constexpr UINT kFileName = 0x4001, kFileList = 0x4002, kFileType = 0x4003;
constexpr const char* kProfileName = "TallivexProfile.dat";
constexpr const char* kNoteName = ".tallivex-recovered";

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::string Utf8(std::u16string_view text) { return CString(std::u16string(text)).ToUtf8(); }

// Text for the report: controls shown as \uXXXX, long texts cut.
std::string Shown(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < 60; ++i) {
        const char16_t u = text[i];
        if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
            out += buf;
        }
    }
    if (text.size() > 60) out += "...(" + std::to_string(text.size()) + " units)";
    return out;
}

std::string Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The title a list takes from its file: the name without its extension.
CString TitleOf(const std::string& path) {
    CString name = CString::FromPathBytes(Leaf(path));
    const int dot = name.ReverseFind(u'.');
    return dot > 0 ? name.Left(dot) : name;
}

bool IsAmountNaN(const std::string& text) { return text == "nan" || text == "-nan"; }

// A cell against what it must show; a NaN's sign is the machine's choice in a sum.
bool SameAmount(const std::string& shown, const std::string& expected) {
    return shown == expected || (IsAmountNaN(shown) && IsAmountNaN(expected));
}

const char* UiName(int ui) {
    static const char* const names[] = {"document list", "list screen", "menu", "item dialog", "profile dialog",
                                        "About box", "Save As dialog", "message box"};
    return names[ui];
}

const char* MessageName(int kind) {
    static const char* const names[] = {"\"...: please enter a number, such as 12.50.\"", "the delete question",
                                        "the close question",                                  "the replace question",
                                        "\"Unable to save Tallivex file!\"",                   "\"Unable to open ...\"",
                                        "the recovery note",                                   "the area question"};
    return names[kind];
}

std::u16string NoSpaces(std::u16string text) {
    std::erase_if(text, [](char16_t u) { return u == u' ' || u == u'\r' || u == u'\n'; });
    return text;
}

// The number fields of the item dialog, in the order the dialog reads them.
constexpr UINT kItemFields[] = {IDC_ITEM, IDC_PRICE, IDC_QTY, IDC_WIDTH, IDC_HEIGHT};
constexpr UINT kProfileFields[] = {IDC_SALES_TAX, IDC_PROFIT_MARGIN};

// A list file's name: it ends in ".tx", letters in either case.
bool EndsWithTx(const std::string& path) {
    return path.size() >= 3 && path[path.size() - 3] == '.' && (path[path.size() - 2] | 0x20) == 't' &&
           (path[path.size() - 1] | 0x20) == 'x';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The edit field model.

void CSoakWalk::Field::Set(std::u16string t) {
    text = std::move(t);
    nCaret = nSelStart = nSelEnd = static_cast<int>(text.size());
    bEdited = false;
    exact.reset();
}

void CSoakWalk::Field::SelectAll() {
    nSelStart = 0;
    nSelEnd = nCaret = static_cast<int>(text.size());
}

void CSoakWalk::Field::Replace(const std::u16string& with) {
    const int lo = std::min(nSelStart, nSelEnd), hi = std::max(nSelStart, nSelEnd);
    text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    text.insert(static_cast<size_t>(lo), with);
    nCaret = nSelStart = nSelEnd = lo + static_cast<int>(with.size());
    if (lo < hi || !with.empty()) bEdited = true;
}

// What the dialog reads from a number field: the exact value it showed while the field is unedited.
std::optional<double> CSoakWalk::FieldValue(const Field& field) {
    if (!field.bEdited && field.exact && CString(field.text) == AfxFormatDoubleField(*field.exact)) return field.exact;
    return CSoakInput::ReadNumber(field.text);
}

void CSoakWalk::Field::Key(int nKey) {
    const int len = static_cast<int>(text.size());
    auto previous = [&](int pos) {
        if (pos <= 0) return 0;
        --pos;
        if (text[static_cast<size_t>(pos)] >= 0xDC00 && text[static_cast<size_t>(pos)] <= 0xDFFF && pos > 0 &&
            text[static_cast<size_t>(pos - 1)] >= 0xD800 && text[static_cast<size_t>(pos - 1)] <= 0xDBFF)
            --pos;
        return pos;
    };
    auto next = [&](int pos) {
        if (pos >= len) return len;
        const char16_t u = text[static_cast<size_t>(pos)];
        ++pos;
        if (u >= 0xD800 && u <= 0xDBFF && pos < len && text[static_cast<size_t>(pos)] >= 0xDC00 &&
            text[static_cast<size_t>(pos)] <= 0xDFFF)
            ++pos;
        return pos;
    };
    const bool selection = nSelStart != nSelEnd;
    auto move = [&](int pos) { nCaret = nSelStart = nSelEnd = pos; };
    switch (nKey) {
    case AfxKey::Left: move(selection ? std::min(nSelStart, nSelEnd) : previous(nCaret)); break;
    case AfxKey::Right: move(selection ? std::max(nSelStart, nSelEnd) : next(nCaret)); break;
    case AfxKey::Home: move(0); break;
    case AfxKey::End: move(len); break;
    case AfxKey::Backspace:
        if (!selection) {
            nSelStart = previous(nCaret);
            nSelEnd = nCaret;
        }
        Replace(u"");
        break;
    case AfxKey::Delete:
        if (!selection) {
            nSelStart = nCaret;
            nSelEnd = next(nCaret);
        }
        Replace(u"");
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Runs.

CSoakWalk::CSoakWalk(std::uint64_t nSeed, long nSteps)
    : m_nSeed(nSeed), m_nSteps(nSteps), m_input(nSeed), m_env("TALLIVEX_DOCUMENTS", m_folder.Path().c_str()) {
    Seed();
}

// The application goes before the terminal it was given.
CSoakWalk::~CSoakWalk() {
    m_pApp.reset();
    m_pFrontEnd.reset();
}

// The documents folder the walk starts from: ordinary lists, one of odd numbers and hostile
// names, a long one, an empty one, one in a subfolder, one cut short, and a profile.
void CSoakWalk::Seed() {
    std::filesystem::create_directories(m_folder.PathOf("sub"));
    const double nan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000ABC});
    const double negativeNan = std::bit_cast<double>(std::uint64_t{0xFFF0000000000001});
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<CLineItem> odd = {
        CTestSession::Item(u"", -0.0, 1e-310, 7, nan, negativeNan),
        CTestSession::Item(u"Big", std::numeric_limits<double>::max(), -inf, -inf,
                           std::numeric_limits<double>::denorm_min(), 0.1 + 0.2),
        CTestSession::Item(u"Lone \xD800 surrogate", nan, 2, nan),
        CTestSession::Item(std::u16string(300, u'\u6F22').c_str(), 1, 1, 1),
    };
    const std::vector<CHostileNames::Name> hostile = CHostileNames::Make(false);
    for (size_t i = 0; i < hostile.size() && i < 12; ++i) {
        CLineItem item = CTestSession::Item(u"", static_cast<double>(i), 1, static_cast<double>(i));
        item.m_strName = CString(hostile[i].text);
        odd.push_back(item);
    }
    std::vector<CLineItem> longList;
    for (int i = 0; i < 150; ++i) {
        const std::u16string name = u"Item " + CString::FromUtf8(std::to_string(i)).Str();
        longList.push_back(CTestSession::Item(name.c_str(), i * 0.25, i % 7, i * 0.25 * (i % 7)));
    }
    const struct {
        const char* name;
        std::vector<CLineItem> items;
    } lists[] = {
        {"Deck.tx", {CTestSession::Item(u"Tile", 3, 10, 30), CTestSession::Item(u"Grout", 2, 5, 99),
                     CTestSession::Item(u"Nails", 0.5, 4, 2)}},
        {"Odd.tx", odd},
        {"Long.tx", longList},
        {"Empty.tx", {}},
        {"sub/Nested.tx", {CTestSession::Item(u"Board", 12.5, 4, 50)}},
    };
    for (const auto& list : lists) {
        CTestSession::WriteList(m_folder.PathOf(list.name), list.items);
        m_files[m_folder.PathOf(list.name)].items = CTestSession::ReadList(m_folder.PathOf(list.name));
    }
    Bytes cut = CFileBytes::Read(m_folder.PathOf("Deck.tx"));
    cut.resize(cut.size() - 5);
    CFileBytes::Write(m_folder.PathOf("Broken.tx"), cut);
    m_files[m_folder.PathOf("Broken.tx")].bBroken = true;
    CFileBytes::Write(m_folder.PathOf("notes.txt"), CFileBytes::Hex("41 42 0A"));
    m_dSalesTax = 8.25;
    m_dProfitMargin = 20;
    CFileBytes::Write(m_folder.PathOf(kProfileName),
                      CFileBytes::Concat({CFileBytes::Double(8.25), CFileBytes::Double(20)}));
}

std::string CSoakWalk::Run() {
    while (m_strFailure.empty() && m_nStep < m_nSteps) {
        StartRun();
        FinishRun();
    }
    return m_strFailure;
}

void CSoakWalk::StartRun() {
    ++m_tally["runs"];
    if (m_tally["runs"] > 1) m_input.Size(m_nRows, m_nCols);
    if (m_input.Chance(300)) {  // start in a workable size, as most terminals do
        m_nRows = 24;
        m_nCols = 80;
    }
    m_pApp = std::make_unique<CTallivexApp>();
    m_pFrontEnd = std::make_unique<CHeadlessFrontEnd>(m_nRows, m_nCols);
    m_bKilled = false;
    m_bOpen = m_bClosing = false;
    m_bSaveFromClose = m_bAdopt = false;
    m_messages.clear();
    m_plan.clear();

    // Started on a list now and then: one of the folder's, or one that is not there.
    std::vector<std::string> args;
    const int start = m_input.Weighted({80, 15, 5});
    if (start == 1 && !m_files.empty()) {
        auto it = m_files.begin();
        std::advance(it, m_input.Below(static_cast<int>(m_files.size())));
        args.push_back(it->first);
    } else if (start == 2) {
        args.push_back(m_folder.PathOf("Gone.tx"));
    }
    Note(args.empty() ? "start, " + std::to_string(m_nRows) + "x" + std::to_string(m_nCols)
                      : "start on " + Leaf(args[0]) + ", " + std::to_string(m_nRows) + "x" + std::to_string(m_nCols));
    if (!args.empty() && m_files.count(args[0]) && !m_files[args[0]].bBroken) {
        ExpectOpen(args[0]);
    } else if (!args.empty()) {
        m_ui = EUi::docList;
        m_messages.push_back(EMessage::openFailed);
    } else {
        ExpectDocList();
    }
    // The note is taken (and removed) as the start shows it.
    if (m_bNotePending) m_messages.push_back(EMessage::recoveryNote);
    m_bNotePending = false;
    if (!m_messages.empty()) {
        if (m_messages.front() == EMessage::openFailed) m_uiBeforeMessage = EUi::docList;
        else m_uiBeforeMessage = m_ui;
        m_ui = EUi::message;
        m_nMessageFocus = FirstFocus(m_messages.front());
    }

    std::vector<CString> wide;
    for (const std::string& arg : args) wide.push_back(CString::FromPathBytes(arg));
    m_pFrontEnd->PushCall([this] { Step(); });
    AfxWinMain(*m_pApp, *m_pFrontEnd, std::move(wide));
}

// After a run: the recovery copy input's end must have left, the files, the profile.
void CSoakWalk::FinishRun() {
    const bool expectRecovery = m_bKilled && m_bOpen && m_nChanged != 0;
    m_pApp.reset();
    m_pFrontEnd.reset();
    if (!m_strFailure.empty()) return;

    std::vector<std::string> fresh;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path(), ec)) {
        const std::string path = entry.path().string(), name = entry.path().filename().string();
        if (m_files.count(path) || name == kProfileName || name == kNoteName || name == "sub" || name == "notes.txt")
            continue;
        fresh.push_back(path);
    }
    if (expectRecovery) {
        if (fresh.size() != 1) {
            Fail("input ended on a changed list: expected one recovery copy, found " + std::to_string(fresh.size()) +
                 " new files");
            return;
        }
        ++m_tally["recovery copies"];
        std::string title = m_strTitle.ToPathBytes();
        std::replace(title.begin(), title.end(), '/', '_');
        const std::string leaf = Leaf(fresh[0]);
        if (leaf.rfind(" (recovered ") == std::string::npos || !leaf.ends_with(").tx") ||
            (title.size() < 180 && !leaf.starts_with(title + " (recovered "))) {
            Fail("the recovery copy's name \"" + leaf + "\" is not the list's title with the time");
            return;
        }
        const std::vector<CLineItem> kept = CTestSession::ReadList(fresh[0]);
        if (CTestSession::Describe(kept) != CTestSession::Describe(m_items)) {
            Fail("the recovery copy " + leaf + " does not hold the list");
            return;
        }
        m_files[fresh[0]].items = kept;
        m_bNotePending = true;
    } else if (!fresh.empty()) {
        Fail("a file nobody saved appeared: " + Leaf(fresh[0]));
        return;
    }
    const bool note = std::filesystem::exists(m_folder.PathOf(kNoteName));
    if (note != m_bNotePending) {
        Fail(note ? "a recovery note is left that nothing wrote" : "the recovery note is missing");
        return;
    }
    CheckFiles();
}

void CSoakWalk::Step() {
    ++m_nStep;
    // Nothing of the walk's own may escape into the program's event loop.
    try {
        if (!Check()) return;
        if (m_nStep >= m_nSteps || m_input.Chance(3)) {
            EndInput();
            return;
        }
        Act();
    } catch (const std::exception& e) {
        Fail(std::string("the walk's check threw: ") + e.what());
    }
}

void CSoakWalk::EndInput() {
    Note("input ends");
    m_bKilled = true;
}

bool CSoakWalk::Fail(const std::string& what) {
    if (!m_strFailure.empty()) return false;
    std::string report = "seed " + std::to_string(m_nSeed) + ", step " + std::to_string(m_nStep) + ": " + what + "\n";
    report += "  showing: " + Where() + "\n  the last steps:\n";
    for (const std::string& step : m_recent) report += "    " + step + "\n";
    report += "  replay: TALLIVEX_SOAK_SEED=" + std::to_string(m_nSeed) +
              " TALLIVEX_SOAK_STEPS=" + std::to_string(m_nStep) + "\n";
    m_strFailure = report;
    return false;
}

std::string CSoakWalk::Where() const {
    std::string where = UiName(static_cast<int>(m_ui));
    if (m_ui == EUi::message && !m_messages.empty())
        where += std::string(" (") + MessageName(static_cast<int>(m_messages.front())) + ")";
    where += ", " + std::to_string(m_nRows) + "x" + std::to_string(m_nCols);
    if (m_bOpen)
        where += ", list \"" + m_strTitle.ToUtf8() + "\" of " + std::to_string(m_items.size()) + " items, changed " +
                 std::to_string(m_nChanged);
    return where;
}

void CSoakWalk::Note(const std::string& what) {
    m_recent.push_back(std::to_string(m_nStep) + ": " + what);
    if (m_recent.size() > 40) m_recent.pop_front();
}

std::string CSoakWalk::GetTally() const {
    std::string out;
    for (const auto& [kind, count] : m_tally) out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Events.

void CSoakWalk::Push(int nKey, UINT nMods, const std::string& what) {
    m_pFrontEnd->PushKey(nKey, nMods);
    m_pFrontEnd->PushCall([this] { Step(); });
    Note(what);
}

void CSoakWalk::PushClick(int nRow, int nCol, const std::string& what) {
    m_pFrontEnd->Push(CEvent::Mouse(nRow, nCol));
    m_pFrontEnd->PushCall([this] { Step(); });
    Note(what + " (click " + std::to_string(nRow) + "," + std::to_string(nCol) + ")");
}

void CSoakWalk::PushPaste(const std::u16string& text, const std::string& what) {
    m_pFrontEnd->Push(CEvent::Paste(CString(text)));
    m_pFrontEnd->PushCall([this] { Step(); });
    Note(what + " \"" + Shown(text) + "\"");
    ++m_tally["pastes"];
}

void CSoakWalk::PushResize() {
    m_input.Size(m_nRows, m_nCols);
    m_pFrontEnd->Resize(m_nRows, m_nCols);
    m_pFrontEnd->PushCall([this] { Step(); });
    Note("resize to " + std::to_string(m_nRows) + "x" + std::to_string(m_nCols));
    ++m_tally["resizes"];
}

bool CSoakWalk::ScreenUsable() const { return m_nRows >= CTerminalWindowSystem::kMinRows && m_nCols >= CTerminalWindowSystem::kMinCols; }

CCeDocListDocTemplate* CSoakWalk::Template() const {
    return m_pApp ? dynamic_cast<CCeDocListDocTemplate*>(m_pApp->GetFirstDocTemplate()) : nullptr;
}

std::string CSoakWalk::MessageText() const {
    std::u16string text;
    if (CDialog* box = CTestSession::ActiveDialog())
        for (CWnd* child : box->GetChildren())
            if (dynamic_cast<CStatic*>(child) && child->GetWindowText() != CString(u"(i)") &&
                child->GetWindowText() != CString(u"(!)"))
                text += child->GetWindowText().Str() + u" ";
    return Utf8(text);
}

// Every list file the document list must show, in its order: by name, then by folder.
std::vector<std::string> CSoakWalk::ExpectedDocList() const {
    // By name with case and accents folded, then by the name as it stands, then by folder.
    struct Entry {
        std::string folded;
        std::u16string name, folder;
        std::string path;
    };
    std::vector<Entry> entries;
    for (const auto& [path, file] : m_files) {
        const std::string leaf = Leaf(path);
        if (!EndsWithTx(path) || leaf[0] == '.') continue;  // hidden files are not listed
        const std::string relative = Parent(path).substr(m_folder.Path().size());
        const CString name = CString::FromPathBytes(leaf.substr(0, leaf.rfind('.')));
        entries.push_back({AfxFoldText(name), name.Str(), CString::FromPathBytes(relative.empty() ? "/" : relative).Str(), path});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folded != b.folded) return a.folded < b.folded;
        return a.name != b.name ? a.name < b.name : a.folder < b.folder;
    });
    std::vector<std::string> paths;
    for (const Entry& e : entries) paths.push_back(e.path);
    return paths;
}

// ---------------------------------------------------------------------------------------------
// Checks, after every event.

bool CSoakWalk::Check() {
    CWnd* focus = CWnd::GetFocus();
    CDialog* dialog = CTestSession::ActiveDialog();
    CCeDocListDocTemplate* pTemplate = Template();
    int shown = -1;
    if (dynamic_cast<CMenuPopup*>(focus)) shown = static_cast<int>(EUi::menu);
    else if (dynamic_cast<CMessageBox*>(dialog)) shown = static_cast<int>(EUi::message);
    else if (dynamic_cast<CFileDialog*>(dialog)) shown = static_cast<int>(EUi::fileDialog);
    else if (dynamic_cast<CListMaintDlg*>(dialog)) shown = static_cast<int>(EUi::itemDialog);
    else if (dynamic_cast<CProfileDlg*>(dialog)) shown = static_cast<int>(EUi::profileDialog);
    else if (dynamic_cast<CAboutDlg*>(dialog)) shown = static_cast<int>(EUi::about);
    else if (pTemplate && AfxIsWindowShown(pTemplate->m_pDocList)) shown = static_cast<int>(EUi::docList);
    else if (pTemplate && pTemplate->GetView()) shown = static_cast<int>(EUi::list);
    if (shown != static_cast<int>(m_ui))
        return Fail(std::string("the program shows ") + (shown < 0 ? "nothing that takes input" : UiName(shown)) +
                    ", the walk expects " + UiName(static_cast<int>(m_ui)));

    if (m_ui == EUi::message) {
        static const char16_t* const texts[] = {u"please enter a number, such as 12.50.",
                                                u"Are you sure you want to delete this record?",
                                                u"You have made changes to your list.",
                                                u"already exists.",
                                                u"Unable to save Tallivex file!",
                                                u"Unable to open ",
                                                u"When Tallivex was last ended, unsaved changes were kept in:",
                                                u"as the quantity?"};
        const std::u16string text = NoSpaces(CString::FromUtf8(MessageText()).Str());
        if (text.find(NoSpaces(texts[static_cast<int>(m_messages.front())])) == std::u16string::npos)
            return Fail("the message box says \"" + MessageText() + "\", expected " +
                        MessageName(static_cast<int>(m_messages.front())));
        const bool question = m_messages.front() == EMessage::deleteQuestion ||
                              m_messages.front() == EMessage::closeQuestion ||
                              m_messages.front() == EMessage::replaceQuestion ||
                              m_messages.front() == EMessage::areaQuestion;
        const int wanted = question ? (m_nMessageFocus == 0 ? IDYES : IDNO) : IDOK;
        if (!focus || static_cast<int>(focus->GetDlgCtrlID()) != wanted)
            return Fail("the message box's focus is on control " + std::to_string(focus ? focus->GetDlgCtrlID() : 0) +
                        ", expected " + std::to_string(wanted));
    }
    if (m_ui == EUi::menu) {
        const int selection = dynamic_cast<CMenuPopup*>(focus)->GetSelection();
        if (selection != m_nMenuSelection)
            return Fail("the menu's selection is " + std::to_string(selection) + ", expected " +
                        std::to_string(m_nMenuSelection));
    }
    if (m_ui == EUi::docList) {
        CCeDocList* pList = pTemplate->m_pDocList;
        std::vector<std::string> listed;
        for (int i = 0; i < pList->GetFileCount(); ++i) listed.push_back(pList->GetFilePath(i).ToPathBytes());
        if (listed != m_docFiles)
            return Fail("the document list shows " + std::to_string(listed.size()) + " files, expected " +
                        std::to_string(m_docFiles.size()) +
                        (listed.size() == m_docFiles.size() ? " in another order" : ""));
    }
    if (m_bCheckSaved) {
        m_bCheckSaved = false;
        if (CTestSession::Describe(CTestSession::ReadList(m_strSavedPath)) !=
            CTestSession::Describe(m_files[m_strSavedPath].items))
            return Fail(Leaf(m_strSavedPath) + " does not read back as the list that was saved");
    }
    if (m_ui == EUi::message && m_messages.front() == EMessage::recoveryNote &&
        std::filesystem::exists(m_folder.PathOf(kNoteName)))
        return Fail("the recovery note is still there while it is shown");
    if (!CheckDocument() || !CheckTable() || !CheckDialog()) return false;
    if (m_bProfileWritten) {
        m_bProfileWritten = false;
        const Bytes wanted = CFileBytes::Concat({CFileBytes::Double(m_dSalesTax), CFileBytes::Double(m_dProfitMargin)});
        if (CFileBytes::Read(m_folder.PathOf(kProfileName)) != wanted)
            return Fail("the profile file does not hold the profile");
    }

    // The screen: a notice while the terminal is too small, else the frame's own row on top.
    const std::string top = m_pFrontEnd->GetLine(0);
    if (!ScreenUsable()) {
        if (m_nRows > 0 && m_nCols > 0) {
            const std::string notice = m_pFrontEnd->GetLine(std::max(0, (m_nRows - 3) / 2));
            const std::string wanted =
                std::string("Tallivex needs a larger terminal.").substr(0, static_cast<size_t>(m_nCols));
            if (notice.rfind(wanted, 0) != 0)
                return Fail("a terminal too small shows \"" + notice + "\", not the notice");
        }
    } else if (m_ui == EUi::list && top.find("[ok]") == std::string::npos) {
        return Fail("the list screen's top row has no [ok]: \"" + top + "\"");
    }
    return true;
}

bool CSoakWalk::CheckDocument() {
    CCeDocListDocTemplate* pTemplate = Template();
    // A list that fails to open has its document and view until the failure is told.
    if (m_ui == EUi::message && m_messages.front() == EMessage::openFailed) return true;
    auto* pDoc = dynamic_cast<CTallivexDoc*>(pTemplate->GetDocument());
    if (!m_bOpen) return pDoc ? Fail("a list is open that the walk has closed") : true;
    if (!pDoc) return Fail("the list is gone");
    if (pDoc->GetItemCount() != static_cast<int>(m_items.size()))
        return Fail("the list holds " + std::to_string(pDoc->GetItemCount()) + " items, expected " +
                    std::to_string(m_items.size()));
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CLineItem item = pDoc->GetItem(static_cast<int>(i));
        CLineItem& want = m_items[i];
        // The payload of a NaN that a product works out is the machine's; the walk takes it.
        if (m_computedTotal[i] && std::isnan(want.m_dTotal) && std::isnan(item.m_dTotal)) want.m_dTotal = item.m_dTotal;
        if (item.m_strName != want.m_strName || !SameBits(item.m_dPrice, want.m_dPrice) ||
            !SameBits(item.m_dQty, want.m_dQty) || !SameBits(item.m_dWidth, want.m_dWidth) ||
            !SameBits(item.m_dHeight, want.m_dHeight) || !SameBits(item.m_dTotal, want.m_dTotal))
            return Fail("item " + std::to_string(i) + " is \"" +
                        Shown(CString::FromUtf8(CTestSession::Describe(item)).Str()) + "\", expected \"" +
                        Shown(CString::FromUtf8(CTestSession::Describe(want)).Str()) + "\"");
    }
    if (!SameBits(pDoc->m_profile.m_dSalesTax, m_dSalesTax) ||
        !SameBits(pDoc->m_profile.m_dProfitMargin, m_dProfitMargin))
        return Fail("the list's profile is " + AfxFormatDouble(pDoc->m_profile.m_dSalesTax).ToUtf8() + " / " +
                    AfxFormatDouble(pDoc->m_profile.m_dProfitMargin).ToUtf8() + ", expected " +
                    AfxFormatDouble(m_dSalesTax).ToUtf8() + " / " + AfxFormatDouble(m_dProfitMargin).ToUtf8());
    if (pDoc->GetPathName().ToPathBytes() != m_strPath)
        return Fail("the list's path is \"" + pDoc->GetPathName().ToUtf8() + "\"");
    if (pDoc->GetTitle() != m_strTitle) return Fail("the list's title is \"" + pDoc->GetTitle().ToUtf8() + "\"");
    auto* pView = dynamic_cast<CTallivexView*>(pTemplate->GetView());
    // The close question and the Save As of its Yes are asked while the list is still open.
    if (!pView) return Fail("the list has no view");
    if (pView->m_bChanged != m_nChanged)
        return Fail("the view's changed flag is " + std::to_string(pView->m_bChanged) + ", expected " +
                    std::to_string(m_nChanged));
    return true;
}

// Row i shows item i; the TOTAL, PROFIT MARGIN and SALES TAX rows are the costing sheet's.
bool CSoakWalk::CheckTable() {
    auto* pView = dynamic_cast<CTallivexView*>(Template()->GetView());
    if (!pView || !m_bOpen || m_bClosing) return true;
    const CListCtrl& list = pView->GetListCtrl();
    const int n = static_cast<int>(m_items.size());
    if (list.GetItemCount() != n + 3)
        return Fail("the table has " + std::to_string(list.GetItemCount()) + " rows for " + std::to_string(n) +
                    " items");
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        const CLineItem& item = m_items[static_cast<size_t>(i)];
        if (list.GetItemText(i, 0) != item.m_strName)
            return Fail("row " + std::to_string(i) + " does not show its item's name");
        const double numbers[] = {item.m_dPrice, item.m_dQty, item.m_dTotal};
        for (int c = 1; c <= 3; ++c)
            if (!SameAmount(list.GetItemText(i, c).ToUtf8(), CCostingSheet::AmountText(numbers[c - 1]).ToUtf8()))
                return Fail("row " + std::to_string(i) + " column " + std::to_string(c) + " shows " +
                            list.GetItemText(i, c).ToUtf8() + " for " + AfxFormatDouble(numbers[c - 1]).ToUtf8());
        total = total + item.m_dTotal;
    }
    const CCostingSheet::Summary sum = CCostingSheet::Summarize(total, m_dProfitMargin, m_dSalesTax);
    const std::string want[3][4] = {
        {"TOTAL", "", "", CCostingSheet::AmountText(sum.dTotal).ToUtf8()},
        {CCostingSheet::MarginLabel(m_dProfitMargin).ToUtf8(), CCostingSheet::AmountText(sum.dMargin).ToUtf8(), "",
         CCostingSheet::AmountText(sum.dTotalWithMargin).ToUtf8()},
        {CCostingSheet::TaxLabel(m_dSalesTax).ToUtf8(), CCostingSheet::AmountText(sum.dTax).ToUtf8(), "",
         CCostingSheet::AmountText(sum.dGrandTotal).ToUtf8()},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!SameAmount(list.GetItemText(n + r, c).ToUtf8(), want[r][c]))
                return Fail("summary row " + std::to_string(r) + " column " + std::to_string(c) + " shows \"" +
                            list.GetItemText(n + r, c).ToUtf8() + "\", the costing sheet gives \"" + want[r][c] + "\"");
    return true;
}

// The fields of the dialog that shows, its focus, and (the first time) the values it was given.
bool CSoakWalk::CheckDialog() {
    if (m_ui != EUi::itemDialog && m_ui != EUi::profileDialog && m_ui != EUi::fileDialog) return true;
    CDialog* dialog = CTestSession::ActiveDialog();
    const std::vector<UINT> ids =
        m_ui == EUi::itemDialog      ? std::vector<UINT>(std::begin(kItemFields), std::end(kItemFields))
        : m_ui == EUi::profileDialog ? std::vector<UINT>(std::begin(kProfileFields), std::end(kProfileFields))
                                     : std::vector<UINT>{kFileName};
    if (m_bAdopt) {
        // The numbers as the dialog shows them must read back as exactly the values it was given.
        m_bAdopt = false;
        for (size_t k = 0; k < ids.size(); ++k) {
            const CString text = dialog->GetDlgItem(ids[k])->GetWindowText();
            const bool number = m_ui != EUi::fileDialog && !(m_ui == EUi::itemDialog && k == 0);
            if (number) {
                // At most 15 significant digits; a NaN with its payload.
                const std::optional<double> value = CSoakInput::ReadNumber(text.View());
                const double want = m_expectValues[k];
                if (!value || !(text == AfxFormatDoubleField(want) ||
                                (m_bLenientQty && k == 2 && std::isnan(want) && std::isnan(*value))))
                    return Fail("field " + std::to_string(ids[k]) + " shows \"" + Shown(text.View()) + "\" for " +
                                AfxFormatDouble(want).ToUtf8());
                m_fields[k].Set(text.Str());
                m_fields[k].exact = std::isnan(want) ? *value : want;
                continue;
            } else if (text.Str() != m_fields[k].text) {
                return Fail("field " + std::to_string(ids[k]) + " shows \"" + Shown(text.View()) + "\", expected \"" +
                            Shown(m_fields[k].text) + "\"");
            }
            m_fields[k].Set(text.Str());
        }
        if (m_bAdoptSelectFirst) m_fields[0].SelectAll();
        m_bAdoptSelectFirst = false;
        m_bLenientQty = false;
    }
    for (size_t k = 0; k < ids.size(); ++k) {
        auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(ids[k]));
        const Field& field = m_fields[k];
        if (edit->GetWindowText().Str() != field.text)
            return Fail("field " + std::to_string(ids[k]) + " holds \"" + Shown(edit->GetWindowText().View()) +
                        "\", expected \"" + Shown(field.text) + "\"");
        if (edit->GetCaret() != field.nCaret || (edit->HasSelection() != 0) != (field.nSelStart != field.nSelEnd))
            return Fail("field " + std::to_string(ids[k]) + ": caret " + std::to_string(edit->GetCaret()) +
                        (edit->HasSelection() ? " with" : " without") + " a selection, expected caret " +
                        std::to_string(field.nCaret) + (field.nSelStart != field.nSelEnd ? " with" : " without"));
    }
    CWnd* focus = CWnd::GetFocus();
    if (!focus || focus->GetDlgCtrlID() != m_stops[static_cast<size_t>(m_nFocus)])
        return Fail("the focus is on control " + std::to_string(focus ? focus->GetDlgCtrlID() : 0) + ", expected " +
                    std::to_string(m_stops[static_cast<size_t>(m_nFocus)]));
    if (m_ui == EUi::fileDialog) {
        const std::string folder = dynamic_cast<CFileDialog*>(dialog)->GetFolder().ToPathBytes();
        if (folder != m_strDialogFolder)
            return Fail("the Save As dialog is in " + folder + ", expected " + m_strDialogFolder);
    }
    return true;
}

// Every file the walk knows reads back as it was saved; no save left its hidden file behind.
bool CSoakWalk::CheckFiles() {
    for (const auto& [path, file] : m_files) {
        if (file.bBroken) continue;
        std::vector<CLineItem> items;
        try {
            items = CTestSession::ReadList(path);
        } catch (const std::exception&) {
            return Fail(Leaf(path) + " cannot be read back");
        }
        if (CTestSession::Describe(items) != CTestSession::Describe(file.items))
            return Fail(Leaf(path) + " does not read back as it was saved");
    }
    for (const std::string& folder : {m_folder.Path(), m_folder.PathOf("sub")}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (CFile::IsTemporaryName(entry.path().filename().string()))
                return Fail("a save left its hidden file " + entry.path().filename().string());
    }
    const Bytes wanted = CFileBytes::Concat({CFileBytes::Double(m_dSalesTax), CFileBytes::Double(m_dProfitMargin)});
    if (CFileBytes::Read(m_folder.PathOf(kProfileName)) != wanted)
        return Fail("the profile file does not hold the profile");
    return true;
}

// ---------------------------------------------------------------------------------------------
// What the program must do next.

void CSoakWalk::ExpectDocList() {
    m_ui = EUi::docList;
    m_uiUnder = EUi::docList;
    m_docFiles = ExpectedDocList();
    m_nDocFocus = m_docFiles.empty() ? m_nDocFocus : 0;
    m_nDocMark = m_docFiles.empty() ? -1 : 0;
    m_nDocTop = 0;
}

void CSoakWalk::ExpectOpen(const std::string& path) {
    ++m_tally["opens"];
    if (m_files[path].bBroken) {
        ExpectMessage(EMessage::openFailed);
        m_uiBeforeMessage = EUi::docList;
        return;
    }
    m_bOpen = true;
    m_bClosing = false;
    m_items = m_files[path].items;
    m_computedTotal.assign(m_items.size(), false);
    m_nChanged = 0;
    m_strPath = path;
    m_strTitle = TitleOf(path);
    m_ui = m_uiUnder = EUi::list;
}

void CSoakWalk::ExpectNewList() {
    ++m_tally["new lists"];
    m_bOpen = true;
    m_bClosing = false;
    m_items.clear();
    m_computedTotal.clear();
    m_nChanged = 0;
    m_strPath.clear();
    m_strTitle = u"Tallivex";
    m_ui = m_uiUnder = EUi::list;
}

void CSoakWalk::ExpectClose(EAfterClose after) {
    m_afterClose = after;
    if (m_nChanged) {
        m_bClosing = true;
        ExpectMessage(EMessage::closeQuestion);
    } else {
        ExpectCloseDone();
    }
}

void CSoakWalk::ExpectCloseDone() {
    m_bOpen = m_bClosing = false;
    m_bSaveFromClose = false;
    switch (m_afterClose) {
    case EAfterClose::docList: ExpectDocList(); break;
    case EAfterClose::newList: ExpectNewList(); break;
    case EAfterClose::quit: break;  // the program ends
    }
}

// Esc on the close question, or a Yes whose Save As was cancelled or failed: the list stays open.
void CSoakWalk::ExpectCloseCalledOff() {
    ++m_tally["closes called off"];
    m_bClosing = m_bSaveFromClose = false;
    m_ui = m_uiUnder = EUi::list;
}

void CSoakWalk::ExpectMessage(EMessage kind) {
    m_uiBeforeMessage = m_ui;
    m_ui = EUi::message;
    m_messages.push_front(kind);
    m_nMessageFocus = FirstFocus(kind);
}

// The button that has the focus as a box opens: No on the delete question, else the first.
int CSoakWalk::FirstFocus(EMessage kind) { return kind == EMessage::deleteQuestion ? 1 : 0; }

// A command from a menu, a key or a button, on the screen under the menu.
void CSoakWalk::ExpectCommand(UINT nID) {
    m_ui = m_uiUnder;
    switch (nID) {
    case ID_FILE_SAVE_AS: ExpectFileDialog(ESave::saveAs); break;
    case ID_APP_ABOUT: m_ui = EUi::about; ++m_tally["About boxes"]; break;
    case ID_LIST_ADD: ExpectItemDialog(-1); break;
    case ID_PROFILE_MYPROFILE: ExpectProfileDialog(); break;
    case ID_LIST_CHANGE:
    case ID_LIST_DELETE: {
        const int mark = dynamic_cast<CTallivexView*>(Template()->GetView())->GetListCtrl().GetSelectionMark();
        if (nID == ID_LIST_CHANGE && mark >= 0 && mark < static_cast<int>(m_items.size())) ExpectItemDialog(mark);
        if (nID == ID_LIST_DELETE && mark != -1) {
            m_nDeleteMark = mark;
            ExpectMessage(EMessage::deleteQuestion);
        }
        break;
    }
    default: break;
    }
}

void CSoakWalk::ExpectItemDialog(int nChangeIndex) {
    m_ui = EUi::itemDialog;
    m_nChangeIndex = nChangeIndex;
    const CLineItem item = nChangeIndex >= 0 ? m_items[static_cast<size_t>(nChangeIndex)] : CLineItem();
    m_fields.assign(5, Field());
    m_fields[0].Set(item.m_strName.Str());
    m_expectValues = {0.0, item.m_dPrice, item.m_dQty, item.m_dWidth, item.m_dHeight};
    m_dCalcWidth = item.m_dWidth;
    m_dCalcHeight = item.m_dHeight;
    m_bAdopt = m_bAdoptSelectFirst = true;
    m_stops = {IDC_ITEM,
               IDC_PRICE,
               IDC_QTY,
               IDC_WIDTH,
               IDC_HEIGHT,
               IDC_CALC,
               static_cast<UINT>(IDOK),
               static_cast<UINT>(IDCANCEL)};
    m_nFocus = 0;
    m_plan.clear();
}

void CSoakWalk::ExpectProfileDialog() {
    m_ui = EUi::profileDialog;
    m_fields.assign(2, Field());
    m_expectValues = {m_dSalesTax, m_dProfitMargin};
    m_bAdopt = m_bAdoptSelectFirst = true;
    m_stops = {IDC_SALES_TAX, IDC_PROFIT_MARGIN, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)};
    m_nFocus = 0;
    m_plan.clear();
}

void CSoakWalk::ExpectFileDialog(ESave mode) {
    m_ui = EUi::fileDialog;
    m_saveMode = mode;
    m_fields.assign(1, Field());
    m_fields[0].Set(m_strTitle.Str());
    m_fields[0].SelectAll();
    m_stops = {kFileName, kFileList, kFileType, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)};
    m_nFocus = 0;
    m_bAllFiles = false;
    m_strDialogFolder = mode == ESave::saveAs && !m_strPath.empty() ? Parent(m_strPath) : m_folder.Path();
    m_plan.clear();
}

// The dialog is gone: back to the screen under it, or on with the close it was part of.
void CSoakWalk::ExpectDialogGone() {
    m_plan.clear();
    if (m_ui == EUi::fileDialog && m_bSaveFromClose) {
        ExpectCloseCalledOff();
        return;
    }
    m_ui = m_uiUnder;
}

// Save (the Save button or Enter): the name as the dialog takes it, then the folder, the
// extension, the replace question and the save.
void CSoakWalk::ExpectFileDialogOk() {
    std::u16string name;
    for (char16_t u : m_fields[0].text)
        if (!CSoakInput::IsDropped(u)) name += u;
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    m_nFocus = 0;
    if (name.empty() || name == u"." || name == u"..") {
        ++m_tally["file names refused"];
        return;
    }
    std::string path = m_strDialogFolder + "/" + Utf8(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        m_strDialogFolder = path;
        m_fields[0].Set(u"");
        return;
    }
    // With the list files' filter the name must end in ".tx" (in any case); with All Files only a
    // name without a point gets it.
    if (m_bAllFiles ? Leaf(path).find('.') == std::string::npos : !EndsWithTx(path)) path += ".tx";
    m_plan.clear();
    if (std::filesystem::exists(path, ec)) {
        m_strPendingSave = path;
        ExpectMessage(EMessage::replaceQuestion);
        return;
    }
    ExpectSaved(path);
}

// The list written to the path by the dialog's save, then what follows it.
void CSoakWalk::ExpectSaved(const std::string& path) {
    m_plan.clear();
    if (Leaf(path).size() > 255) {
        // The dialog has ended; the save's failure is told over the screen under it.
        ++m_tally["saves failed"];
        m_ui = m_uiUnder;
        ExpectMessage(EMessage::saveFailed);
        return;
    }
    ++m_tally["saves"];
    m_files[path].items = m_items;
    m_files[path].bBroken = false;
    m_bCheckSaved = true;
    m_strSavedPath = path;
    // Either save leaves nothing unsaved; the framework's makes the file the list's own.
    m_nChanged = 0;
    if (m_saveMode != ESave::saveAs) {
        m_strPath = path;
        m_strTitle = TitleOf(path);
    }
    m_ui = EUi::fileDialog;
    if (m_bSaveFromClose) {
        m_plan.clear();
        ExpectCloseDone();
        return;
    }
    ExpectDialogGone();
}

void CSoakWalk::ExpectItemOk() {
    std::vector<double> values;
    for (size_t k = 1; k < 5; ++k) {
        const std::optional<double> value = FieldValue(m_fields[k]);
        if (!value) {
            ++m_tally["numbers refused"];
            m_nRefusedField = static_cast<int>(k);
            ExpectMessage(EMessage::number);
            return;
        }
        values.push_back(*value);
    }
    CLineItem item;
    item.m_strName = CString(m_fields[0].text);
    item.m_dPrice = values[0];
    item.m_dQty = values[1];
    item.m_dWidth = values[2];
    item.m_dHeight = values[3];
    item.m_dTotal = item.m_dQty * item.m_dPrice;
    // Width and height typed since the last Calc, whose area the quantity does not hold: asked first.
    const double area = item.m_dHeight * item.m_dWidth;
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    if ((!same(item.m_dWidth, m_dCalcWidth) || !same(item.m_dHeight, m_dCalcHeight)) && area != 0.0 &&
        !std::isnan(area) && !same(area, item.m_dQty)) {
        ++m_tally["area questions"];
        m_pendingItem = item;
        ExpectMessage(EMessage::areaQuestion);
        return;
    }
    StoreItem(item);
}

void CSoakWalk::StoreItem(const CLineItem& item) {
    m_nChanged = 1;
    if (m_nChangeIndex < 0) {
        ++m_tally["adds"];
        m_items.push_back(item);
        m_computedTotal.push_back(true);
    } else {
        ++m_tally["changes"];
        m_items[static_cast<size_t>(m_nChangeIndex)] = item;
        m_computedTotal[static_cast<size_t>(m_nChangeIndex)] = true;
    }
    ExpectDialogGone();
}

void CSoakWalk::ExpectCalc() {
    std::vector<double> values;
    for (size_t k = 1; k < 5; ++k) {
        const std::optional<double> value = FieldValue(m_fields[k]);
        if (!value) {
            ++m_tally["numbers refused"];
            m_nRefusedField = static_cast<int>(k);
            ExpectMessage(EMessage::number);
            return;
        }
        values.push_back(*value);
    }
    ++m_tally["Calc"];
    m_expectValues = {0.0, values[0], values[3] * values[2], values[2], values[3]};
    m_dCalcWidth = values[2];
    m_dCalcHeight = values[3];
    m_bAdopt = true;
    m_bLenientQty = true;
}

void CSoakWalk::ExpectProfileOk() {
    std::vector<double> values;
    for (size_t k = 0; k < 2; ++k) {
        const std::optional<double> value = FieldValue(m_fields[k]);
        if (!value) {
            ++m_tally["numbers refused"];
            m_nRefusedField = static_cast<int>(k);
            ExpectMessage(EMessage::number);
            return;
        }
        values.push_back(*value);
    }
    ++m_tally["profile changes"];
    m_dSalesTax = values[0];
    m_dProfitMargin = values[1];
    m_bProfileWritten = true;
    ExpectDialogGone();
}

// The message box has been answered: what it leads to.
void CSoakWalk::AfterMessage(bool bYes) {
    const EMessage kind = m_messages.front();
    m_messages.pop_front();
    m_ui = m_uiBeforeMessage;
    switch (kind) {
    case EMessage::number:
        // The refused field takes the focus, all of it selected.
        m_nFocus = m_nRefusedField;
        m_fields[static_cast<size_t>(m_nRefusedField)].SelectAll();
        break;
    case EMessage::deleteQuestion:
        if (bYes) {
            ++m_tally["deletes"];
            m_nChanged = 1;
            if (m_nDeleteMark >= 0 && m_nDeleteMark < static_cast<int>(m_items.size())) {
                m_items.erase(m_items.begin() + m_nDeleteMark);
                m_computedTotal.erase(m_computedTotal.begin() + m_nDeleteMark);
            }
        }
        break;
    case EMessage::closeQuestion:
        ++m_tally[bYes ? "close questions answered Yes" : "close questions answered No"];
        if (bYes) {
            m_bSaveFromClose = true;
            ExpectFileDialog(ESave::saveAs);
        } else {
            ExpectCloseDone();
        }
        break;
    case EMessage::replaceQuestion:
        if (bYes) ExpectSaved(m_strPendingSave);
        else m_nFocus = 0;
        break;
    case EMessage::saveFailed:
        if (m_bSaveFromClose) ExpectCloseCalledOff();
        break;
    case EMessage::openFailed:
        ExpectDocList();
        break;
    case EMessage::recoveryNote: break;
    case EMessage::areaQuestion: {
        CLineItem item = m_pendingItem;
        if (bYes) {
            item.m_dQty = item.m_dHeight * item.m_dWidth;
            item.m_dTotal = item.m_dQty * item.m_dPrice;
        }
        ++m_tally[bYes ? "area questions answered Yes" : "area questions answered No"];
        StoreItem(item);
        break;
    }
    }
    if (!m_messages.empty()) {
        m_uiBeforeMessage = m_ui;
        m_ui = EUi::message;
        m_nMessageFocus = FirstFocus(m_messages.front());
    }
}

// ---------------------------------------------------------------------------------------------
// Actions: one event each, chosen by what shows.

namespace {

struct MenuItem {
    UINT nID;  // 0: a separator
    char cFirst;
};
const std::vector<MenuItem>& MenuItems(int menu) {
    static const std::vector<MenuItem> items[] = {
        {{ID_FILE_SAVE_AS, 's'}, {0, 0}, {ID_APP_ABOUT, 'a'}},
        {{ID_LIST_ADD, 'a'}, {ID_LIST_CHANGE, 'c'}, {ID_LIST_DELETE, 'd'}},
        {{ID_PROFILE_MYPROFILE, 'm'}},
        {{ID_APP_ABOUT, 'a'}},
    };
    return items[menu];
}

// Keys that do nothing on the list screen and the document list.
int IdleKey(CSoakInput& input, UINT& mods) {
    // q quits on the document list: not idle there.
    static const int keys[] = {
        'x',          'z', ' ' + 1, '7', AfxKey::Tab, AfxKey::Backspace, AfxKey::F1 + 7, AfxKey::F1 + 4,
        AfxKey::Left, AfxKey::Right};
    // Ctrl+Z and Ctrl+Y undo and redo on the list screen: not idle there.
    static const int ctrlKeys[] = {'x', 'c', 'v', 'a', 'b', 'w'};
    switch (input.Below(3)) {
    case 0: mods = 0; return keys[input.Below(static_cast<int>(std::size(keys)))];
    case 1: mods = MOD_CONTROL; return ctrlKeys[input.Below(static_cast<int>(std::size(ctrlKeys)))];
    default: mods = MOD_ALT; return 'b' + input.Below(5);
    }
}

std::u16string Kept(const std::u16string& text) {
    std::u16string kept;
    for (char16_t u : text)
        if (!CSoakInput::IsDropped(u)) kept += u;
    return kept;
}

std::u32string CodePoints(const std::u16string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += u;
        }
    }
    return out;
}

std::u16string Units(char32_t cp) {
    std::u16string out;
    if (cp >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
    return out;
}

}  // namespace

void CSoakWalk::Act() {
    if (!ScreenUsable()) {
        ActSmallScreen();
        return;
    }
    if (m_input.Chance(30)) {
        PushResize();
        return;
    }
    switch (m_ui) {
    case EUi::docList: ActDocList(); break;
    case EUi::list: ActList(); break;
    case EUi::menu: ActMenu(); break;
    case EUi::itemDialog:
    case EUi::profileDialog: ActDialog(); break;
    case EUi::about: ActAbout(); break;
    case EUi::fileDialog: ActFileDialog(); break;
    case EUi::message: ActMessage(); break;
    }
}

// While the notice stands nothing but a resize and the end of input gets through.
void CSoakWalk::ActSmallScreen() {
    switch (m_input.Weighted({55, 25, 10, 10})) {
    case 0: PushResize(); break;
    case 1: {
        static const int keys[] = {'y',        'n', AfxKey::Enter, AfxKey::Escape, AfxKey::Insert, AfxKey::Delete,
                                   AfxKey::Tab};
        Push(keys[m_input.Below(7)], 0, "a key while the terminal is too small");
        break;
    }
    case 2:
        Push(m_input.Chance(500) ? 'q' : 'n', MOD_CONTROL, "Ctrl+Q or Ctrl+N while the terminal is too small");
        break;
    default:
        if (m_input.Chance(500)) PushPaste(u"pasted\r", "a paste while the terminal is too small");
        else PushClick(0, 0, "a click while the terminal is too small");
        break;
    }
}

void CSoakWalk::ActDocList() {
    const int n = static_cast<int>(m_docFiles.size());
    const int visible = std::max(0, m_nRows - 3);
    const int page = std::max(1, visible - 1);
    auto move = [&](int to, bool shift) {
        if (n == 0) return;
        to = std::clamp(to, 0, n - 1);
        // One row at a time: Shift moves as a plain key does.
        (void)shift;
        m_nDocFocus = m_nDocMark = to;
        const int rows = std::max(1, visible);
        if (to < m_nDocTop) m_nDocTop = to;
        if (to >= m_nDocTop + rows) m_nDocTop = to - rows + 1;
        m_nDocTop = std::clamp(m_nDocTop, 0, std::max(0, n - 1));
    };
    CCeCommandBar* bar = Template()->m_pDocList->GetCommandBar();
    switch (m_input.Weighted({14, 22, 6, 5, 2, 3, 6, 1, 6, 2})) {
    case 0:  // open the marked list
        Push(AfxKey::Enter, 0, "Enter on the document list");
        if (m_nDocMark >= 0 && m_nDocMark < n) ExpectOpen(m_docFiles[static_cast<size_t>(m_nDocMark)]);
        break;
    case 1: {  // move through the files
        static const int keys[] = {AfxKey::Up,  AfxKey::Down,   AfxKey::Down,     AfxKey::Home,
                                   AfxKey::End, AfxKey::PageUp, AfxKey::PageDown, ' '};
        const int key = keys[m_input.Below(8)];
        const bool shift = key != ' ' && m_input.Chance(150);
        Push(key, shift ? MOD_SHIFT : 0, "move on the document list");
        const int focus = m_nDocFocus;
        switch (key) {
        case AfxKey::Up: move(focus < 0 ? 0 : focus - 1, shift); break;
        case AfxKey::Down: move(focus + 1, shift); break;
        case AfxKey::Home: move(0, shift); break;
        case AfxKey::End: move(n - 1, shift); break;
        case AfxKey::PageUp: move(focus - page, shift); break;
        case AfxKey::PageDown: move(focus < 0 ? page - 1 : focus + page, shift); break;
        default: break;  // Space marks nothing more in a list of one row at a time
        }
        break;
    }
    case 2: {  // a click on a file that shows highlights it (a double click opens it)
        const int rows = std::min(visible, n - m_nDocTop);
        if (rows <= 0) {
            PushClick(2, 3, "a click on the empty document list");
            break;
        }
        const int row = m_input.Below(rows);
        PushClick(2 + row, m_input.Below(m_nCols), "a click on a file");
        m_nDocFocus = m_nDocMark = m_nDocTop + row;
        break;
    }
    case 3: {  // a new list: Ctrl+N or the New button
        if (m_input.Chance(500)) {
            Push('n', MOD_CONTROL, "Ctrl+N");
        } else {
            const CRect r = ButtonCells(*bar, 0);
            PushClick(r.top, r.left + 1, "the New button");
        }
        ExpectNewList();
        break;
    }
    case 4:
        Push('o', MOD_CONTROL, "Ctrl+O on the document list");
        ExpectDocList();
        break;
    case 5: PushPaste(m_input.PasteText().raw, "a paste on the document list"); break;
    case 6: {  // the Tools menu
        const int how = m_input.Below(3);
        if (how == 0) {
            Push('t', MOD_ALT, "Alt+T");
        } else if (how == 1) {
            Push(AfxKey::F10, 0, "F10");
        } else {
            const CRect r = ButtonCells(*bar, bar->GetButtonCount() - 1);
            PushClick(r.top, r.left + 1, "the Tools button");
        }
        m_uiUnder = EUi::docList;
        m_ui = EUi::menu;
        m_menu = EMenu::docTools;
        m_nMenuSelection = 0;
        break;
    }
    case 7:
        Push('q', MOD_CONTROL, "Ctrl+Q on the document list");  // the program ends
        break;
    case 8: {
        UINT mods = 0;
        const int key = IdleKey(m_input, mods);
        Push(key, mods, "a key that does nothing on the document list");
        break;
    }
    default: {
        // Delete is the document list's own command (it asks first), walked by tests of its own.
        static const int keys[] = {AfxKey::Insert, AfxKey::F1 + 8, AfxKey::Escape, 's'};
        const int key = keys[m_input.Below(4)];
        Push(key, key == 's' ? MOD_CONTROL : 0, "Insert, F9, Esc or Ctrl+S with no list open");
        break;
    }
    }
}

void CSoakWalk::ActList() {
    m_uiUnder = EUi::list;
    auto* pView = dynamic_cast<CTallivexView*>(Template()->GetView());
    auto* bar = dynamic_cast<CCeCommandBar*>(Template()->GetFrame()->GetDlgItem(AFX_IDW_TOOLBAR));
    switch (m_input.Weighted({12, 9, 6, 16, 4, 2, 10, 3, 4, 5, 2, 1, 5, 2})) {
    case 0:
        Push(AfxKey::Insert, 0, "Insert (Add)");
        ExpectItemDialog(-1);
        break;
    case 1:
        Push(AfxKey::Enter, 0,
             "Enter (Change) with the mark on " + std::to_string(pView->GetListCtrl().GetSelectionMark()));
        ExpectCommand(ID_LIST_CHANGE);
        break;
    case 2:
        Push(AfxKey::Delete, 0, "Delete with the mark on " + std::to_string(pView->GetListCtrl().GetSelectionMark()));
        ExpectCommand(ID_LIST_DELETE);
        break;
    case 3: {
        static const int keys[] = {AfxKey::Up,  AfxKey::Down,   AfxKey::Down,     AfxKey::Home,
                                   AfxKey::End, AfxKey::PageUp, AfxKey::PageDown, ' '};
        const int key = keys[m_input.Below(8)];
        Push(key, key != ' ' && m_input.Chance(200) ? MOD_SHIFT : 0, "move in the table");
        break;
    }
    case 4: {
        const int row = 1 + m_input.Below(std::max(1, m_nRows - 2));
        PushClick(row, m_input.Below(m_nCols), "a click in the table");
        break;
    }
    case 5: {
        const int row = 2 + m_input.Below(std::max(1, m_nRows - 3));
        m_pFrontEnd->Push(CEvent::Mouse(row, 1, m_input.Chance(500) ? CEvent::wheelUp : CEvent::wheelDown, 4));
        m_pFrontEnd->PushCall([this] { Step(); });
        Note("the wheel");
        break;
    }
    case 6: {  // a menu by its key
        static const struct {
            int key;
            UINT mods;
            EMenu menu;
            const char* what;
        } ways[] = {{'t', MOD_ALT, EMenu::tools, "Alt+T"}, {'l', MOD_ALT, EMenu::list, "Alt+L"},
                    {'p', MOD_ALT, EMenu::profile, "Alt+P"}, {AfxKey::F10, 0, EMenu::tools, "F10"}};
        const auto& way = ways[m_input.Below(4)];
        Push(way.key, way.mods, way.what);
        m_ui = EUi::menu;
        m_menu = way.menu;
        m_nMenuSelection = 0;
        break;
    }
    case 7: {  // a menu by its button
        const int button = m_input.Below(3);
        const CRect r = ButtonCells(*bar, button);
        PushClick(r.top, r.left + 1, "a menu button");
        m_ui = EUi::menu;
        m_menu = static_cast<EMenu>(button);
        m_nMenuSelection = 0;
        break;
    }
    case 8:
        Push('s', MOD_CONTROL, "Ctrl+S");
        ++m_tally["Ctrl+S"];
        if (m_strPath.empty()) {
            ExpectFileDialog(ESave::frameworkSave);
        } else {
            m_files[m_strPath].items = m_items;
            m_files[m_strPath].bBroken = false;
            m_bCheckSaved = true;
            m_strSavedPath = m_strPath;
            m_nChanged = 0;
        }
        break;
    case 9: {  // close: Esc, Ctrl+O or the title bar's [ok]
        const int how = m_input.Below(3);
        if (how == 0) Push(AfxKey::Escape, 0, "Esc (close)");
        else if (how == 1) Push('o', MOD_CONTROL, "Ctrl+O (close)");
        else PushClick(0, m_nCols - 3, "the title bar's [ok]");
        ExpectClose(EAfterClose::docList);
        break;
    }
    case 10:
        Push('n', MOD_CONTROL, "Ctrl+N on a list");
        ExpectClose(EAfterClose::newList);
        break;
    case 11:
        Push('q', MOD_CONTROL, "Ctrl+Q on a list");
        ExpectClose(EAfterClose::quit);
        break;
    case 12: {
        UINT mods = 0;
        const int key = IdleKey(m_input, mods);
        Push(key, mods, "a key that does nothing on the list screen");
        break;
    }
    default: PushPaste(m_input.PasteText().raw, "a paste on the list screen"); break;
    }
}

void CSoakWalk::ActMenu() {
    const std::vector<MenuItem>& items = MenuItems(static_cast<int>(m_menu));
    const int count = static_cast<int>(items.size());
    auto moveBy = [&](int step) {
        int i = m_nMenuSelection;
        for (int tries = 0; tries < count; ++tries) {
            i = (i + step + count) % count;
            if (items[static_cast<size_t>(i)].nID) {
                m_nMenuSelection = i;
                return;
            }
        }
    };
    auto choose = [&](int index) {
        if (items[static_cast<size_t>(index)].nID) ExpectCommand(items[static_cast<size_t>(index)].nID);
    };
    switch (m_input.Weighted({14, 14, 20, 8, 8, 4, 8, 3})) {
    case 0: {
        const bool up = m_input.Chance(500);
        Push(up ? AfxKey::Up : (m_input.Chance(500) ? AfxKey::Down : AfxKey::Tab), 0, "move in the menu");
        moveBy(up ? -1 : 1);
        break;
    }
    case 1:
        Push(m_input.Chance(700) ? AfxKey::Enter : ' ', 0, "choose the menu's selection");
        choose(m_nMenuSelection);
        break;
    case 2: {  // an item by its letter, or a letter no item has
        const char letters[] = {'s', 'a', 'c', 'd', 'm', 'x', 'S', 'A'};
        const char letter = letters[m_input.Below(8)];
        Push(letter, m_input.Chance(150) ? MOD_ALT : 0, std::string("the letter ") + letter + " in the menu");
        const char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter + 32 : letter);
        for (int i = 0; i < count; ++i)
            if (items[static_cast<size_t>(i)].nID && items[static_cast<size_t>(i)].cFirst == lower) {
                choose(i);
                break;
            }
        break;
    }
    case 3:
        Push(m_input.Chance(600) ? AfxKey::Escape : AfxKey::F10, 0, "close the menu");
        m_ui = m_uiUnder;
        break;
    case 4: {  // the neighbouring menu
        const bool right = m_input.Chance(500);
        Push(right ? AfxKey::Right : AfxKey::Left, 0, "the next menu");
        if (m_menu != EMenu::docTools) m_menu = static_cast<EMenu>((static_cast<int>(m_menu) + (right ? 1 : 2)) % 3);
        m_nMenuSelection = 0;
        break;
    }
    case 5:
        Push('q', MOD_CONTROL, "Ctrl+Q in a menu");
        break;
    case 6: {  // a click on an item, a separator included
        const CRect r = CWnd::GetFocus()->GetWindowRect();
        const int index = m_input.Below(count);
        PushClick(r.top + 1 + index, r.left + 1 + m_input.Below(std::max(1, r.Width() - 2)), "a click on a menu item");
        if (items[static_cast<size_t>(index)].nID) {
            m_nMenuSelection = index;
            choose(index);
        }
        break;
    }
    default: {
        // Just below the menu: the command bar's row, which the open menu keeps to itself.
        const CRect r = CWnd::GetFocus()->GetWindowRect();
        PushClick(r.bottom, r.left, "a click outside the menu");
        m_ui = m_uiUnder;
        break;
    }
    }
}

// The item dialog and the profile dialog: fields, tab stops, buttons.
void CSoakWalk::ActDialog() {
    const bool item = m_ui == EUi::itemDialog;
    const size_t fieldCount = item ? 5 : 2;
    const UINT focusID = m_stops[static_cast<size_t>(m_nFocus)];
    const int field = m_nFocus < static_cast<int>(fieldCount) ? m_nFocus : -1;
    if (!m_plan.empty() && field == m_nPlanField) {
        const char32_t cp = m_plan.front();
        m_plan.pop_front();
        Push(static_cast<int>(cp), 0, "type");
        const std::u16string kept = Kept(Units(cp));
        if (!kept.empty()) m_fields[static_cast<size_t>(field)].Replace(kept);
        return;
    }
    m_plan.clear();
    auto moveFocus = [&](int step) {
        const int count = static_cast<int>(m_stops.size());
        m_nFocus = ((m_nFocus + step) % count + count) % count;
        if (m_nFocus < static_cast<int>(fieldCount)) m_fields[static_cast<size_t>(m_nFocus)].SelectAll();
    };
    // A button pressed (by Enter, Space or a click): what it does.
    auto press = [&](UINT id) {
        if (id == IDC_CALC) ExpectCalc();
        else if (id == static_cast<UINT>(IDOK)) item ? ExpectItemOk() : ExpectProfileOk();
        else if (id == static_cast<UINT>(IDCANCEL)) { ++m_tally["dialogs cancelled"]; ExpectDialogGone(); }
    };
    switch (m_input.Weighted({field >= 0 ? 55 : 0, 16, 9, 3, 3, 8, 2})) {
    case 0: ActField(m_fields[static_cast<size_t>(field)], item && field == 0 ? 0 : 1); break;
    case 1: {
        static const struct {
            int key;
            UINT mods;
            int step;
        } moves[] = {{AfxKey::Tab, 0, 1}, {AfxKey::Tab, MOD_SHIFT, -1}, {AfxKey::Down, 0, 1}, {AfxKey::Up, 0, -1}};
        const auto& m = moves[m_input.Below(4)];
        Push(m.key, m.mods, "move to another control");
        moveFocus(m.step);
        break;
    }
    case 2:
        Push(AfxKey::Enter, 0, "Enter in the dialog");
        // In a field Enter is the default button: OK.
        press(field >= 0 ? static_cast<UINT>(IDOK) : focusID);
        break;
    case 3:
        Push(' ', 0, "Space in the dialog");
        if (field >= 0) m_fields[static_cast<size_t>(field)].Replace(u" ");
        else press(focusID);
        break;
    case 4:
        Push(AfxKey::Escape, 0, "Esc in the dialog");
        ++m_tally["dialogs cancelled"];
        ExpectDialogGone();
        break;
    case 5: {  // a click on a field or a button
        const int stop = m_input.Below(static_cast<int>(m_stops.size()));
        const UINT id = m_stops[static_cast<size_t>(stop)];
        const CRect r = CTestSession::ActiveDialog()->GetDlgItem(id)->GetWindowRect();
        PushClick(r.top, r.left + r.Width() / 2, "a click on control " + std::to_string(id));
        m_nFocus = stop;
        if (stop < static_cast<int>(fieldCount)) {
            Field& f = m_fields[static_cast<size_t>(stop)];
            f.nCaret = f.nSelStart = f.nSelEnd = static_cast<int>(f.text.size());
        } else {
            press(id);
        }
        break;
    }
    default: {
        static const struct {
            int key;
            UINT mods;
        } idle[] = {{'q', MOD_CONTROL}, {'s', MOD_CONTROL},      {'v', MOD_CONTROL},
                    {'x', MOD_ALT},     {AfxKey::Up, MOD_SHIFT}, {AfxKey::F10, 0}};
        const auto& k = idle[m_input.Below(6)];
        Push(k.key, k.mods, "a key the dialog does nothing with");
        break;
    }
    }
}

// One edit in the focused field; a text to type is planned and typed over the next steps.
// bKind: 0 a material name, 1 a number, 2 a file name.
void CSoakWalk::ActField(Field& field, int nKind) {
    switch (m_input.Weighted({45, 8, 14, 5, 10, 10})) {
    case 0: {
        std::u16string text;
        if (nKind == 1) {
            text = m_input.NumberText();
        } else if (nKind == 0) {
            text = m_input.ItemName();
        } else {
            text = FileNameToken();
        }
        if (text.size() > 24 || m_input.Chance(150)) {
            PushPaste(text, "paste");
            field.Replace(Kept(text));
        } else {
            m_plan.clear();
            for (char32_t cp : CodePoints(text)) m_plan.push_back(cp);
            m_nPlanField = m_nFocus;
            Note("will type \"" + Shown(text) + "\"");
            if (m_plan.empty()) {  // nothing to type: clear the field instead
                Push(AfxKey::Backspace, 0, "Backspace");
                field.Key(AfxKey::Backspace);
                return;
            }
            const char32_t cp = m_plan.front();
            m_plan.pop_front();
            Push(static_cast<int>(cp), 0, "type");
            const std::u16string kept = Kept(Units(cp));
            if (!kept.empty()) field.Replace(kept);
        }
        break;
    }
    case 1: {
        const CSoakInput::Paste paste = m_input.PasteText(nKind == 2);
        PushPaste(paste.raw, "paste with controls");
        field.Replace(paste.kept);
        break;
    }
    case 2:
        Push(AfxKey::Backspace, 0, "Backspace");
        field.Key(AfxKey::Backspace);
        break;
    case 3:
        Push(AfxKey::Delete, 0, "Delete");
        field.Key(AfxKey::Delete);
        break;
    case 4: {
        static const int keys[] = {AfxKey::Left, AfxKey::Right, AfxKey::Home, AfxKey::End};
        const int key = keys[m_input.Below(4)];
        Push(key, m_input.Chance(200) ? MOD_SHIFT : 0, "move the caret");
        field.Key(key);
        break;
    }
    default: {
        const std::u16string typed = m_input.TypedChar(nKind == 2);
        const std::u32string cps = CodePoints(typed);
        Push(static_cast<int>(cps[0]), 0, "type \"" + Shown(typed) + "\"");
        const std::u16string kept = Kept(typed);
        if (!kept.empty()) field.Replace(kept);
        break;
    }
    }
}

// A name for the Save As dialog: a new one, a list that exists (with or without its extension),
// the subfolder, or a name it must refuse.
std::u16string CSoakWalk::FileNameToken() {
    switch (m_input.Weighted({55, 15, 8, 4, 6, 12})) {
    case 1:
    case 2: {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_strDialogFolder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name[0] != '.' && name != kProfileName && (entry.is_regular_file() || name == "sub"))
                names.push_back(name);
        }
        if (names.empty()) return m_input.FileName();
        std::sort(names.begin(), names.end());
        std::string name = names[static_cast<size_t>(m_input.Below(static_cast<int>(names.size())))];
        if (m_input.Chance(400) && name.ends_with(".tx")) name.resize(name.size() - 3);
        return CString::FromPathBytes(name).Str();
    }
    case 3: return m_input.Chance(500) ? u"." : u"..";
    case 4: return u"  " + m_input.FileName() + u"  ";
    case 5: {
        // Near the 255 bytes a file name may take, on either side.
        std::u16string name;
        const int bytes = 240 + m_input.Below(30);
        while (static_cast<int>(Utf8(name).size()) < bytes - 3) name += m_input.Chance(500) ? u"\u00E9" : u"L";
        return name;
    }
    default: return m_input.FileName();
    }
}

void CSoakWalk::ActAbout() {
    CDialog* box = CTestSession::ActiveDialog();
    switch (m_input.Weighted({30, 30, 20, 15, 5})) {
    case 0:
        Push(AfxKey::Enter, 0, "Enter on the About box");
        m_ui = m_uiUnder;
        break;
    case 1:
        Push(AfxKey::Escape, 0, "Esc on the About box");
        m_ui = m_uiUnder;
        break;
    case 2: {
        const CRect r = box->GetWindowRect();
        PushClick(r.top, r.right - 5, "the About box's [ok]");
        m_ui = m_uiUnder;
        break;
    }
    case 3: Push('x', 0, "a letter on the About box"); break;
    default: Push(' ', 0, "Space on the About box"); break;
    }
}

void CSoakWalk::ActFileDialog() {
    const UINT focusID = m_stops[static_cast<size_t>(m_nFocus)];
    if (!m_plan.empty() && m_nFocus == 0 && m_nPlanField == 0) {
        const char32_t cp = m_plan.front();
        m_plan.pop_front();
        Push(static_cast<int>(cp), 0, "type");
        const std::u16string kept = Kept(Units(cp));
        if (!kept.empty()) m_fields[0].Replace(kept);
        return;
    }
    m_plan.clear();
    auto press = [&](UINT id) {
        if (id == static_cast<UINT>(IDOK) || id == kFileName) {
            ExpectFileDialogOk();
        } else if (id == static_cast<UINT>(IDCANCEL)) {
            ++m_tally["saves cancelled"];
            ExpectDialogGone();
        }
        // The file type button changes the files shown and the extension a name must have; the
        // list takes Enter with nothing marked.
        if (id == kFileType) m_bAllFiles = !m_bAllFiles;
    };
    // Space and Enter in the folder's entries would mark ".." and leave the documents folder.
    const bool onEntries = focusID == kFileList;
    switch (m_input.Weighted({m_nFocus == 0 ? 50 : 0, 12, onEntries ? 0 : 20, onEntries ? 0 : 4, 6})) {
    case 0: ActField(m_fields[0], 2); break;
    case 1: {
        const bool back = m_input.Chance(400);
        Push(AfxKey::Tab, back ? MOD_SHIFT : 0, "move to another control");
        const int count = static_cast<int>(m_stops.size());
        m_nFocus = ((m_nFocus + (back ? -1 : 1)) % count + count) % count;
        if (m_nFocus == 0) m_fields[0].SelectAll();
        break;
    }
    case 2:
        Push(AfxKey::Enter, 0, "Enter in the Save As dialog");
        press(focusID);
        break;
    case 3:
        Push(' ', 0, "Space in the Save As dialog");
        if (m_nFocus == 0) m_fields[0].Replace(u" ");
        else press(focusID);
        break;
    default:
        Push(AfxKey::Escape, 0, "Esc in the Save As dialog");
        ++m_tally["saves cancelled"];
        ExpectDialogGone();
        break;
    }
}

void CSoakWalk::ActMessage() {
    const EMessage kind = m_messages.front();
    const bool question = kind == EMessage::deleteQuestion || kind == EMessage::closeQuestion ||
                          kind == EMessage::replaceQuestion || kind == EMessage::areaQuestion;
    CDialog* box = CTestSession::ActiveDialog();
    if (!question) {
        switch (m_input.Weighted({40, 15, 15, 15, 10})) {
        case 0: Push(AfxKey::Enter, 0, "Enter on the message"); AfterMessage(false); break;
        case 1: Push(' ', 0, "Space on the message"); AfterMessage(false); break;
        case 2: Push(AfxKey::Escape, 0, "Esc on the message"); AfterMessage(false); break;
        case 3: {
            const CRect r = box->GetDlgItem(static_cast<UINT>(IDOK))->GetWindowRect();
            PushClick(r.top, r.left + 2, "the message's OK");
            AfterMessage(false);
            break;
        }
        default: Push(m_input.Chance(500) ? 'y' : 'n', 0, "y or n on a message that asks nothing"); break;
        }
        return;
    }
    switch (m_input.Weighted({25, 25, 15, 5, 10, 8, 10})) {
    case 0: Push(m_input.Chance(800) ? 'y' : 'Y', 0, "Yes by its letter"); AfterMessage(true); break;
    case 1: Push(m_input.Chance(800) ? 'n' : 'N', 0, "No by its letter"); AfterMessage(false); break;
    case 2: Push(AfxKey::Enter, 0, "Enter on the question"); AfterMessage(m_nMessageFocus == 0); break;
    case 3: Push(' ', 0, "Space on the question"); AfterMessage(m_nMessageFocus == 0); break;
    case 4: {
        static const int keys[] = {AfxKey::Left, AfxKey::Right, AfxKey::Tab};
        Push(keys[m_input.Below(3)], 0, "the other button");
        m_nMessageFocus = 1 - m_nMessageFocus;
        break;
    }
    case 5:
        if (kind == EMessage::closeQuestion) {
            Push(AfxKey::Escape, 0, "Esc on the close question (calls the close off)");
            m_messages.pop_front();
            ExpectCloseCalledOff();
            if (!m_messages.empty()) {
                m_uiBeforeMessage = m_ui;
                m_ui = EUi::message;
                m_nMessageFocus = FirstFocus(m_messages.front());
            }
        } else if (kind == EMessage::areaQuestion) {
            Push(AfxKey::Escape, 0, "Esc on the area question (back to the item dialog)");
            ++m_tally["area questions escaped"];
            m_messages.pop_front();
            m_ui = m_uiBeforeMessage;
        } else {
            Push(AfxKey::Escape, 0, "Esc on a question (No)");
            AfterMessage(false);
        }
        break;
    default: {
        const bool yes = m_input.Chance(500);
        const CRect r = box->GetDlgItem(static_cast<UINT>(yes ? IDYES : IDNO))->GetWindowRect();
        PushClick(r.top, r.left + 3, yes ? "the Yes button" : "the No button");
        AfterMessage(yes);
        break;
    }
    }
}
