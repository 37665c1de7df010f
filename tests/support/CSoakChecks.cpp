#include "tests/support/CSoakChecks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CDataExchange.h"
#include "afx/CEdit.h"
#include "afx/CFile.h"
#include "afx/CFileDialog.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CMenuPopup.h"
#include "afx/CMessageBox.h"
#include "afx/CStatic.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CListMaintDlg.h"
#include "dialogs/CProfileDlg.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "sheet/CCostingSheet.h"
#include "tests/support/CSoakInput.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {

using EUi = CSoakModel::EUi;
using EMessage = CSoakModel::EMessage;

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool IsAmountNaN(const std::string& text) { return text == "nan" || text == "-nan"; }

// A cell against what it must show; a NaN's sign is the machine's choice in a sum.
bool SameAmount(const std::string& shown, const std::string& expected) {
    return shown == expected || (IsAmountNaN(shown) && IsAmountNaN(expected));
}

std::u16string NoSpaces(std::u16string text) {
    std::erase_if(text, [](char16_t u) { return u == u' ' || u == u'\r' || u == u'\n'; });
    return text;
}

// The number fields of the item dialog, in the order the dialog reads them.
constexpr UINT kItemFields[] = {IDC_ITEM, IDC_PRICE, IDC_QTY, IDC_WIDTH, IDC_HEIGHT};
constexpr UINT kProfileFields[] = {IDC_SALES_TAX, IDC_PROFIT_MARGIN};

// What the message box that shows says, its icon left out.
std::string MessageText() {
    std::u16string text;
    if (CDialog* box = CTestSession::ActiveDialog())
        for (CWnd* child : box->GetChildren())
            if (dynamic_cast<CStatic*>(child) && child->GetWindowText() != CString(u"(i)") &&
                child->GetWindowText() != CString(u"(!)"))
                text += child->GetWindowText().Str() + u" ";
    return CString(text).ToUtf8();
}

}  // namespace

std::string CSoakChecks::Shown(std::u16string_view text) {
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

std::string CSoakChecks::AfterEvent(CCeDocListDocTemplate* pTemplate, const CHeadlessFrontEnd& frontEnd) {
    CSoakModel& m = m_model;
    if (std::string broke = CheckScreen(pTemplate); !broke.empty()) return broke;
    if (m.m_bCheckSaved) {
        m.m_bCheckSaved = false;
        if (CTestSession::Describe(CTestSession::ReadList(m.m_strSavedPath)) !=
            CTestSession::Describe(m.m_files[m.m_strSavedPath].items))
            return CSoakModel::Leaf(m.m_strSavedPath) + " does not read back as the list that was saved";
    }
    if (m.m_ui == EUi::message && m.m_messages.front() == EMessage::recoveryNote &&
        std::filesystem::exists(m.m_folder.PathOf(CSoakModel::kNoteName)))
        return "the recovery note is still there while it is shown";
    if (std::string broke = CheckDocument(pTemplate); !broke.empty()) return broke;
    if (std::string broke = CheckTable(pTemplate); !broke.empty()) return broke;
    if (std::string broke = CheckDialog(); !broke.empty()) return broke;
    if (m.m_bProfileWritten) {
        m.m_bProfileWritten = false;
        if (std::string broke = CheckProfileFile(); !broke.empty()) return broke;
    }

    // The terminal: a notice while it is too small, else the frame's own row on top.
    const std::string top = frontEnd.GetLine(0);
    if (!m.ScreenUsable()) {
        if (m.m_nRows > 0 && m.m_nCols > 0) {
            const std::string notice = frontEnd.GetLine(std::max(0, (m.m_nRows - 3) / 2));
            const std::string wanted =
                std::string("Tallivex needs a larger terminal.").substr(0, static_cast<size_t>(m.m_nCols));
            if (notice.rfind(wanted, 0) != 0) return "a terminal too small shows \"" + notice + "\", not the notice";
        }
    } else if (m.m_ui == EUi::list && top.find("[ok]") == std::string::npos) {
        return "the list screen's top row has no [ok]: \"" + top + "\"";
    }
    return {};
}

// What shows is what the model says: the screen, the message box's words and focus, the menu's
// selection, the document list's files.
std::string CSoakChecks::CheckScreen(CCeDocListDocTemplate* pTemplate) {
    const CSoakModel& m = m_model;
    CWnd* focus = CWnd::GetFocus();
    CDialog* dialog = CTestSession::ActiveDialog();
    int shown = -1;
    if (dynamic_cast<CMenuPopup*>(focus)) shown = static_cast<int>(EUi::menu);
    else if (dynamic_cast<CMessageBox*>(dialog)) shown = static_cast<int>(EUi::message);
    else if (dynamic_cast<CFileDialog*>(dialog)) shown = static_cast<int>(EUi::fileDialog);
    else if (dynamic_cast<CListMaintDlg*>(dialog)) shown = static_cast<int>(EUi::itemDialog);
    else if (dynamic_cast<CProfileDlg*>(dialog)) shown = static_cast<int>(EUi::profileDialog);
    else if (dynamic_cast<CAboutDlg*>(dialog)) shown = static_cast<int>(EUi::about);
    else if (pTemplate && AfxIsWindowShown(pTemplate->m_pDocList)) shown = static_cast<int>(EUi::docList);
    else if (pTemplate && pTemplate->GetView()) shown = static_cast<int>(EUi::list);
    if (shown != static_cast<int>(m.m_ui))
        return std::string("the program shows ") +
               (shown < 0 ? "nothing that takes input" : CSoakModel::UiName(static_cast<EUi>(shown))) +
               ", the walk expects " + CSoakModel::UiName(m.m_ui);

    if (m.m_ui == EUi::message) {
        const EMessage kind = m.m_messages.front();
        const std::u16string text = NoSpaces(CString::FromUtf8(MessageText()).Str());
        if (text.find(NoSpaces(CSoakModel::MessageWords(kind))) == std::u16string::npos)
            return "the message box says \"" + MessageText() + "\", expected " + CSoakModel::MessageName(kind);
        const int wanted = CSoakModel::IsQuestion(kind) ? (m.m_nMessageFocus == 0 ? IDYES : IDNO) : IDOK;
        if (!focus || static_cast<int>(focus->GetDlgCtrlID()) != wanted)
            return "the message box's focus is on control " + std::to_string(focus ? focus->GetDlgCtrlID() : 0) +
                   ", expected " + std::to_string(wanted);
    }
    if (m.m_ui == EUi::menu) {
        const int selection = dynamic_cast<CMenuPopup*>(focus)->GetSelection();
        if (selection != m.m_nMenuSelection)
            return "the menu's selection is " + std::to_string(selection) + ", expected " +
                   std::to_string(m.m_nMenuSelection);
    }
    if (m.m_ui == EUi::docList) {
        CCeDocList* pList = pTemplate->m_pDocList;
        std::vector<std::string> listed;
        for (int i = 0; i < pList->GetFileCount(); ++i) listed.push_back(pList->GetFilePath(i).ToPathBytes());
        if (listed != m.m_docFiles)
            return "the document list shows " + std::to_string(listed.size()) + " files, expected " +
                   std::to_string(m.m_docFiles.size()) +
                   (listed.size() == m.m_docFiles.size() ? " in another order" : "");
    }
    return {};
}

std::string CSoakChecks::CheckDocument(CCeDocListDocTemplate* pTemplate) {
    CSoakModel& m = m_model;
    // A list that fails to open has its document and view until the failure is told.
    if (m.m_ui == EUi::message && m.m_messages.front() == EMessage::openFailed) return {};
    auto* pDoc = dynamic_cast<CTallivexDoc*>(pTemplate->GetDocument());
    if (!m.m_bOpen) return pDoc ? "a list is open that the walk has closed" : "";
    if (!pDoc) return "the list is gone";
    if (pDoc->GetItemCount() != static_cast<int>(m.m_items.size()))
        return "the list holds " + std::to_string(pDoc->GetItemCount()) + " items, expected " +
               std::to_string(m.m_items.size());
    for (size_t i = 0; i < m.m_items.size(); ++i) {
        const CLineItem item = pDoc->GetItem(static_cast<int>(i));
        CLineItem& want = m.m_items[i];
        // The payload of a NaN that a product works out is the machine's; the walk takes it.
        if (m.m_computedTotal[i] && std::isnan(want.m_dTotal) && std::isnan(item.m_dTotal))
            want.m_dTotal = item.m_dTotal;
        if (item.m_strName != want.m_strName || !SameBits(item.m_dPrice, want.m_dPrice) ||
            !SameBits(item.m_dQty, want.m_dQty) || !SameBits(item.m_dWidth, want.m_dWidth) ||
            !SameBits(item.m_dHeight, want.m_dHeight) || !SameBits(item.m_dTotal, want.m_dTotal))
            return "item " + std::to_string(i) + " is \"" +
                   Shown(CString::FromUtf8(CTestSession::Describe(item)).Str()) + "\", expected \"" +
                   Shown(CString::FromUtf8(CTestSession::Describe(want)).Str()) + "\"";
    }
    if (!SameBits(pDoc->m_profile.m_dSalesTax, m.m_dSalesTax) ||
        !SameBits(pDoc->m_profile.m_dProfitMargin, m.m_dProfitMargin))
        return "the list's profile is " + AfxFormatDouble(pDoc->m_profile.m_dSalesTax).ToUtf8() + " / " +
               AfxFormatDouble(pDoc->m_profile.m_dProfitMargin).ToUtf8() + ", expected " +
               AfxFormatDouble(m.m_dSalesTax).ToUtf8() + " / " + AfxFormatDouble(m.m_dProfitMargin).ToUtf8();
    if (pDoc->GetPathName().ToPathBytes() != m.m_strPath)
        return "the list's path is \"" + pDoc->GetPathName().ToUtf8() + "\"";
    if (pDoc->GetTitle() != m.m_strTitle) return "the list's title is \"" + pDoc->GetTitle().ToUtf8() + "\"";
    auto* pView = dynamic_cast<CTallivexView*>(pTemplate->GetView());
    // The close question and the Save As of its Yes are asked while the list is still open.
    if (!pView) return "the list has no view";
    if (pView->m_bChanged != m.m_nChanged)
        return "the view's changed flag is " + std::to_string(pView->m_bChanged) + ", expected " +
               std::to_string(m.m_nChanged);
    return {};
}

// Row i shows item i; the TOTAL, PROFIT MARGIN and SALES TAX rows are the costing sheet's.
std::string CSoakChecks::CheckTable(CCeDocListDocTemplate* pTemplate) {
    const CSoakModel& m = m_model;
    auto* pView = dynamic_cast<CTallivexView*>(pTemplate->GetView());
    if (!pView || !m.m_bOpen || m.m_bClosing) return {};
    const CListCtrl& list = pView->GetListCtrl();
    const int n = static_cast<int>(m.m_items.size());
    if (list.GetItemCount() != n + 3)
        return "the table has " + std::to_string(list.GetItemCount()) + " rows for " + std::to_string(n) + " items";
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        const CLineItem& item = m.m_items[static_cast<size_t>(i)];
        if (list.GetItemText(i, 0) != item.m_strName)
            return "row " + std::to_string(i) + " does not show its item's name";
        const double numbers[] = {item.m_dPrice, item.m_dQty, item.m_dTotal};
        for (int c = 1; c <= 3; ++c)
            if (!SameAmount(list.GetItemText(i, c).ToUtf8(), CCostingSheet::AmountText(numbers[c - 1]).ToUtf8()))
                return "row " + std::to_string(i) + " column " + std::to_string(c) + " shows " +
                       list.GetItemText(i, c).ToUtf8() + " for " + AfxFormatDouble(numbers[c - 1]).ToUtf8();
        total = total + item.m_dTotal;
    }
    const CCostingSheet::Summary sum = CCostingSheet::Summarize(total, m.m_dProfitMargin, m.m_dSalesTax);
    const std::string want[3][4] = {
        {"TOTAL", "", "", CCostingSheet::AmountText(sum.dTotal).ToUtf8()},
        {CCostingSheet::MarginLabel(m.m_dProfitMargin).ToUtf8(), CCostingSheet::AmountText(sum.dMargin).ToUtf8(), "",
         CCostingSheet::AmountText(sum.dTotalWithMargin).ToUtf8()},
        {CCostingSheet::TaxLabel(m.m_dSalesTax).ToUtf8(), CCostingSheet::AmountText(sum.dTax).ToUtf8(), "",
         CCostingSheet::AmountText(sum.dGrandTotal).ToUtf8()},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!SameAmount(list.GetItemText(n + r, c).ToUtf8(), want[r][c]))
                return "summary row " + std::to_string(r) + " column " + std::to_string(c) + " shows \"" +
                       list.GetItemText(n + r, c).ToUtf8() + "\", the costing sheet gives \"" + want[r][c] + "\"";
    return {};
}

// The fields of the dialog that shows, its focus, and (the first time) the values it was given.
std::string CSoakChecks::CheckDialog() {
    CSoakModel& m = m_model;
    if (m.m_ui != EUi::itemDialog && m.m_ui != EUi::profileDialog && m.m_ui != EUi::fileDialog) return {};
    CDialog* dialog = CTestSession::ActiveDialog();
    const std::vector<UINT> ids =
        m.m_ui == EUi::itemDialog      ? std::vector<UINT>(std::begin(kItemFields), std::end(kItemFields))
        : m.m_ui == EUi::profileDialog ? std::vector<UINT>(std::begin(kProfileFields), std::end(kProfileFields))
                                       : std::vector<UINT>{CSoakModel::kFileName};
    if (m.m_bAdopt) {
        // The numbers as the dialog shows them must read back as exactly the values it was given.
        m.m_bAdopt = false;
        for (size_t k = 0; k < ids.size(); ++k) {
            const CString text = dialog->GetDlgItem(ids[k])->GetWindowText();
            const bool number = m.m_ui != EUi::fileDialog && !(m.m_ui == EUi::itemDialog && k == 0);
            if (number) {
                // At most 15 significant digits; a NaN with its payload.
                const std::optional<double> value = CSoakInput::ReadNumber(text.View());
                const double want = m.m_expectValues[k];
                if (!value || !(text == AfxFormatDoubleField(want) ||
                                (m.m_bLenientQty && k == 2 && std::isnan(want) && std::isnan(*value))))
                    return "field " + std::to_string(ids[k]) + " shows \"" + Shown(text.View()) + "\" for " +
                           AfxFormatDouble(want).ToUtf8();
                m.m_fields[k].Set(text.Str());
                m.m_fields[k].exact = std::isnan(want) ? *value : want;
                continue;
            } else if (text.Str() != m.m_fields[k].text) {
                return "field " + std::to_string(ids[k]) + " shows \"" + Shown(text.View()) + "\", expected \"" +
                       Shown(m.m_fields[k].text) + "\"";
            }
            m.m_fields[k].Set(text.Str());
        }
        if (m.m_bAdoptSelectFirst) m.m_fields[0].SelectAll();
        m.m_bAdoptSelectFirst = false;
        m.m_bLenientQty = false;
    }
    for (size_t k = 0; k < ids.size(); ++k) {
        auto* edit = dynamic_cast<CEdit*>(dialog->GetDlgItem(ids[k]));
        const CSoakModel::Field& field = m.m_fields[k];
        if (edit->GetWindowText().Str() != field.text)
            return "field " + std::to_string(ids[k]) + " holds \"" + Shown(edit->GetWindowText().View()) +
                   "\", expected \"" + Shown(field.text) + "\"";
        if (edit->GetCaret() != field.nCaret || (edit->HasSelection() != 0) != (field.nSelStart != field.nSelEnd))
            return "field " + std::to_string(ids[k]) + ": caret " + std::to_string(edit->GetCaret()) +
                   (edit->HasSelection() ? " with" : " without") + " a selection, expected caret " +
                   std::to_string(field.nCaret) + (field.nSelStart != field.nSelEnd ? " with" : " without");
    }
    CWnd* focus = CWnd::GetFocus();
    const UINT wanted = m.m_stops[static_cast<size_t>(m.m_nFocus)];
    if (!focus || focus->GetDlgCtrlID() != wanted)
        return "the focus is on control " + std::to_string(focus ? focus->GetDlgCtrlID() : 0) + ", expected " +
               std::to_string(wanted);
    if (m.m_ui == EUi::fileDialog) {
        const std::string folder = dynamic_cast<CFileDialog*>(dialog)->GetFolder().ToPathBytes();
        if (folder != m.m_strDialogFolder)
            return "the Save As dialog is in " + folder + ", expected " + m.m_strDialogFolder;
    }
    return {};
}

// After a run: the recovery copy input's end must have left, the note, the files, the profile.
std::string CSoakChecks::AfterRun(bool bExpectRecovery) {
    CSoakModel& m = m_model;
    std::vector<std::string> fresh;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m.m_folder.Path(), ec)) {
        const std::string path = entry.path().string(), name = entry.path().filename().string();
        if (m.m_files.count(path) || name == CSoakModel::kProfileName || name == CSoakModel::kNoteName ||
            name == "sub" || name == "notes.txt")
            continue;
        fresh.push_back(path);
    }
    if (bExpectRecovery) {
        if (fresh.size() != 1)
            return "input ended on a changed list: expected one recovery copy, found " + std::to_string(fresh.size()) +
                   " new files";
        ++m.m_tally["recovery copies"];
        std::string title = m.m_strTitle.ToPathBytes();
        std::replace(title.begin(), title.end(), '/', '_');
        const std::string leaf = CSoakModel::Leaf(fresh[0]);
        if (leaf.rfind(" (recovered ") == std::string::npos || !leaf.ends_with(").tx") ||
            (title.size() < 180 && !leaf.starts_with(title + " (recovered ")))
            return "the recovery copy's name \"" + leaf + "\" is not the list's title with the time";
        const std::vector<CLineItem> kept = CTestSession::ReadList(fresh[0]);
        if (CTestSession::Describe(kept) != CTestSession::Describe(m.m_items))
            return "the recovery copy " + leaf + " does not hold the list";
        m.KeepRecoveryCopy(fresh[0], kept);
    } else if (!fresh.empty()) {
        return "a file nobody saved appeared: " + CSoakModel::Leaf(fresh[0]);
    }
    const bool note = std::filesystem::exists(m.m_folder.PathOf(CSoakModel::kNoteName));
    if (note != m.m_bNotePending)
        return note ? "a recovery note is left that nothing wrote" : "the recovery note is missing";
    return CheckFiles();
}

// Every file the walk knows reads back as it was saved; no save left its hidden file behind.
std::string CSoakChecks::CheckFiles() {
    const CSoakModel& m = m_model;
    for (const auto& [path, file] : m.m_files) {
        if (file.bBroken) continue;
        std::vector<CLineItem> items;
        try {
            items = CTestSession::ReadList(path);
        } catch (const std::exception&) {
            return CSoakModel::Leaf(path) + " cannot be read back";
        }
        if (CTestSession::Describe(items) != CTestSession::Describe(file.items))
            return CSoakModel::Leaf(path) + " does not read back as it was saved";
    }
    for (const std::string& folder : {m.m_folder.Path(), m.m_folder.PathOf("sub")}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (CFile::IsTemporaryName(entry.path().filename().string()))
                return "a save left its hidden file " + entry.path().filename().string();
    }
    return CheckProfileFile();
}

std::string CSoakChecks::CheckProfileFile() {
    if (CFileBytes::Read(m_model.m_folder.PathOf(CSoakModel::kProfileName)) != m_model.ProfileBytes())
        return "the profile file does not hold the profile";
    return {};
}
