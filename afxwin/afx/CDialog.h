// A modal dialog built from its template. It owns the key protocol: Tab and Shift+Tab move
// through the tab stops, Esc cancels, Enter presses the focused button or, in a field, the
// default button (OK when there is none); OK runs the data exchange and ends only if it succeeds.
#pragma once

#include <memory>
#include <vector>

#include "afx/AfxResources.h"
#include "afx/CDataExchange.h"
#include "afx/CWnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);

    BOOL OnCmdMsg(UINT nID, int nCode) override;
    BOOL OnKey(const CEvent& e) override;
    const char16_t* GetKeyScreen() const override { return u"Dialogs"; }
    BOOL OnMouse(const CEvent& e) override;
    void DispatchEvent(const CEvent& e) override;

    // Dialog units to cells: 3 units to a column, 8 to a row. A control up to 14 units high takes
    // the one row nearest its middle; a taller one runs from the row of its top to that of its bottom.
    static CRect DialogUnitsToCells(int x, int y, int cx, int cy);
    static CRect DialogSizeToCells(int cx, int cy);  // the whole box: borders and the caption row included
    // The template the box was made from; nullptr for a box that makes its own controls.
    const AFX_DLGTEMPLATE* GetTemplate() const { return m_pTemplate; }
    // Where the caption's [ok] stands, for a dialog of style WS_EX_CAPTIONOKBTN.
    CRect GetCaptionOkRect() const;

    UINT m_nIDHelp;

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
    // Builds the box and its controls; a dialog without a template (a message box) makes its own.
    virtual BOOL CreateDialogWindow();
    void AddControl(std::unique_ptr<CWnd> pControl) { m_controls.push_back(std::move(pControl)); }
    void NextTabStop(int nStep);
    CWnd* GetDefaultButton() const;

    const AFX_DLGTEMPLATE* m_pTemplate = nullptr;
    CWnd* m_pParentWnd;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};
