#include "afx/AfxWin.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afx/AfxModule.h"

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
