// The framework's application: one object per program, reached through AfxGetApp.
#pragma once

#include "afx/CObject.h"
#include "afx/CString.h"

class CWinApp : public CObject {
public:
    explicit CWinApp(const char16_t* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    // How AfxMessageBox shows a message; the interactive program draws a box, the batch commands write a line.
    virtual int DoMessageBox(const CString& text, UINT nType, UINT nIDPrompt);

    CString m_pszAppName;
};

CWinApp* AfxGetApp();
