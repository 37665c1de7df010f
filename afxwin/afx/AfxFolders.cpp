#include "afx/AfxWin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "afx/AfxModule.h"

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

// Makes the path's folders from the root down, each new one with the mode; FALSE at the first that cannot be made.
bool MakeEachFolder(const std::string& path, mode_t mode) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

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
    if (!MakeEachFolder(path, 0777)) return FALSE;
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
    if (!MakeEachFolder(path, 0700)) return FALSE;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return FALSE;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return FALSE;
    return TRUE;
}
