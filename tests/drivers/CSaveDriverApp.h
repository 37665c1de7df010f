// The program's application for the save driver: as the program's own, but it remembers whether
// the user was told of anything, which is how a save with no result reports its failure.
#pragma once

#include "app/CTallivexApp.h"

class CSaveDriverApp : public CTallivexApp {
public:
    int DoMessageBox(const CString& text, UINT nType, UINT nIDPrompt) override;

    int m_nMessages = 0;
};
