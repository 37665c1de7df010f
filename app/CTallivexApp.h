// The application: it adds the one document template (lists, the main frame and the list view,
// the ".tx" document list) and carries the About, New and Open commands.
#pragma once

#include "afx/CWinApp.h"

class CTallivexApp : public CWinApp {
public:
    CTallivexApp();
    ~CTallivexApp() override = default;

    BOOL InitInstance() override;
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
