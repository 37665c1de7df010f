// The framework's free functions: message boxes and the platform's folders.
#pragma once

#include <string>
#include <vector>

#include "afx/CException.h"
#include "afx/CFileIdentity.h"
#include "afx/CString.h"

// Shows the text in a message box and returns the button pressed (IDOK, IDYES or IDNO; IDCANCEL for
// Esc on a question of type MB_YESNO | MB_ESCAPECANCELS; IDNO for Esc on any other question). Without a
// screen (the batch commands) the text goes to standard error and the answer is IDOK, or IDNO for a question.
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);

// Takes the character type (LC_CTYPE) of the user's locale, and leaves numbers in "C". Where that
// is the C or POSIX locale, whose characters are ASCII, it is C.UTF-8 instead, as Python does
// (PEP 538), so that typed and shown text is UTF-8 there too.
void AfxSetUserCharacterType();

// Moves the file to the desktop's trash, the window system's (CWindowSystem::GetTrash) or, without
// one, the framework's own: TRUE once it is there; FALSE, with the cause in *pError, when no trash
// takes it, the file left where it was.
BOOL AfxMoveToTrash(const CString& strPath, CFileException* pError = nullptr);

// Before a save writes over the file at the path, which was `known` when it was last read or
// written: TRUE when it is still so, when there is no file there now, or when the user agrees to
// replace what another program made of it.
BOOL AfxConfirmReplace(const CString& strPath, const CFileIdentity& known);

// The user's documents folder: the environment variable the program's module names for it, else
// the XDG documents folder, else ~/Documents.
CString AfxGetDocumentsFolder();
// Creates the folder and any missing parents; TRUE when it exists afterwards.
BOOL AfxCreateFolder(const CString& folder);

// The user's settings folder: $XDG_CONFIG_HOME when it is absolute, else ~/.config.
CString AfxGetConfigFolder();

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

// The longest setting file read (the recovery note, user-dirs.dirs, the application's settings):
// larger ones count as none.
constexpr size_t AFX_SETTING_FILE_MAX = 64 * 1024;
// A setting file, read whole: a regular file of at most AFX_SETTING_FILE_MAX bytes. A FIFO, a
// device, a folder, a larger file (or, without bFollowLinks, a symbolic link) counts as no file;
// opening never waits on a FIFO and reading never goes past the limit.
bool AfxReadSettingFile(const std::string& path, bool bFollowLinks, std::string& bytes);

// The folder of the running program's file, links resolved; empty when it cannot be read.
std::string AfxGetProgramFolder();

// Whether the run has a display to open a window on (DISPLAY, WAYLAND_DISPLAY, or a Qt platform
// named in QT_QPA_PLATFORM).
BOOL AfxHasDisplay();

// The signals that end a program cleanly (SIGTERM, SIGHUP, SIGINT, SIGUSR1, the real-time ones...):
// a window system catches them as a request to close, so that what would be lost is kept.
std::vector<int> AfxCloseSignals();
