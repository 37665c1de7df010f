#include "view/CTallivexView.h"

#include "afx/AfxPrint.h"
#include "afx/AfxWin.h"
#include "afx/CFrameWnd.h"
#include "afx/CPrintService.h"
#include "afx/CWinApp.h"
#include "dialogs/CFindDlg.h"
#include "dialogs/CListMaintDlg.h"
#include "dialogs/CProfileDlg.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "sheet/CQuotePage.h"
#include "sheet/CSheetPage.h"
#include "sheet/CCostingSheet.h"
#include "view/CNameMatcher.h"

IMPLEMENT_DYNCREATE(CTallivexView, CListView)

namespace {
constexpr const char16_t* kEmptyListText = u"This list has no items yet.\n\nPress Ins, or choose List > Add, to add the first one.";
}  // namespace

BEGIN_MESSAGE_MAP(CTallivexView, CListView)
    ON_COMMAND(ID_LIST_ADD, OnListAdd)
    ON_COMMAND(ID_LIST_CHANGE, OnListChange)
    ON_COMMAND(ID_LIST_DELETE, OnListDelete)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_COMMAND(ID_PROFILE_MYPROFILE, OnProfileMyProfile)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_NOTIFY(NM_DBLCLK, AFX_IDW_PANE_FIRST, OnListDblClk)
    ON_COMMAND(ID_LIST_FIND, OnListFind)
    ON_COMMAND(ID_LIST_FIND_NEXT, OnListFindNext)
    ON_COMMAND(ID_LIST_SHOW_NAME, OnListShowName)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
END_MESSAGE_MAP()

CTallivexView::CTallivexView() {
    m_bChanged = 0;
    m_dRunningTotal = 0.0;
}

CTallivexView::~CTallivexView() = default;

// The close prompt: the one place where the user chooses whether unsaved changes are kept. It is
// asked while the list is still open, so that a close can be called off: a Yes whose Save As was
// cancelled or failed, and Esc on the question, keep the list open with its changes.
BOOL CTallivexView::SaveModified() {
    if (m_bChanged == 0) return TRUE;
    CString strMessage = u"You have made changes to your list.";
    strMessage += u"\r\nWould you like to save your data now?";
    const int nAnswer = AfxMessageBox(strMessage, MB_YESNO | MB_ESCAPECANCELS, 0);
    if (nAnswer == IDNO) return TRUE;
    if (nAnswer != IDYES) return FALSE;
    // Success is read from m_bChanged and not from SaveAs: if the mark is still set afterwards, or
    // there is no document to save, the answer is FALSE and the list stays open.
    if (CTallivexDoc* pDoc = GetDocument()) pDoc->SaveAs();
    return m_bChanged == 0;
}

// The cast is unchecked, so this view must only be attached to a CTallivexDoc; with no document
// the result is null.
CTallivexDoc* CTallivexView::GetDocument() const { return static_cast<CTallivexDoc*>(m_pDocument); }

BOOL CTallivexView::Create(const char16_t* lpszClassName, const char16_t* lpszWindowName, DWORD dwStyle,
                           const CRect& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

// The styles must be set before the base call and the creation of the window. Report style is what
// shows the columns; without LVS_SHOWSELALWAYS the selection is not drawn while the focus is
// elsewhere.
BOOL CTallivexView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~LVS_SHOWSELALWAYS;
    cs.style |= LVS_REPORT;
    return CListView::PreCreateWindow(cs);
}

int CTallivexView::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CView::OnCreate(lpCreateStruct); }

// Hands the message to the default processing and does not call a base class handler.
void CTallivexView::OnSetFocus(CWnd*) { Default(); }

void CTallivexView::OnDestroy() { CView::OnDestroy(); }

void CTallivexView::OnDraw(CDC*) {}

void CTallivexView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 4; ++i) {
        static constexpr int kWidths[4] = {170, 70, 70, 120};
        LVCOLUMN column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kWidths[i];
        column.pszText = CCostingSheet::kColumnTitles[i];
        column.iSubItem = i;
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    RefreshList();
    // The first item is selected, so that Enter and Del work on it at once; the keyboard's place
    // stays before it, so that Down goes to it.
    if (GetDocument()->GetItemCount() > 0) {
        GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        GetListCtrl().SetSelectionMark(0);
    }
}

void CTallivexView::SelectOnly(int nRow) {
    CListCtrl& list = GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); ++row) list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(nRow);
    list.EnsureVisible(nRow, FALSE);
}

void CTallivexView::RefreshList() {
    CTallivexDoc* pDoc = GetDocument();
    CListCtrl& list = GetListCtrl();
    SendMessage(LVM_DELETEALLITEMS);
    m_dRunningTotal = 0.0;
    int i = 0;
    while (i < pDoc->GetItemCount()) {
        list.InsertItem(LVIF_TEXT | LVIF_IMAGE, i, u"", 0, 0, 0, 0);
        FillItemRow(i);
        ++i;
    }
    // The summary rows take their amounts and texts from the costing sheet, as every other table
    // of a list does, and are written in the table's order; they stand apart from the items.
    const CCostingSheet::SummaryTexts summary =
        CCostingSheet::SummaryCells(m_dRunningTotal, pDoc->m_profile.m_dProfitMargin, pDoc->m_profile.m_dSalesTax);
    constexpr UINT kSummaryRow = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    list.InsertItem(kSummaryRow, i, u"", LVIS_EMPHASIZED, LVIS_EMPHASIZED, 0, 0);
    list.SetItemText(i, 0, summary.cells[0][0]);
    list.SetItemText(i, 3, summary.cells[0][3]);

    list.InsertItem(kSummaryRow, i + 1, u"", LVIS_EMPHASIZED, LVIS_EMPHASIZED, 0, 0);
    list.SetItemText(i + 1, 0, summary.cells[1][0]);
    list.SetItemText(i + 1, 1, summary.cells[1][1]);
    list.SetItemText(i + 1, 3, summary.cells[1][3]);

    list.InsertItem(kSummaryRow, i + 2, u"", LVIS_EMPHASIZED, LVIS_EMPHASIZED, 0, 0);
    list.SetItemText(i + 2, 0, summary.cells[2][0]);
    list.SetItemText(i + 2, 1, summary.cells[2][1]);
    list.SetItemText(i + 2, 3, summary.cells[2][3]);
    list.SetEmptyText(pDoc->GetItemCount() == 0 ? CString(kEmptyListText) : CString());
}

void CTallivexView::FillItemRow(int nRow) {
    // The name straight from where the document keeps it, and the amounts from a buffer: no copy a cell.
    const CTallivexList::ItemView item = GetDocument()->GetItemView(nRow);
    CListCtrl& list = GetListCtrl();
    list.SetItemText(nRow, 0, item.strName);
    char16_t text[CCostingSheet::kAmountBufferSize];
    const double amounts[] = {item.dPrice, item.dQty, item.dTotal};
    for (int c = 0; c < 3; ++c) list.SetItemText(nRow, c + 1, CCostingSheet::AmountText(amounts[c], text));
    m_dRunningTotal = CCostingSheet::AddItemTotal(m_dRunningTotal, item.dTotal);
}

// The list is marked changed once the document has taken the change: should memory run out
// before, the list and its mark stay as they were.
void CTallivexView::OnListAdd() {
    CLineItem item;
    CListMaintDlg dlg(nullptr);
    if (dlg.DoModal() != IDOK) return;
    item.m_strName = dlg.m_strItem;
    item.m_dPrice = dlg.m_dPrice;
    item.m_dQty = dlg.m_dQty;
    item.m_dWidth = dlg.m_dWidth;
    item.m_dHeight = dlg.m_dHeight;
    item.m_dTotal = CLineItem::LineTotal(item.m_dQty, item.m_dPrice);
    GetDocument()->AddItem(item);
    m_bChanged = 1;
    RefreshList();
    // The new row is selected and shows, with the summary rows under it where they fit.
    GetListCtrl().EnsureVisible(GetListCtrl().GetItemCount() - 1, FALSE);
    SelectOnly(GetDocument()->GetItemCount() - 1);
    m_history.Record({CEditHistory::Kind::Add, GetDocument()->GetItemCount() - 1, CLineItem(), item});
}

// A mark on a summary row names no item: Change then does nothing, as with no selection.
void CTallivexView::OnListChange() {
    const int nMark = static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
    if (nMark == -1 || nMark >= GetDocument()->GetItemCount()) return;
    CLineItem item;
    CListMaintDlg dlg(nullptr);
    item = GetDocument()->GetItem(nMark);
    const CLineItem before = item;
    dlg.m_strItem = item.m_strName;
    dlg.m_dPrice = item.m_dPrice;
    dlg.m_dQty = item.m_dQty;
    dlg.m_dWidth = item.m_dWidth;
    dlg.m_dHeight = item.m_dHeight;
    if (dlg.DoModal() != IDOK) return;
    item.m_strName = dlg.m_strItem;
    item.m_dPrice = dlg.m_dPrice;
    item.m_dQty = dlg.m_dQty;
    item.m_dWidth = dlg.m_dWidth;
    item.m_dHeight = dlg.m_dHeight;
    item.m_dTotal = CLineItem::LineTotal(item.m_dQty, item.m_dPrice);
    GetDocument()->ReplaceItem(item, nMark);
    m_bChanged = 1;
    RefreshList();
    m_history.Record({CEditHistory::Kind::Change, nMark, before, item});
}

void CTallivexView::OnListDelete() {
    const int nMark = static_cast<int>(SendMessage(LVM_GETSELECTIONMARK));
    if (nMark == -1) return;
    if (AfxMessageBox(u"Are you sure you want to delete this record?", MB_YESNO | MB_DEFBUTTON2, 0) != IDYES) return;
    // A mark on a summary row deletes no item, and records no step.
    const bool bItem = nMark < GetDocument()->GetItemCount();
    const CLineItem before = bItem ? GetDocument()->GetItem(nMark) : CLineItem();
    GetDocument()->RemoveItem(nMark);
    m_bChanged = 1;
    RefreshList();
    if (bItem) m_history.Record({CEditHistory::Kind::Delete, nMark, before, CLineItem()});
}

// A name too long for its column ends in "…" there; the command bar shows the whole of it.
void CTallivexView::OnListShowName() {
    const int nMark = GetListCtrl().GetSelectionMark();
    if (nMark < 0 || nMark >= GetDocument()->GetItemCount()) return;
    AfxSetMessageText(GetDocument()->GetItem(nMark).m_strName);
}

void CTallivexView::OnEditUndo() { TakeStep(false); }

void CTallivexView::OnEditRedo() { TakeStep(true); }

// The step's row is selected afterwards (the row after a deleted one), and the command bar says
// what was done: "Undid Delete: Grout 5 kg".
void CTallivexView::TakeStep(bool bRedo) {
    CTallivexDoc* pDoc = GetDocument();
    const CEditHistory::Step* pStep = bRedo ? m_history.Redo(*pDoc) : m_history.Undo(*pDoc);
    if (!pStep) {
        AfxSetMessageText(bRedo ? u"Nothing to redo" : u"Nothing to undo");
        return;
    }
    m_bChanged = 1;
    RefreshList();
    SelectOnly(std::min(pStep->nIndex, GetListCtrl().GetItemCount() - 1));
    const CLineItem& item = pStep->kind == CEditHistory::Kind::Add ? pStep->after : pStep->before;
    CString strMessage = bRedo ? u"Redid " : u"Undid ";
    strMessage += CEditHistory::KindName(pStep->kind);
    strMessage += u": ";
    strMessage += item.m_strName;
    AfxSetMessageText(strMessage);
}

// The profile is saved at once and is not part of the list's unsaved changes, so m_bChanged is
// left alone. The refresh is for the summary rows, which depend on both rates.
void CTallivexView::OnProfileMyProfile() {
    CProfileDlg dlg(nullptr);
    CTallivexDoc* pDoc = GetDocument();
    dlg.m_dProfitMargin = pDoc->m_profile.m_dProfitMargin;
    dlg.m_dSalesTax = pDoc->m_profile.m_dSalesTax;
    if (dlg.DoModal() != IDOK) return;
    pDoc->m_profile.m_dProfitMargin = dlg.m_dProfitMargin;
    pDoc->m_profile.m_dSalesTax = dlg.m_dSalesTax;
    pDoc->m_profile.Save();
    RefreshList();
}

// Sent as a command, so it takes the same path as the menu and acts on the selection mark; on a
// summary row it does nothing.
void CTallivexView::OnListDblClk(NMHDR*, LRESULT*) { SendMessage(WM_COMMAND, ID_LIST_CHANGE); }

// The dialog opens with the last text, and Cancel keeps that text for Find Next.
void CTallivexView::OnListFind() {
    CFindDlg dlg(nullptr);
    dlg.m_strText = m_strFind;
    if (dlg.DoModal() != IDOK) return;
    m_strFind = dlg.m_strText;
    OnListFindNext();
}

void CTallivexView::OnListFindNext() {
    const CNameMatcher matcher(m_strFind);
    if (matcher.IsEmpty()) {
        if (m_strFind.IsEmpty()) OnListFind();
        return;
    }
    CTallivexDoc* pDoc = GetDocument();
    const int count = pDoc->GetItemCount();
    const int mark = GetListCtrl().GetSelectionMark();
    const int start = mark >= 0 && mark < count ? mark + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int i = (start + step) % count;
        if (!matcher.Matches(pDoc->GetItem(i).m_strName)) continue;
        SelectOnly(i);
        if (start + step >= count && start > 0) AfxSetMessageText(u"Found from the top: " + m_strFind);
        return;
    }
    AfxSetMessageText(u"No item's name contains " + m_strFind);
}

void CTallivexView::OnFilePrint() {
    CTallivexDoc* pDoc = GetDocument();
    if (!pDoc) return;
    // Where the screen can print, the customer's quote is offered beside the costing sheet.
    CWinApp* pApp = AfxGetApp();
    CPrintService* pService = pApp ? pApp->GetPrintService() : nullptr;
    int nChoice = IDNO;
    if (pService && pService->HasPrintDialog())
        nChoice = AfxMessageBox(u"Print the customer's quote instead of the costing sheet?",
                                MB_YESNO | MB_ESCAPECANCELS | MB_DEFBUTTON2);
    if (nChoice == IDCANCEL) return;
    if (nChoice == IDNO) {
        AfxPrintPage(CSheetPage::Page(*pDoc, pDoc->GetTitle().View(), CSheetPage::Today()), pDoc->GetTitle());
        return;
    }
    CQuotePage::Parts parts;
    std::vector<CString> warnings;
    if (!CQuotePage::Prepare(*pDoc, pDoc->m_profile.m_dProfitMargin, pDoc->m_profile.m_dSalesTax, pDoc->GetTitle().View(),
                             parts, warnings)) {
        AfxMessageBox(parts.quote.m_strError + u"; no quote printed", MB_ICONEXCLAMATION);
        return;
    }
    CString strWarnings;
    for (const CString& w : warnings) strWarnings += (strWarnings.IsEmpty() ? u"" : u"\r\n") + w;
    // The same notes (no settings yet, say) are told once while the list is open, not before every quote.
    if (!strWarnings.IsEmpty() && strWarnings != m_strQuoteNotesShown) AfxMessageBox(strWarnings, MB_ICONINFORMATION);
    m_strQuoteNotesShown = strWarnings;
    AfxPrintPage(CQuotePage::Page(parts.quote, parts.settings, parts.heading, parts.style), pDoc->GetTitle() + u" quote");
}
