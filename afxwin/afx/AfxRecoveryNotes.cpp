#include "afx/AfxWin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "afx/AfxModule.h"
#include "afx/CHandle.h"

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
