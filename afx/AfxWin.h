// The framework's free functions: message boxes and the platform's folders.
#pragma once

#include <vector>

#include "afx/CString.h"

// Shows the text in a message box and returns the button pressed (IDOK, IDYES or IDNO; IDCANCEL for
// Esc on a question of type MB_YESNO | MB_ESCAPECANCELS). Without a
// screen (the batch commands) the text goes to standard error and the answer is IDOK, or IDNO for a question.
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);

// The user's documents folder: $TALLIVEX_DOCUMENTS, else the XDG documents folder, else ~/Documents.
CString AfxGetDocumentsFolder();
// Creates the folder and any missing parents; TRUE when it exists afterwards.
BOOL AfxCreateFolder(const CString& folder);

// Recovery copies kept when the program was ended from outside: noted in a hidden file in the
// documents folder, and taken (read and removed) at the next start.
void AfxAddRecoveryNote(const CString& path);
std::vector<CString> AfxTakeRecoveryNotes();
