// The framework's exceptions: thrown by value at the point of failure, caught at the framework's boundary.
#pragma once

#include <exception>

#include "afx/CString.h"

class CException : public std::exception {
public:
    // What went wrong, in one line, naming the file where there is one.
    virtual CString GetErrorMessage() const = 0;
    const char* what() const noexcept override { return "framework exception"; }
};

// A system call on a file failed; m_lOsError is its errno.
class CFileException : public CException {
public:
    enum Cause { none, genericException, fileNotFound, badPath, accessDenied, invalidFile, diskFull, endOfFile, hardIO };

    CFileException() = default;
    CFileException(Cause cause, int osError, CString fileName, CString operation = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)), m_strOperation(std::move(operation)) {}

    static Cause CauseFromErrno(int err);
    CString GetErrorMessage() const override;

    // Memory ran out while the file was read or written: "FILE: not enough memory".
    static CFileException OutOfMemory(const CString& strFileName) {
        return CFileException(genericException, 0, strFileName, u"not enough memory");
    }

    Cause m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;
    CString m_strOperation;
};

// The data read does not hold what the reader expects: it ends inside a record, or a length cannot be right.
class CArchiveException : public CException {
public:
    enum Cause { none, genericException, endOfFile, badIndex, badSchema };

    CArchiveException() = default;
    CArchiveException(Cause cause, CString fileName, ULONGLONG offset, int record)
        : m_cause(cause), m_strFileName(std::move(fileName)), m_nOffset(offset), m_nRecord(record) {}

    CString GetErrorMessage() const override;

    Cause m_cause = none;
    CString m_strFileName;
    ULONGLONG m_nOffset = 0;  // byte offset in the file of the field that failed
    int m_nRecord = 0;        // 1-based record number, 0 when the reader reads no records
};
