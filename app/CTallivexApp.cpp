/*
 * Brings up the list screen: InitInstance registers the document template, then opens the list
 * named on the command line. If that fails it shows the document list, and if that does not come
 * up either it starts a new list. The message map sends About to this class, New and Open to the
 * framework's handlers.
 */
#include "app/CTallivexApp.h"

#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CCommandLineInfo.h"
#include "dialogs/CAboutDlg.h"
#include "frame/CMainFrame.h"
#include "model/CTallivexDoc.h"
#include "res/Resource.h"
#include "view/CTallivexView.h"

BEGIN_MESSAGE_MAP(CTallivexApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTallivexApp::CTallivexApp() : CWinApp(nullptr) {}

BOOL CTallivexApp::InitInstance() {
    SetRegistryKey(u"Local AppWizard-Generated Applications");
    CString strFilter = u"Tallivex Files|*.tx|All Files|*.*|";
    CString strFolder = u"All Folders";
    auto* pDocTemplate = new CCeDocListDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTallivexDoc), RUNTIME_CLASS(CMainFrame),
                                                   RUNTIME_CLASS(CTallivexView), strFilter, strFolder);
    // The application owns the template from here on, so nothing here deletes it.
    AddDocTemplate(pDocTemplate);
    CCommandLineInfo cmdInfo;
    // Set before the parse, so that a list named in the arguments can still replace it.
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) {
        // The named list could not be opened: the document list stands instead, or else a new list.
        pDocTemplate->ShowDocList();
        CCeDocList* pDocList = pDocTemplate->m_pDocList;
        if (AfxIsWindowShown(pDocList)) return TRUE;
        // A document list that was made but is not shown is destroyed before the new list opens.
        if (pDocList) pDocList->DestroyWindow();
        OnFileNew();
    }
    return TRUE;
}

void CTallivexApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
