// The list screen: the costing table of the open list in a report list, the List and Profile
// commands, and the view's own record of unsaved changes with its question when the list closes.
#pragma once

#include "afx/CListView.h"
#include "view/CEditHistory.h"

class CTallivexDoc;

class CTallivexView : public CListView {
    DECLARE_DYNCREATE(CTallivexView)
public:
    CTallivexView();
    ~CTallivexView() override;

    CTallivexDoc* GetDocument() const;

    BOOL Create(const char16_t* lpszClassName, const char16_t* lpszWindowName, DWORD dwStyle, const CRect& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL HasUnsavedChanges() const override { return m_bChanged != 0; }
    const char16_t* GetKeyScreen() const override { return u"List screen"; }
    // The close prompt, asked before the list closes; FALSE keeps the list open.
    BOOL SaveModified() override;

    // Rebuilds the whole table from the document: the item rows, then TOTAL, PROFIT MARGIN and SALES TAX.
    void RefreshList();
    void FillItemRow(int nRow);
    // The row becomes the one selected, the selection mark and the keyboard's place, and shows.
    void SelectOnly(int nRow);

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();
    void OnListAdd();
    void OnListChange();
    void OnListDelete();
    void OnProfileMyProfile();
    // The costing sheet as a printable page, through the window system's print dialog.
    void OnFilePrint();
    // A double click on a row of the table is List > Change on it.
    void OnListDblClk(NMHDR* pNotifyStruct, LRESULT* result);
    // Find: the next item after the selection mark whose name contains the text asked for (or, for
    // Find Next, the text asked for last), going round to the top; the selection moves there.
    void OnListFind();
    void OnListFindNext();
    // The selected item's whole name in the command bar.
    void OnListShowName();
    // Undo and Redo: the last Add, Change or Delete taken back, or done again; the list stays changed.
    void OnEditUndo();
    void OnEditRedo();

    // Undo (bRedo false) or Redo.
    void TakeStep(bool bRedo);

    int m_bChanged;
    double m_dRunningTotal;
    CString m_strFind;
    CString m_strQuoteNotesShown;  // the settings' notes the last quote printed told
    CEditHistory m_history;

    DECLARE_MESSAGE_MAP()
};
