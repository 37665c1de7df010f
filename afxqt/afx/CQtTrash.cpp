#include "afx/CQtTrash.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <string>

BOOL CQtTrash::MoveToTrash(const CString& strPath, CFileException* pError) {
    const std::string path = strPath.ToPathBytes();
    struct stat st {};
    // What the document list tells apart: a file that is gone, and a folder, which it never trashes.
    int err = path.empty() ? ENOENT : 0;
    if (!err && lstat(path.c_str(), &st) != 0) err = errno;
    if (!err && S_ISDIR(st.st_mode)) err = EISDIR;
    if (!err) {
        // Qt makes the home trash, but not the data folder it lies in (a new account may have none).
        const std::string home = GetHomeTrash();
        QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(home.substr(0, home.rfind('/')))));
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        if (file.moveToTrash()) return TRUE;
        if (pError)
            *pError = CFileException(CFileException::genericException, 0, strPath,
                                     u"cannot be moved to the trash: " + CString::FromUtf8(file.errorString().toStdString()));
        return FALSE;
    }
    if (pError)
        *pError = CFileException(CFileException::CauseFromErrno(err), err, strPath, u"cannot be moved to the trash");
    return FALSE;
}
