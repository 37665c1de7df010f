// What a program hands the framework before anything else runs: its resources and the names by
// which the framework's services know it. The framework holds no resources or names of a program
// of its own; until a program hands in its module, the generic ones below stand.
#pragma once

#include "afx/AfxResources.h"

struct AFX_MODULE {
    // The application's name: message box titles, the framework's own notices, lines on standard
    // error; a CWinApp made without a name takes it.
    const char16_t* lpszAppName = u"This program";
    // The command that starts the program: the name on its lines on standard error, and, with
    // "-window" after it, its desktop build beside it.
    const char* lpszCommandName = "afx-program";
    // The environment variable that names the documents folder; nullptr: none.
    const char* lpszDocumentsVariable = nullptr;
    // The program's own folder under the user's state folder ($XDG_STATE_HOME or ~/.local/state).
    const char* lpszStateFolder = "afx-program";
    // The hidden file that notes recovery copies, in the documents folder and the state folder.
    const char* lpszRecoveryNote = ".afx-recovered";
    // Between a target's name and six random characters in the name of a save's hidden file:
    // ".NAME" tag "XXXXXX".
    const char* lpszHiddenFileTag = ".afx-";
    AFX_RESOURCES resources{};
};

// Called at start-up, before the program uses a service of the framework: from then on the
// framework reads the module's resources and names. The module is copied; its tables must live
// for the whole run.
void AfxSetModule(const AFX_MODULE& module);
const AFX_MODULE& AfxGetModule();
