#include "afx/CTrash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "afx/CHandle.h"

namespace {

constexpr int kMaxNames = 1000;
constexpr const char16_t* kFailed = u"cannot be moved to the trash";

std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The n-th name tried for a file in the trash: its own, then "Kitchen.2.tx", "Kitchen.3.tx" ...
std::string TrashName(const std::string& name, int n) {
    if (n == 1) return name;
    const size_t dot = name.rfind('.');
    const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stem) + "." + std::to_string(n) + name.substr(stem);
}

// A folder of the trash, made when missing: a folder of the user's own, not a link.
CFileHandle OpenTrashFolder(int hParent, const char* name, int& err) {
    if (mkdirat(hParent, name, 0700) != 0 && errno != EEXIST) {
        err = errno;
        return CFileHandle();
    }
    CFileHandle folder(openat(hParent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder || fstat(folder.Get(), &st) != 0) {
        err = errno == ELOOP ? ENOTDIR : errno;
        return CFileHandle();
    }
    if (st.st_uid != geteuid()) {
        err = EPERM;
        return CFileHandle();
    }
    return folder;
}

// Every missing folder of the path, each made private (as ~/.local/share and its Trash are).
CFileHandle OpenTrash(const std::string& trash, int& err) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < trash.size();) {
        const size_t end = std::min(trash.find('/', at), trash.size());
        if (end > at) parts.push_back(trash.substr(at, end - at));
        at = end + 1;
    }
    CFileHandle folder(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parts.empty() || !folder) {
        err = parts.empty() ? ENOENT : errno;
        return CFileHandle();
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (mkdirat(folder.Get(), parts[i].c_str(), 0700) != 0 && errno != EEXIST) {
            err = errno;
            return CFileHandle();
        }
        folder.Reset(openat(folder.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) {
            err = errno;
            return CFileHandle();
        }
    }
    return OpenTrashFolder(folder.Get(), parts.back().c_str(), err);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0 || errno == EINVAL;
}

}  // namespace

std::string CTrash::GetHomeTrash() {
    // A relative XDG_DATA_HOME is not used, as the base directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    std::string folder = home && home[0] == '/' ? home : "";
    if (folder.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) folder = pw->pw_dir;
    return folder + "/.local/share/Trash";
}

std::string CTrash::PercentEncode(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~' || u == '/') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 0xF];
        }
    }
    return encoded;
}

std::string CTrash::TrashInfo(std::string_view path, std::time_t when) {
    std::tm local {};
    localtime_r(&when, &local);
    char date[32] = {};
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncode(path) + "\nDeletionDate=" + date + "\n";
}

BOOL CTrash::GetDevice(const std::string& folder, dev_t& device) const {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return FALSE;
    device = st.st_dev;
    return TRUE;
}

std::string CTrash::GetTopFolder(const std::string& folder, dev_t device) const {
    std::string top = folder;
    dev_t parent = 0;
    while (top != "/" && GetDevice(Parent(top), parent) && parent == device) top = Parent(top);
    return top;
}

BOOL CTrash::MoveToTrash(const CString& strPath, CFileException* pError) {
    const std::string path = strPath.ToPathBytes();
    auto fail = [&](int err, const char16_t* what) {
        if (pError) *pError = CFileException(CFileException::CauseFromErrno(err), err, strPath, what);
        return FALSE;
    };
    struct stat st {};
    if (path.empty()) return fail(ENOENT, kFailed);
    if (lstat(path.c_str(), &st) != 0) return fail(errno, kFailed);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, kFailed);

    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char real[PATH_MAX] = {};
    if (!realpath(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash).c_str(), real))
        return fail(errno, kFailed);
    const std::string folder = real;
    const CFileHandle hFolder(open(real, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    dev_t device = 0;
    if (!hFolder || !GetDevice(folder, device)) return fail(errno, kFailed);
    const std::string absolute = (folder == "/" ? "" : folder) + "/" + name;

    // The home trash takes files of its own device; it may not exist yet, so its nearest folder that does tells.
    const std::string home = GetHomeTrash();
    std::string probe = home;
    dev_t homeDevice = 0;
    while (!GetDevice(probe, homeDevice) && probe != "/") probe = Parent(probe);
    int err = 0;
    if (home.size() > 1 && home[0] == '/' && homeDevice == device) {
        if (MoveInto(home, hFolder.Get(), name, absolute, err)) return TRUE;
        return fail(err, kFailed);
    }

    // Another file system: the trash at the top of its mount, the note's path relative to the top.
    const std::string top = GetTopFolder(folder, device);
    const std::string base = top == "/" ? "" : top;
    const std::string relative = absolute.substr(base.size() + 1);
    const std::string uid = std::to_string(geteuid());
    struct stat shared {};
    if (lstat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) &&
        MoveInto(base + "/.Trash/" + uid, hFolder.Get(), name, relative, err))
        return TRUE;
    if (MoveInto(base + "/.Trash-" + uid, hFolder.Get(), name, relative, err)) return TRUE;
    return fail(err ? err : EXDEV, u"no trash on its file system takes it");
}

BOOL CTrash::MoveInto(const std::string& trash, int hFolder, const std::string& name, const std::string& notePath,
                      int& err) const {
    const CFileHandle hTrash = OpenTrash(trash, err);
    if (!hTrash) return FALSE;
    const CFileHandle hFiles = OpenTrashFolder(hTrash.Get(), "files", err);
    const CFileHandle hInfo = hFiles ? OpenTrashFolder(hTrash.Get(), "info", err) : CFileHandle();
    if (!hInfo) return FALSE;
    for (int n = 1; n <= kMaxNames; ++n) {
        // The note is made first, exclusively: its name is the claim on the file's name in the trash.
        const std::string trashName = TrashName(name, n), note = trashName + ".trashinfo";
        CFileHandle hNote(openat(hInfo.Get(), note.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!hNote) {
            if (errno == EEXIST) continue;
            err = errno;
            return FALSE;
        }
        struct stat taken {};
        if (fstatat(hFiles.Get(), trashName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
            unlinkat(hInfo.Get(), note.c_str(), 0);
            continue;
        }
        if (!WriteAll(hNote.Get(), TrashInfo(notePath, std::time(nullptr)))) {
            err = errno ? errno : EIO;
            unlinkat(hInfo.Get(), note.c_str(), 0);
            return FALSE;
        }
        hNote.Reset();
        if (renameat(hFolder, name.c_str(), hFiles.Get(), trashName.c_str()) != 0) {
            err = errno;
            unlinkat(hInfo.Get(), note.c_str(), 0);
            return FALSE;
        }
        // A file system that cannot sync a folder still has the file moved: nothing to report.
        fsync(hFiles.Get());
        fsync(hFolder);
        fsync(hInfo.Get());
        return TRUE;
    }
    err = EEXIST;
    return FALSE;
}
