// The "About Tallivex" box: the icon, the version, a word on the program, and the disclaimer.
#pragma once

#include "afx/CDialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override = default;

    static const AFX_DLGTEMPLATE& GetTemplate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};
