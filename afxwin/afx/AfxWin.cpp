#include "afx/AfxWin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "afx/AfxModule.h"
#include "afx/CHandle.h"
#include "afx/CWinApp.h"
#include "afx/CWindowSystem.h"
#include "afx/AfxRes.h"

void AfxSetUserCharacterType() {
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (!chosen || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0) std::setlocale(LC_CTYPE, "C.UTF-8");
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
