// The framework's free functions: message boxes and the platform's folders.
#pragma once

#include <string>
#include <vector>

#include "afx/CFileIdentity.h"
#include "afx/CString.h"

// Shows the text in a message box and returns the button pressed (IDOK, IDYES or IDNO; IDCANCEL for
// Esc on a question of type MB_YESNO | MB_ESCAPECANCELS). Without a
// screen (the batch commands) the text goes to standard error and the answer is IDOK, or IDNO for a question.
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);

// Prints a page (HTML, whose texts are escaped) through the print dialog of the application's print
// service, which proposes strDocName for a file; where there is none, says so in a message box
// (AFX_IDS_PRINT_UNAVAILABLE) and returns FALSE. A failure to print is told in a message box too.
BOOL AfxPrintPage(const std::string& strHtml, const CString& strDocName);

// Before a save writes over the file at the path, which was `known` when it was last read or
// written: TRUE when it is still so, when there is no file there now, or when the user agrees to
// replace what another program made of it.
BOOL AfxConfirmReplace(const CString& strPath, const CFileIdentity& known);

// The user's documents folder: the environment variable the program's module names for it, else
// the XDG documents folder, else ~/Documents.
CString AfxGetDocumentsFolder();
// Creates the folder and any missing parents; TRUE when it exists afterwards.
BOOL AfxCreateFolder(const CString& folder);

// The program's private folder for what it keeps of its own: $XDG_STATE_HOME/NAME, else
// ~/.local/state/NAME, with the state folder's name from the program's module.
CString AfxGetStateFolder();
// Creates the folder (mode 0700, missing parents too); TRUE when it is afterwards a folder of this
// user's, not a link, that only this user can enter.
BOOL AfxCreatePrivateFolder(const CString& folder);

// Recovery copies kept when the program was ended from outside: noted in a hidden file in the
// documents folder (or, when that cannot be written, in the private folder), and taken (read and
// removed) at the next start. Programs that end together each add their own line: the note is
// appended to under a lock. FALSE when no note could be written.
BOOL AfxAddRecoveryNote(const CString& path);
std::vector<CString> AfxTakeRecoveryNotes();

// The longest setting file read (the recovery note, user-dirs.dirs): larger ones count as none.
constexpr size_t AFX_SETTING_FILE_MAX = 64 * 1024;

// The folder of the running program's file, links resolved; empty when it cannot be read.
std::string AfxGetProgramFolder();

// Whether the run has a display to open a window on (DISPLAY, WAYLAND_DISPLAY, or a Qt platform
// named in QT_QPA_PLATFORM).
BOOL AfxHasDisplay();

// The signals that end a program cleanly (SIGTERM, SIGHUP, SIGINT, SIGUSR1, the real-time ones...):
// a window system catches them as a request to close, so that what would be lost is kept.
std::vector<int> AfxCloseSignals();
