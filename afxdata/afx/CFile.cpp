#include "afx/CFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <ctime>
#include <string_view>
#include <utility>

#include "afx/AfxModule.h"
#include "afx/CHandle.h"

namespace {

// The tag of a save's hidden file is the program's: ".NAME" tag "XXXXXX".
std::string_view TempTag() { return AfxGetModule().lpszHiddenFileTag; }

constexpr size_t kTempRandom = 6;
constexpr size_t kMaxBaseInTempName = 200;

std::string Dirname(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Basename(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr int kNoDescriptor = -1;
constexpr int kOtherProcess = -2;  // a descriptor of another process

// The number that ends a descriptor's name ("1" of "/dev/fd/1"), or kNoDescriptor.
int DescriptorNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return kNoDescriptor;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return kNoDescriptor;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The descriptor a name stands for by its spelling alone, so that it is one even where /dev or
// /proc do not hold it: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N.
int DescriptorSpelled(std::string_view path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"})
        if (path.substr(0, folder.size()) == folder) return DescriptorNumber(path.substr(folder.size()));
    return kNoDescriptor;
}

// For a link in a process's descriptor folder (/proc/PID/fd, /proc/PID/task/TID/fd, whatever
// name reached it): the descriptor when the process is this one, else kOtherProcess; kNoDescriptor
// for a link anywhere else.
int DescriptorLinked(const std::string& link) {
    const size_t slash = link.rfind('/');
    if (slash == std::string::npos) return kNoDescriptor;
    const int number = DescriptorNumber(std::string_view(link).substr(slash + 1));
    if (number == kNoDescriptor) return kNoDescriptor;
    char folder[PATH_MAX];
    if (!realpath(slash == 0 ? "/" : link.substr(0, slash).c_str(), folder)) return kNoDescriptor;
    std::string_view f = folder;
    if (f.size() < 10 || f.substr(0, 6) != "/proc/" || f.substr(f.size() - 3) != "/fd") return kNoDescriptor;
    f = f.substr(6, f.size() - 9);  // "PID" or "PID/task/TID"
    const size_t task = f.find("/task/");
    const int pid = DescriptorNumber(f.substr(0, task));
    if (pid == kNoDescriptor || (task != std::string_view::npos && DescriptorNumber(f.substr(task + 6)) == kNoDescriptor))
        return kNoDescriptor;
    return pid == getpid() ? number : kOtherProcess;
}

// A symbolic link stays a link: what is replaced is the file it finally points to. When the last
// look was at that file itself, *pLooked is 0 with its status in *pStat, or the errno of finding
// none; it is -1 when the result must still be looked at. A name of a descriptor on the way ends
// the walk there, with the descriptor (or kOtherProcess) in *pDescriptor; else that is kNoDescriptor.
std::string ResolveLinks(std::string path, struct stat* pStat, int* pLooked, int* pDescriptor) {
    *pLooked = -1;
    *pDescriptor = kNoDescriptor;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat& st = *pStat;
        if ((*pDescriptor = DescriptorSpelled(path)) != kNoDescriptor) return path;
        if (lstat(path.c_str(), &st) != 0) {
            *pLooked = errno;
            return path;
        }
        if (!S_ISLNK(st.st_mode)) {
            *pLooked = 0;
            return path;
        }
        if ((*pDescriptor = DescriptorLinked(path)) != kNoDescriptor) return path;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
        if (n <= 0) return path;
        std::string link(buf, static_cast<size_t>(n));
        path = link[0] == '/' ? link : Dirname(path) + "/" + link;
    }
    return path;
}

// TRUE while the open file is still the one under that name in the folder.
bool HoldsName(int fd, int hFolder, const std::string& name) {
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && held.st_nlink > 0 && fstatat(hFolder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string TemporaryName(const std::string& base) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kTempRandom] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto seed = static_cast<unsigned long>(getpid()) ^ static_cast<unsigned long>(time(nullptr));
        for (size_t i = 0; i < kTempRandom; ++i) random[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string name(1, '.');
    name.append(base, 0, kMaxBaseInTempName);
    name.append(TempTag());
    for (unsigned char r : random) name += kAlphabet[r % (sizeof kAlphabet - 1)];
    return name;
}

// The folder's entries reach the disk; a file system that cannot sync a folder is not a failure.
int SyncFolder(const std::string& folder) {
    const CFileHandle dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return 0;
    const int synced = fsync(dir.Get());
    const int err = errno;
    return synced != 0 && err != EINVAL && err != EROFS && err != ENOTSUP ? err : 0;
}

}  // namespace

CFile::~CFile() { Abort(); }

BOOL CFile::IsTemporaryName(std::string_view name) {
    const std::string_view tempTag = TempTag();
    if (name.size() < 1 + tempTag.size() + kTempRandom || name[0] != '.') return FALSE;
    const size_t tag = name.size() - kTempRandom - tempTag.size();
    if (name.substr(tag, tempTag.size()) != tempTag) return FALSE;
    for (char c : name.substr(name.size() - kTempRandom))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return FALSE;
    return TRUE;
}

int CFile::RemoveStaleTemporaries(const CString& strFolder) {
    // The folder itself is not reached through a link: what is cleaned is the folder that was named.
    CFileHandle hFolder(open(strFolder.ToPathBytes().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!hFolder) return 0;
    const CDirHandle dir(fdopendir(hFolder.Get()));
    if (!dir) return 0;
    const int dfd = hFolder.Release();  // closed with the stream now
    int removed = 0;
    while (const dirent* entry = readdir(dir.Get())) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const CFileHandle fd(openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd) continue;
        struct stat st {};
        // A save in progress holds its file locked; only an unlocked regular file is a leftover.
        if (fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
            unlinkat(dfd, entry->d_name, 0) == 0)
            ++removed;
    }
    return removed;
}

BOOL CFile::Remove(const CString& strFileName, CFileException* pError) {
    const std::string path = strFileName.ToPathBytes();
    auto fail = [&](int err, const char16_t* what) {
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, strFileName, what);
        return FALSE;
    };
    struct stat st {};
    if (path.empty()) return fail(ENOENT, u"remove failed");
    if (lstat(path.c_str(), &st) != 0) return fail(errno, u"remove failed");
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, u"remove failed");
    if (unlink(path.c_str()) != 0) return fail(errno, u"remove failed");
    if (const int err = SyncFolder(Dirname(path))) return fail(err, u"fsync of the folder failed");
    return TRUE;
}

BOOL CFile::Rename(const CString& strOldName, const CString& strNewName, CFileException* pError) {
    const std::string from = strOldName.ToPathBytes(), to = strNewName.ToPathBytes();
    auto fail = [&](int err, const char16_t* what) {
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, strNewName, what);
        return FALSE;
    };
    if (from.empty() || to.empty()) return fail(ENOENT, u"rename failed");
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail(errno, u"rename failed");
        // A file system without the no-replace rename: a second name, which is never made over an
        // existing one, then the first name goes.
        if (link(from.c_str(), to.c_str()) != 0) return fail(errno, u"rename failed");
        if (unlink(from.c_str()) != 0) {
            const int err = errno;
            unlink(to.c_str());
            return fail(err, u"rename failed");
        }
    }
    const int err = SyncFolder(Dirname(to));
    if (!err && Dirname(to) != Dirname(from)) SyncFolder(Dirname(from));
    if (err) return fail(err, u"fsync of the folder failed");
    return TRUE;
}

int CFile::StreamDescriptor(const CString& strFileName) {
    struct stat st {};
    int looked = -1, descriptor = kNoDescriptor;
    const std::string path = strFileName.ToPathBytes();
    if (!path.empty()) ResolveLinks(path, &st, &looked, &descriptor);
    return descriptor >= 0 ? descriptor : -1;
}

BOOL CFile::Open(const CString& strFileName, UINT nOpenFlags, CFileException* pError) {
    Abort();
    m_strFileName = strFileName;
    m_nLength = m_nPosition = 0;
    m_identity = CFileIdentity();
    const std::string path = strFileName.ToPathBytes();
    if (path.empty()) {
        if (pError) *pError = CFileException(CFileException::badPath, ENOENT, strFileName);
        return FALSE;
    }
    if (nOpenFlags & (modeWrite | modeReadWrite)) return OpenForWriting(path, (nOpenFlags & modeCreateNew) != 0, pError);
    return OpenForReading(path, pError);
}

BOOL CFile::OpenForReading(const std::string& path, CFileException* pError) {
    // O_NONBLOCK: opening a FIFO must not hang; only a regular file is read.
    CFileHandle fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        const int err = errno;
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
        return FALSE;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : 0;
        if (pError) *pError = CFileException(CFileException::invalidFile, err, m_strFileName, err ? u"" : u"not a regular file");
        return FALSE;
    }
    m_hFile = fd.Release();
    m_bWriting = false;
    m_nLength = static_cast<ULONGLONG>(st.st_size);
    m_identity = CFileIdentity::FromStat(st);
    return TRUE;
}

BOOL CFile::OpenForWriting(const std::string& path, bool bNoReplace, CFileException* pError) {
    auto fail = [&](int err, const char16_t* what = u"") {
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, m_strFileName, what);
        return FALSE;
    };
    struct stat st {};
    int looked = -1, descriptor = kNoDescriptor;
    const std::string target = ResolveLinks(path, &st, &looked, &descriptor);
    if (descriptor == kOtherProcess) return fail(EACCES, u"a descriptor of another process");
    if (descriptor >= 0) return OpenStream(descriptor, pError);
    if (looked < 0) looked = stat(target.c_str(), &st) == 0 ? 0 : errno;
    const bool exists = looked == 0;
    errno = looked;
    if (exists && bNoReplace) return fail(EEXIST);
    if (exists) {
        if (S_ISDIR(st.st_mode)) return fail(EISDIR);
        if (!S_ISREG(st.st_mode)) return fail(0, u"not a regular file");
        // Whether the target may be written is asked of the system itself, without truncating it.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
    } else if (errno != ENOENT) {
        return fail(errno);
    }

    const std::string folder = Dirname(target);
    // The folder is held for the whole save: should it be moved away meanwhile, the hidden file is
    // still found and removed there.
    // Opened for reading where it may be, so that the same descriptor syncs it at the end.
    CFileHandle hFolder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    m_bFolderReadable = static_cast<bool>(hFolder);
    if (!hFolder) hFolder.Reset(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!hFolder) return fail(errno);
    // The old file's permission bits, less set-user-ID and set-group-ID, which a saved list never needs.
    const mode_t mode = exists ? (st.st_mode & 01777) : 0666;
    CFileHandle fd;
    std::string name;
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        name = TemporaryName(Basename(target));
        fd.Reset(openat(hFolder.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd) {
            if (errno != EEXIST) break;
            continue;
        }
        // Between its creation and this lock the new file is unlocked, and another program's clean-up
        // may take it for a leftover and remove it (the clean-up removes only while it holds the
        // lock, so once the lock is ours the name stays). A file that lost its name is given up for
        // a new one.
        flock(fd.Get(), LOCK_EX);
        if (!HoldsName(fd.Get(), hFolder.Get(), name)) {
            fd.Reset();
            errno = EEXIST;
        }
    }
    if (!fd) return fail(errno);
    if (exists) {
        // The new file takes the old one's permission bits (whatever the umask) and, where allowed, its owner.
        if (fchmod(fd.Get(), mode) != 0) { /* kept as created */ }
        if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd.Get(), st.st_uid, st.st_gid) != 0) { /* kept */ }
    }
    m_hFile = fd.Release();
    m_hFolder = hFolder.Release();
    m_bWriting = true;
    m_bNoReplace = bNoReplace;
    m_target = target;
    m_temporaryName = name;
    m_temporary = folder + "/" + name;
    return TRUE;
}

BOOL CFile::OpenStream(int hDescriptor, CFileException* pError) {
    auto fail = [&](int err, const char16_t* what = u"") {
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, m_strFileName, what);
        return FALSE;
    };
    const int flags = fcntl(hDescriptor, F_GETFL);
    if (flags < 0) return fail(EBADF, u"no such open descriptor");
    if ((flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH)) return fail(EBADF, u"not open for writing");
    // A descriptor of its own, on the same open file: the same offset, appended to when it was opened so.
    CFileHandle fd(fcntl(hDescriptor, F_DUPFD_CLOEXEC, 0));
    if (!fd) return fail(errno);
    struct stat st {};
    if (fstat(fd.Get(), &st) == 0) m_identity = CFileIdentity::FromStat(st);
    m_hFile = fd.Release();
    m_bWriting = true;
    m_bStream = true;
    return TRUE;
}

void CFile::Throw(int err, const char16_t* operation) const {
    throw CFileException(CFileException::CauseFromErrno(err), err, m_strFileName, operation);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_hFile < 0) Throw(EBADF, u"read failed");
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = read(m_hFile, out + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw(errno, u"read failed");
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
        // A short read that reaches the length the file had when opened is its end: no call to hear it again.
        if (done < nCount && m_nPosition + done >= m_nLength) break;
    }
    m_nPosition += done;
    return done;
}

UINT CFile::ReadAt(void* lpBuf, UINT nCount, ULONGLONG nOffset) const {
    if (m_hFile < 0) Throw(EBADF, u"read failed");
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = pread(m_hFile, out + done, nCount - done, static_cast<off_t>(nOffset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Throw(errno, u"read failed");
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_hFile < 0 || !m_bWriting) Throw(EBADF, u"write failed");
    const auto* in = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = write(m_hFile, in + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN && m_bStream) {
                // A stream another program made non-blocking: wait until it takes more.
                pollfd ready = {m_hFile, POLLOUT, 0};
                if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            }
            Throw(errno, u"write failed");
        }
        if (n == 0) Throw(ENOSPC, u"write failed");
        done += static_cast<UINT>(n);
    }
    m_nPosition += done;
    m_nLength = m_nPosition;
}

void CFile::Close() {
    if (m_hFile < 0) return;
    if (!m_bWriting) {
        close(m_hFile);
        m_hFile = -1;
        return;
    }
    if (m_bStream) {
        // What was written has gone to the descriptor already; closing our own descriptor on it
        // reports what a file system tells only then.
        m_bStream = false;
        const int closed = close(std::exchange(m_hFile, -1));
        if (closed != 0 && errno != EINTR) Throw(errno, u"close failed");
        return;
    }
    auto failed = [this](const char16_t* operation) {
        const int err = errno;
        Abort();
        Throw(err, operation);
    };
    if (fsync(m_hFile) != 0) failed(u"fsync failed");
    // Renamed while still open and locked, so a clean-up never takes it for a leftover.
    const int renamed = m_bNoReplace ? renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE)
                                     : rename(m_temporary.c_str(), m_target.c_str());
    if (renamed != 0) failed(u"rename failed");
    m_temporary.clear();
    // Looked at after the rename, which sets the file's change time: this is the target's identity now.
    struct stat written {};
    m_identity = fstat(m_hFile, &written) == 0 ? CFileIdentity::FromStat(written) : CFileIdentity();
    const int closed = close(m_hFile);
    const int closeError = errno;
    m_hFile = -1;
    // The folder the hidden file was made in, which now holds the new content under the target's name.
    // Read through the descriptor the save held when it could be opened for reading, else opened anew.
    const CFileHandle dir(m_bFolderReadable ? m_hFolder : openat(m_hFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_bFolderReadable) close(m_hFolder);
    m_hFolder = -1;
    if (closed != 0) Throw(closeError, u"close failed");
    if (dir) {
        const int synced = fsync(dir.Get());
        const int err = errno;
        if (synced != 0 && err != EINVAL && err != EROFS && err != ENOTSUP) Throw(err, u"fsync of the folder failed");
    }
}

void CFile::Abort() {
    if (m_hFile >= 0) close(m_hFile);
    m_hFile = -1;
    m_bStream = false;
    if (!m_temporary.empty()) unlinkat(m_hFolder, m_temporaryName.c_str(), 0);
    m_temporary.clear();
    if (m_hFolder >= 0) close(m_hFolder);
    m_hFolder = -1;
}
