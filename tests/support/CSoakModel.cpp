#include "tests/support/CSoakModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "afx/AfxFold.h"
#include "afx/AfxRes.h"
#include "afx/AfxUtf.h"
#include "afx/CDataExchange.h"
#include "afx/CEvent.h"
#include "afx/CTerminalWindowSystem.h"
#include "res/Resource.h"
#include "tests/support/CSoakInput.h"
#include "tests/support/CTempFolder.h"

namespace {

std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The title a list takes from its file: the name without its extension.
CString TitleOf(const std::string& path) {
    CString name = CString::FromPathBytes(CSoakModel::Leaf(path));
    const int dot = name.ReverseFind(u'.');
    return dot > 0 ? name.Left(dot) : name;
}

// A list file's name: it ends in ".tx", letters in either case.
bool EndsWithTx(const std::string& path) {
    return path.size() >= 3 && path[path.size() - 3] == '.' && (path[path.size() - 2] | 0x20) == 't' &&
           (path[path.size() - 1] | 0x20) == 'x';
}

// Each message box: its name in a report, and words it must say.
struct MessageKind {
    const char* name;
    const char16_t* words;
};
constexpr MessageKind kMessageKinds[] = {
    {"\"...: please enter a number, such as 12.50.\"", u"please enter a number, such as 12.50."},
    {"the delete question", u"Are you sure you want to delete this record?"},
    {"the close question", u"You have made changes to your list."},
    {"the replace question", u"already exists."},
    {"\"Unable to save Tallivex file!\"", u"Unable to save Tallivex file!"},
    {"\"Unable to open ...\"", u"Unable to open "},
    {"the recovery note", u"When Tallivex was last ended, unsaved changes were kept in:"},
    {"the area question", u"as the quantity?"},
};

// The button that has the focus as a box opens: No on the delete question, else the first.
int FirstFocus(CSoakModel::EMessage kind) { return kind == CSoakModel::EMessage::deleteQuestion ? 1 : 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The edit field.

void CSoakModel::Field::Set(std::u16string t) {
    text = std::move(t);
    nCaret = nSelStart = nSelEnd = static_cast<int>(text.size());
    bEdited = false;
    exact.reset();
}

void CSoakModel::Field::SelectAll() {
    nSelStart = 0;
    nSelEnd = nCaret = static_cast<int>(text.size());
}

void CSoakModel::Field::Replace(const std::u16string& with) {
    const int lo = std::min(nSelStart, nSelEnd), hi = std::max(nSelStart, nSelEnd);
    text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    text.insert(static_cast<size_t>(lo), with);
    nCaret = nSelStart = nSelEnd = lo + static_cast<int>(with.size());
    if (lo < hi || !with.empty()) bEdited = true;
}

// The exact value the dialog showed while the field is unedited.
std::optional<double> CSoakModel::Field::Value() const {
    if (!bEdited && exact && CString(text) == AfxFormatDoubleField(*exact)) return exact;
    return CSoakInput::ReadNumber(text);
}

void CSoakModel::Field::Key(int nKey) {
    const int len = static_cast<int>(text.size());
    // A surrogate pair is one step of the caret.
    auto previous = [&](int pos) {
        if (pos <= 0) return 0;
        return pos >= 2 && AfxIsSurrogatePair(text, static_cast<size_t>(pos - 2)) ? pos - 2 : pos - 1;
    };
    auto next = [&](int pos) {
        if (pos >= len) return len;
        return AfxIsSurrogatePair(text, static_cast<size_t>(pos)) ? pos + 2 : pos + 1;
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
// What shows.

CSoakModel::CSoakModel(const CTempFolder& folder) : m_folder(folder) {}

// The rows of files below the title and the column titles, above the command bar.
int CSoakModel::DocRowsInView() const { return std::max(0, m_nRows - 3); }

// A list that fits shows from its first row; one that does not fill its rows is scrolled back
// until its last row is the last in view. The focused file, when it showed before, still shows.
// The document list is laid out under whatever covers it.
void CSoakModel::AfterResize(int nRowsBefore) {
    const int count = static_cast<int>(m_docFiles.size());
    const bool focusShown = m_nDocFocus >= 0 && m_nDocFocus < count && m_nDocFocus >= m_nDocTop &&
                            m_nDocFocus < m_nDocTop + std::max(1, nRowsBefore);
    m_nDocTop = std::clamp(m_nDocTop, 0, std::max(0, count - std::max(1, DocRowsInView())));
    if (focusShown) ShowDocRow(m_nDocFocus);
}

void CSoakModel::ShowDocRow(int nRow) {
    const int rows = std::max(1, DocRowsInView());
    if (nRow < m_nDocTop) m_nDocTop = nRow;
    if (nRow >= m_nDocTop + rows) m_nDocTop = nRow - rows + 1;
    m_nDocTop = std::clamp(m_nDocTop, 0, std::max(0, static_cast<int>(m_docFiles.size()) - 1));
}

bool CSoakModel::ScreenUsable() const {
    return m_nRows >= CTerminalWindowSystem::kMinRows && m_nCols >= CTerminalWindowSystem::kMinCols;
}

std::string CSoakModel::Where() const {
    std::string where = UiName(m_ui);
    if (m_ui == EUi::message && !m_messages.empty())
        where += std::string(" (") + MessageName(m_messages.front()) + ")";
    where += ", " + std::to_string(m_nRows) + "x" + std::to_string(m_nCols);
    if (m_bOpen)
        where += ", list \"" + m_strTitle.ToUtf8() + "\" of " + std::to_string(m_items.size()) + " items, changed " +
                 std::to_string(m_nChanged);
    return where;
}

// By name with case and accents folded, then by the name as it stands, then by folder.
std::vector<std::string> CSoakModel::ExpectedDocList() const {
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
        entries.push_back(
            {AfxFoldText(name), name.Str(), CString::FromPathBytes(relative.empty() ? "/" : relative).Str(), path});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folded != b.folded) return a.folded < b.folded;
        return a.name != b.name ? a.name < b.name : a.folder < b.folder;
    });
    std::vector<std::string> paths;
    for (const Entry& e : entries) paths.push_back(e.path);
    return paths;
}

Bytes CSoakModel::ProfileBytes() const {
    return CFileBytes::Concat({CFileBytes::Double(m_dSalesTax), CFileBytes::Double(m_dProfitMargin)});
}

bool CSoakModel::IsQuestion(EMessage kind) {
    return kind == EMessage::deleteQuestion || kind == EMessage::closeQuestion ||
           kind == EMessage::replaceQuestion || kind == EMessage::areaQuestion;
}

const char* CSoakModel::UiName(EUi ui) {
    static const char* const names[] = {"document list", "list screen", "menu", "item dialog", "profile dialog",
                                        "About box", "Save As dialog", "message box"};
    return names[static_cast<int>(ui)];
}

const char* CSoakModel::MessageName(EMessage kind) { return kMessageKinds[static_cast<int>(kind)].name; }

const char16_t* CSoakModel::MessageWords(EMessage kind) { return kMessageKinds[static_cast<int>(kind)].words; }

std::string CSoakModel::Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// ---------------------------------------------------------------------------------------------
// What the program must do next.

void CSoakModel::ExpectStart(const std::vector<std::string>& args) {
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
    ShowNextMessage();
}

void CSoakModel::ExpectDocList() {
    m_ui = EUi::docList;
    m_uiUnder = EUi::docList;
    m_docFiles = ExpectedDocList();
    m_nDocFocus = m_docFiles.empty() ? m_nDocFocus : 0;
    m_nDocMark = m_docFiles.empty() ? -1 : 0;
    m_nDocTop = 0;
}

void CSoakModel::ExpectOpen(const std::string& path) {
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

void CSoakModel::ExpectNewList() {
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

void CSoakModel::ExpectClose(EAfterClose after) {
    m_afterClose = after;
    if (m_nChanged) {
        m_bClosing = true;
        ExpectMessage(EMessage::closeQuestion);
    } else {
        ExpectCloseDone();
    }
}

void CSoakModel::ExpectCloseDone() {
    m_bOpen = m_bClosing = false;
    m_bSaveFromClose = false;
    switch (m_afterClose) {
    case EAfterClose::docList: ExpectDocList(); break;
    case EAfterClose::newList: ExpectNewList(); break;
    case EAfterClose::quit: break;  // the program ends
    }
}

// Esc on the close question, or a Yes whose Save As was cancelled or failed: the list stays open.
void CSoakModel::ExpectCloseCalledOff() {
    ++m_tally["closes called off"];
    m_bClosing = m_bSaveFromClose = false;
    m_ui = m_uiUnder = EUi::list;
}

void CSoakModel::ExpectMessage(EMessage kind) {
    m_uiBeforeMessage = m_ui;
    m_ui = EUi::message;
    m_messages.push_front(kind);
    m_nMessageFocus = FirstFocus(kind);
}

// The first of the message boxes still to come, over what shows now.
void CSoakModel::ShowNextMessage() {
    if (m_messages.empty()) return;
    m_uiBeforeMessage = m_ui;
    m_ui = EUi::message;
    m_nMessageFocus = FirstFocus(m_messages.front());
}

// The menu opens over the screen that shows, its first item selected.
void CSoakModel::ExpectMenu(EMenu menu) {
    m_uiUnder = m_ui;
    m_ui = EUi::menu;
    m_menu = menu;
    m_nMenuSelection = 0;
}

// On the screen under the menu.
void CSoakModel::ExpectCommand(UINT nID, int nMark) {
    m_ui = m_uiUnder;
    switch (nID) {
    case ID_FILE_SAVE_AS: ExpectFileDialog(ESave::saveAs); break;
    case ID_APP_ABOUT:
        m_ui = EUi::about;
        ++m_tally["About boxes"];
        break;
    case ID_LIST_ADD: ExpectItemDialog(-1); break;
    case ID_PROFILE_MYPROFILE: ExpectProfileDialog(); break;
    case ID_LIST_CHANGE:
        if (nMark >= 0 && nMark < static_cast<int>(m_items.size())) ExpectItemDialog(nMark);
        break;
    case ID_LIST_DELETE:
        if (nMark != -1) {
            m_nDeleteMark = nMark;
            ExpectMessage(EMessage::deleteQuestion);
        }
        break;
    default: break;
    }
}

void CSoakModel::ExpectItemDialog(int nChangeIndex) {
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
}

void CSoakModel::ExpectProfileDialog() {
    m_ui = EUi::profileDialog;
    m_fields.assign(2, Field());
    m_expectValues = {m_dSalesTax, m_dProfitMargin};
    m_bAdopt = m_bAdoptSelectFirst = true;
    m_stops = {IDC_SALES_TAX, IDC_PROFIT_MARGIN, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)};
    m_nFocus = 0;
}

void CSoakModel::ExpectFileDialog(ESave mode) {
    m_ui = EUi::fileDialog;
    m_saveMode = mode;
    m_fields.assign(1, Field());
    m_fields[0].Set(m_strTitle.Str());
    m_fields[0].SelectAll();
    m_stops = {kFileName, kFileList, kFileType, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)};
    m_nFocus = 0;
    m_bAllFiles = false;
    m_strDialogFolder = mode == ESave::saveAs && !m_strPath.empty() ? Parent(m_strPath) : m_folder.Path();
}

// The dialog is gone: back to the screen under it, or on with the close it was part of.
void CSoakModel::ExpectDialogGone() {
    if (m_ui == EUi::fileDialog && m_bSaveFromClose) {
        ExpectCloseCalledOff();
        return;
    }
    m_ui = m_uiUnder;
}

void CSoakModel::Press(UINT nID) {
    if (m_ui == EUi::fileDialog) {
        if (nID == static_cast<UINT>(IDOK) || nID == kFileName) {
            ExpectFileDialogOk();
        } else if (nID == static_cast<UINT>(IDCANCEL)) {
            ++m_tally["saves cancelled"];
            ExpectDialogGone();
        }
        // The file type button changes the files shown and the extension a name must have; the
        // list takes Enter with nothing marked.
        if (nID == kFileType) m_bAllFiles = !m_bAllFiles;
        return;
    }
    if (nID == IDC_CALC) {
        ExpectCalc();
    } else if (nID == static_cast<UINT>(IDOK)) {
        if (m_ui == EUi::itemDialog) ExpectItemOk();
        else ExpectProfileOk();
    } else if (nID == static_cast<UINT>(IDCANCEL)) {
        ++m_tally["dialogs cancelled"];
        ExpectDialogGone();
    }
}

void CSoakModel::MoveFocus(int nStep) {
    const int count = static_cast<int>(m_stops.size());
    m_nFocus = ((m_nFocus + nStep) % count + count) % count;
    if (m_nFocus < static_cast<int>(m_fields.size())) m_fields[static_cast<size_t>(m_nFocus)].SelectAll();
}

// Save (the Save button or Enter): the name as the dialog takes it, then the folder, the
// extension, the replace question and the save.
void CSoakModel::ExpectFileDialogOk() {
    std::u16string name = CSoakInput::Kept(m_fields[0].text);
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    m_nFocus = 0;
    if (name.empty() || name == u"." || name == u"..") {
        ++m_tally["file names refused"];
        return;
    }
    std::string path = m_strDialogFolder + "/" + CString(name).ToUtf8();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        m_strDialogFolder = path;
        m_fields[0].Set(u"");
        return;
    }
    // With the list files' filter the name must end in ".tx" (in any case); with All Files only a
    // name without a point gets it.
    if (m_bAllFiles ? Leaf(path).find('.') == std::string::npos : !EndsWithTx(path)) path += ".tx";
    if (std::filesystem::exists(path, ec)) {
        m_strPendingSave = path;
        ExpectMessage(EMessage::replaceQuestion);
        return;
    }
    ExpectSaved(path);
}

// The list written to the path by the dialog's save, then what follows it.
void CSoakModel::ExpectSaved(const std::string& path) {
    if (Leaf(path).size() > 255) {
        // The dialog has ended; the save's failure is told over the screen under it.
        ++m_tally["saves failed"];
        m_ui = m_uiUnder;
        ExpectMessage(EMessage::saveFailed);
        return;
    }
    ++m_tally["saves"];
    RecordSave(path);
    // The framework's save makes the file the list's own.
    if (m_saveMode != ESave::saveAs) {
        m_strPath = path;
        m_strTitle = TitleOf(path);
    }
    m_ui = EUi::fileDialog;
    if (m_bSaveFromClose) {
        ExpectCloseDone();
        return;
    }
    ExpectDialogGone();
}

void CSoakModel::ExpectSave() {
    ++m_tally["Ctrl+S"];
    if (m_strPath.empty()) ExpectFileDialog(ESave::frameworkSave);
    else RecordSave(m_strPath);
}

// The file holds the list, read back at the next step; nothing is left unsaved.
void CSoakModel::RecordSave(const std::string& path) {
    m_files[path].items = m_items;
    m_files[path].bBroken = false;
    m_bCheckSaved = true;
    m_strSavedPath = path;
    m_nChanged = 0;
}

// The numbers of fields nFirst up to nEnd as the dialog reads them; nothing, and the message
// over the first field that holds no number, when one holds none.
std::optional<std::vector<double>> CSoakModel::ReadNumbers(size_t nFirst, size_t nEnd) {
    std::vector<double> values;
    for (size_t k = nFirst; k < nEnd; ++k) {
        const std::optional<double> value = m_fields[k].Value();
        if (!value) {
            ++m_tally["numbers refused"];
            m_nRefusedField = static_cast<int>(k);
            ExpectMessage(EMessage::number);
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

void CSoakModel::ExpectItemOk() {
    const std::optional<std::vector<double>> values = ReadNumbers(1, 5);
    if (!values) return;
    CLineItem item;
    item.m_strName = CString(m_fields[0].text);
    item.m_dPrice = (*values)[0];
    item.m_dQty = (*values)[1];
    item.m_dWidth = (*values)[2];
    item.m_dHeight = (*values)[3];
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

void CSoakModel::StoreItem(const CLineItem& item) {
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

void CSoakModel::ExpectCalc() {
    const std::optional<std::vector<double>> values = ReadNumbers(1, 5);
    if (!values) return;
    const std::vector<double>& v = *values;
    ++m_tally["Calc"];
    m_expectValues = {0.0, v[0], v[3] * v[2], v[2], v[3]};
    m_dCalcWidth = v[2];
    m_dCalcHeight = v[3];
    m_bAdopt = true;
    m_bLenientQty = true;
}

void CSoakModel::ExpectProfileOk() {
    const std::optional<std::vector<double>> values = ReadNumbers(0, 2);
    if (!values) return;
    ++m_tally["profile changes"];
    m_dSalesTax = (*values)[0];
    m_dProfitMargin = (*values)[1];
    m_bProfileWritten = true;
    ExpectDialogGone();
}

void CSoakModel::AfterMessage(bool bYes) {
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
    case EMessage::openFailed: ExpectDocList(); break;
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
    ShowNextMessage();
}

// Esc calls a close off and takes the area question back to the item dialog; on any other
// question it answers No.
void CSoakModel::AfterEscape() {
    const EMessage kind = m_messages.front();
    if (kind == EMessage::closeQuestion) {
        m_messages.pop_front();
        ExpectCloseCalledOff();
    } else if (kind == EMessage::areaQuestion) {
        ++m_tally["area questions escaped"];
        m_messages.pop_front();
        m_ui = m_uiBeforeMessage;
    } else {
        AfterMessage(false);
        return;
    }
    ShowNextMessage();
}

// A recovery copy input's end left: a file of the folder now, told by a note at the next start.
void CSoakModel::KeepRecoveryCopy(const std::string& path, const std::vector<CLineItem>& items) {
    m_files[path].items = items;
    m_bNotePending = true;
    m_strRecoveryCopy = path;
}

std::string CSoakModel::FiledCopyName(int nCopy) const {
    char date[40];
    std::snprintf(date, sizeof date, "2000-01-01 %02d.%02d.%02d", nCopy / 3600, nCopy / 60 % 60, nCopy % 60);
    const std::string tail = std::string(" (recovered ") + date + ").tx";
    CString title = m_strTitle;
    for (int i = 0; i < title.GetLength(); ++i)
        if (title[i] == u'/') title.SetAt(i, u'_');
    // A folder entry takes 255 bytes; the title is cut, never inside a character.
    while (!title.IsEmpty() && title.ToPathBytes().size() + tail.size() > 255) {
        int keep = title.GetLength() - 1;
        if (keep > 0 && AfxIsSurrogatePair(title.View(), static_cast<size_t>(keep - 1))) --keep;
        title = title.Left(keep);
    }
    return title.ToPathBytes() + tail;
}

void CSoakModel::MoveFile(const std::string& from, const std::string& to) {
    auto node = m_files.extract(from);
    node.key() = to;
    m_files.insert(std::move(node));
}
