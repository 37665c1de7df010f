#include "afx/AfxWin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "afx/AfxModule.h"
#include "afx/AfxPrint.h"
#include "afx/CDisplayText.h"
#include "afx/CHandle.h"
#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"
#include "afx/AfxRes.h"

void AfxSetUserCharacterType() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (!chosen || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A message's lines are those its text breaks with "\r\n"; any other control in it (a file name's
// line feed, an escape) shows as a visible symbol, as names do in the table.
int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp) {
    std::u16string shown;
    const std::u16string_view all = text.View();
    for (size_t start = 0;;) {
        const size_t end = all.find(u"\r\n", start);
        shown += CDisplayText::CleanUtf16(all.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos) break;
        shown += u"\r\n";
        start = end + 2;
    }
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(CString(shown), nType, nIDHelp);
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

BOOL AfxPrintPage(const CPrintPage& page, const CString& strDocName) {
    CWinApp* app = AfxGetApp();
    CPrintService* service = app ? app->GetPrintService() : nullptr;
    if (service && service->HasPrintDialog()) {
        CString error;
        if (service->PrintPage(page, AfxGetDefaultPaper(), strDocName, error)) return TRUE;
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        return FALSE;
    }
    AfxMessageBox(CString(AfxFindString(AFX_IDS_PRINT_UNAVAILABLE, u"This screen cannot print.")), MB_ICONINFORMATION);
    return FALSE;
}

BOOL AfxMoveToTrash(const CString& strPath, CFileException* pError) {
    CWinApp* app = AfxGetApp();
    if (CWindowSystem* system = app ? app->GetWindowSystem() : nullptr)
        return system->GetTrash().MoveToTrash(strPath, pError);
    CTrash trash;
    return trash.MoveToTrash(strPath, pError);
}

bool AfxReadSettingFile(const std::string& path, bool bFollowLinks, std::string& bytes) {
    bytes.clear();
    const CFileHandle fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (bFollowLinks ? 0 : O_NOFOLLOW)));
    if (!fd) return false;
    struct stat st {};
    bool ok = fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<ULONGLONG>(st.st_size) <= AFX_SETTING_FILE_MAX;
    if (ok) {
        // The file may grow while it is read: one byte past the limit tells.
        bytes.resize(AFX_SETTING_FILE_MAX + 1);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = read(fd.Get(), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
        if (done > AFX_SETTING_FILE_MAX) ok = false;
    }
    if (!ok) bytes.clear();
    return ok;
}

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// XDG_DOCUMENTS_DIR as user-dirs.dirs writes it: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string ExpandXdgValue(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    return value;
}

std::string XdgDocumentsFolder() {
    if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) return ExpandXdgValue(env);
    const std::string file = AfxGetConfigFolder().ToPathBytes() + "/user-dirs.dirs";
    // The file is often a link into a folder of dotfiles: links are followed, to a regular file only.
    std::string bytes;
    if (!AfxReadSettingFile(file, true, bytes)) return {};
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) == 0) {
            std::string value = ExpandXdgValue(line.substr(key.size()));
            if (!value.empty() && value[0] == '/') return value;
        }
    }
    return {};
}

}  // namespace

BOOL AfxConfirmReplace(const CString& strPath, const CFileIdentity& known) {
    const CFileIdentity now = CFileIdentity::Of(strPath);
    if (!now.Exists() || now == known) return TRUE;
    const CString question = strPath.Mid(strPath.ReverseFind(u'/') + 1) +
                             u" has been changed by another program since you opened it.\r\nDo you want to replace it?";
    return AfxMessageBox(question, MB_YESNO) == IDYES;
}

CString AfxGetDocumentsFolder() {
    std::string folder;
    if (const char* name = AfxGetModule().lpszDocumentsVariable)
        if (const char* env = std::getenv(name); env && *env) folder = env;
    if (folder.empty()) folder = XdgDocumentsFolder();
    if (folder.empty()) folder = HomeFolder() + "/Documents";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return CString::FromPathBytes(folder);
}

BOOL AfxCreateFolder(const CString& folder) {
    const std::string path = folder.ToPathBytes();
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return FALSE;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString AfxGetConfigFolder() {
    // Only an absolute path counts, as for every XDG folder.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return CString::FromPathBytes(base);
}

CString AfxGetStateFolder() {
    std::string base;
    // Only an absolute path counts, as for every XDG folder.
    if (const char* env = std::getenv("XDG_STATE_HOME"); env && env[0] == '/') base = env;
    else base = HomeFolder() + "/.local/state";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return CString::FromPathBytes(base + "/" + AfxGetModule().lpszStateFolder);
}

BOOL AfxCreatePrivateFolder(const CString& folder) {
    const std::string path = folder.ToPathBytes();
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return FALSE;
    }
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return FALSE;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return FALSE;
    return TRUE;
}

namespace {

std::vector<std::string> RecoveryNotePaths() {
    const std::string note = std::string("/") + AfxGetModule().lpszRecoveryNote;
    return {AfxGetDocumentsFolder().ToPathBytes() + note, AfxGetStateFolder().ToPathBytes() + note};
}

// An exclusive lock on the note; another program holds it only for a moment, so waiting stops
// after two seconds rather than keep a program that is ending from its end.
bool LockNote(int fd) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// TRUE while the name still names the file open on fd: a start that took the note removes it,
// and a program that waited for the lock then writes a new note instead.
bool StillNamed(int fd, const std::string& path) {
    struct stat open {}, named {};
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool AppendNote(const std::string& notePath, const std::string& line) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const CFileHandle fd(open(notePath.c_str(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
        if (!fd) return false;
        struct stat st {};
        if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !LockNote(fd.Get())) return false;
        if (!StillNamed(fd.Get(), notePath)) continue;
        // A note that would grow past what the next start reads would lose the line.
        if (fstat(fd.Get(), &st) != 0 || static_cast<ULONGLONG>(st.st_size) + line.size() > AFX_SETTING_FILE_MAX)
            return false;
        size_t done = 0;
        bool ok = true;
        while (done < line.size()) {
            const ssize_t n = write(fd.Get(), line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        return fsync(fd.Get()) == 0 && ok;
    }
    return false;
}

// The lines of one note, which is removed once read. A note that is not a regular file of at most
// AFX_SETTING_FILE_MAX bytes is left alone and gives nothing.
void TakeNote(const std::string& notePath, std::vector<CString>& paths) {
    CFileHandle fd(open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !LockNote(fd.Get()) || !StillNamed(fd.Get(), notePath) ||
        fstat(fd.Get(), &st) != 0 || static_cast<ULONGLONG>(st.st_size) > AFX_SETTING_FILE_MAX)
        return;
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    // Removed while it is locked, so that no line is added to it after it was read.
    unlink(notePath.c_str());
    fd.Reset();
    // Notes of earlier versions end each path with a line feed.
    const char end = bytes.find('\0') != std::string::npos ? '\0' : '\n';
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line, end) && paths.size() < 100)
        if (!line.empty()) paths.push_back(CString::FromPathBytes(line));
}

}  // namespace

BOOL AfxAddRecoveryNote(const CString& path) {
    // Each path ends in a NUL, which no path holds (a line feed may be in one).
    const std::string line = path.ToPathBytes() + std::string(1, '\0');
    const std::vector<std::string> notes = RecoveryNotePaths();
    if (AppendNote(notes[0], line)) return TRUE;
    return AfxCreatePrivateFolder(AfxGetStateFolder()) && AppendNote(notes[1], line);
}

std::vector<CString> AfxTakeRecoveryNotes() {
    std::vector<CString> paths;
    for (const std::string& note : RecoveryNotePaths()) TakeNote(note, paths);
    return paths;
}

std::string AfxGetProgramFolder() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof self) return {};
    const std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

BOOL AfxHasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value) return TRUE;
    return FALSE;
}

int AfxRunOtherBuild(const char* pszSuffix, char** argv) {
    const char* command = AfxGetModule().lpszCommandName;
    std::string name = command;
    if (pszSuffix && *pszSuffix) name += std::string("-") + pszSuffix;
    const std::string folder = AfxGetProgramFolder();
    std::string path = (folder.empty() ? std::string(".") : folder) + "/" + name;
    std::vector<char*> args{path.data()};
    for (int i = 1; argv && argv[0] && argv[i]; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    const int error = errno;
    std::fprintf(stderr, "%s: cannot start %s: %s\n", command, path.c_str(), std::strerror(error));
    return 1;
}

std::vector<int> AfxCloseSignals() {
    std::vector<int> signals = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,  SIGUSR1, SIGUSR2,
                                SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU, SIGIO};
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
    return signals;
}
