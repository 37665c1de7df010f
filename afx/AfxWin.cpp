/*
 * Shows messages through the application object when there is one, works out the documents folder
 * from the environment, creates folders, and keeps a list of recovered paths in the documents
 * folder. Adding a note reads the old list and writes it back whole with the new path at the end;
 * taking the notes reads the list and then deletes it. Both sides find the list through
 * AfxGetDocumentsFolder, so they meet only while the environment names the same folder.
 */
#include "afx/AfxWin.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "afx/CFile.h"
#include "afx/CWinApp.h"

int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, nType, nIDHelp);
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    // The mask drops the icon and other flag bits, so a question that also asks for an icon still
    // counts as a question here.
    return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// XDG_DOCUMENTS_DIR as user-dirs.dirs writes it: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string ExpandXdgValue(std::string value) {
    // The quotes must go first, or $HOME would not stand at the start: with HOME=/home/u,
    // "$HOME/Documents" in quotes becomes /home/u/Documents.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    return value;
}

std::string XdgDocumentsFolder() {
    if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) return ExpandXdgValue(env);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config && *config ? std::string(config) : HomeFolder() + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) == 0) {
            std::string value = ExpandXdgValue(line.substr(key.size()));
            // A value that is not an absolute path is passed over and the search goes on with the
            // next line.
            if (!value.empty() && value[0] == '/') return value;
        }
    }
    return {};
}

}  // namespace

CString AfxGetDocumentsFolder() {
    std::string folder;
    if (const char* env = std::getenv("TALLIVEX_DOCUMENTS"); env && *env) folder = env;
    if (folder.empty()) folder = XdgDocumentsFolder();
    if (folder.empty()) folder = HomeFolder() + "/Documents";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return CString::FromPathBytes(folder);
}

BOOL AfxCreateFolder(const CString& folder) {
    const std::string path = folder.ToPathBytes();
    // Starting at 1 keeps the leading slash from giving an empty part, and running up to the full
    // size makes the last folder too: "/a/b" creates "/a", then "/a/b".
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return FALSE;
    }
    // EEXIST was let through above and also comes up for a plain file of that name, so the answer
    // rests on this check.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
CString RecoveryNotePath() { return AfxGetDocumentsFolder() + u"/.tallivex-recovered"; }
}  // namespace

void AfxAddRecoveryNote(const CString& path) {
    std::string notes;
    CFile old;
    // A list over 64 KB is not read back, so the file then starts again with just the new path.
    if (old.Open(RecoveryNotePath(), CFile::modeRead) && old.GetLength() <= 65536) {
        notes.resize(static_cast<size_t>(old.GetLength()));
        try {
            notes.resize(old.Read(notes.data(), static_cast<UINT>(notes.size())));
        } catch (const CException&) {
            notes.clear();
        }
    }
    old.Close();
    notes += path.ToPathBytes() + "\n";
    CFile file;
    if (!file.Open(RecoveryNotePath(), CFile::modeCreate | CFile::modeWrite)) return;
    try {
        file.Write(notes.data(), static_cast<UINT>(notes.size()));
        file.Close();
    } catch (const CException&) {
        file.Abort();
    }
}

std::vector<CString> AfxTakeRecoveryNotes() {
    std::vector<CString> paths;
    const std::string notePath = RecoveryNotePath().ToPathBytes();
    std::ifstream in(notePath, std::ios::binary);
    if (!in) return paths;
    std::string line;
    while (std::getline(in, line) && paths.size() < 100)
        if (!line.empty()) paths.push_back(CString::FromPathBytes(line));
    in.close();
    std::remove(notePath.c_str());
    return paths;
}
