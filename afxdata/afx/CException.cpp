/*
 * Sorts errno values into causes and builds one-line messages for file and archive failures. Each
 * message starts with the file name and is assembled as UTF-8 before it becomes a CString.
 */
#include "afx/CException.h"

#include <cerrno>
#include <cstring>

CFileException::Cause CFileException::CauseFromErrno(int err) {
    switch (err) {
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case EIO: return hardIO;
    default: return genericException;
    }
}

CString CFileException::GetErrorMessage() const {
    std::string text = m_strFileName.ToUtf8();
    if (!m_strOperation.IsEmpty()) text += ": " + m_strOperation.ToUtf8();
    // An error number of 0 means no system call failed; the operation then stands alone, or a
    // general sentence if that is empty too.
    if (m_lOsError) text += std::string(": ") + std::strerror(m_lOsError);
    else if (m_strOperation.IsEmpty()) text += ": the file could not be used";
    return CString::FromUtf8(text);
}

CString CArchiveException::GetErrorMessage() const {
    std::string text = m_strFileName.ToUtf8();
    if (m_nRecord > 0) text += ": record " + std::to_string(m_nRecord);
    // Record 3 at offset 120 reads "NAME: record 3, byte offset 120: "; with record 0 it is "NAME:
    // byte offset 120: ".
    text += (m_nRecord > 0 ? ", byte offset " : ": byte offset ") + std::to_string(m_nOffset) + ": ";
    switch (m_cause) {
    case endOfFile: text += "the file ends inside a record"; break;
    case badIndex: text += "a string length that cannot be right"; break;
    default: text += "the file is not in the expected format"; break;
    }
    return CString::FromUtf8(text);
}
