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

    // The box's size and a control's place in dialog units, as the template or the box gave them:
    // what a window system that sizes the units by the dialog's font lays the box out from.
    void GetDialogUnits(int& cx, int& cy) const;
    BOOL GetControlUnits(const CWnd& control, CRect& rcUnits) const;
    // The template the box was made from; nullptr for a box that makes its own controls.
    const AFX_DLGTEMPLATE* GetTemplate() const { return m_pTemplate; }
    // What the caption's OK does (a dialog of style WS_EX_CAPTIONOKBTN): IDOK, as the OK button.
    void OnCaptionOk();

    UINT m_nIDHelp;

protected:
    std::unique_ptr<CWndPeer> CreatePeer(CWindowSystem& system) override;
    // Builds the box and its controls; a dialog without a template (a message box) makes its own.
    virtual BOOL CreateDialogWindow();
    // The box of cx by cy dialog units (within its frame and caption), made and centred.
    BOOL CreateBox(const char16_t* lpszTitle, DWORD dwStyle, int cx, int cy, CWnd* pParentWnd);
    // A control's rectangle at dialog units (x, y, cx, cy) of the box, in the units the windows are laid out in.
    CRect MapDialogRect(int x, int y, int cx, int cy) const;
    // The box takes the control, placed at rcUnits (dialog units, as MapDialogRect was given them).
    void AddControl(std::unique_ptr<CWnd> pControl, const CRect& rcUnits);
    void NextTabStop(int nStep);
    CWnd* GetDefaultButton() const;

    const AFX_DLGTEMPLATE* m_pTemplate = nullptr;
    CWnd* m_pParentWnd;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    std::vector<CRect> m_controlUnits;  // each control's place in dialog units
    int m_cxUnits = 0, m_cyUnits = 0;
};
