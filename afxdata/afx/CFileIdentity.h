// Which file a path names and in what state: device, inode, size, and modification and change
// times to the nanosecond, or that there is no file there. A file another program has written since
// (in place, or by putting a new file in its place) has another identity; so has one whose
// modification time was then set back, since no program can set the change time.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "afx/CString.h"

class CFileIdentity {
public:
    CFileIdentity() = default;  // no file
    static CFileIdentity FromStat(const struct stat& st);
    // The file the path names now, through links; no file when it cannot be looked at.
    static CFileIdentity Of(const CString& strPath);
    // The path as the key of a file: absolute, links resolved as far as they exist.
    static std::string KeyOf(const CString& strPath);

    BOOL Exists() const { return m_bExists; }
    // TRUE when both name one existing file (device and inode), whatever its state.
    BOOL IsSameFile(const CFileIdentity& other) const {
        return m_bExists && other.m_bExists && m_nDevice == other.m_nDevice && m_nInode == other.m_nInode;
    }
    bool operator==(const CFileIdentity&) const = default;

private:
    bool m_bExists = false;
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::int64_t m_nSize = 0;
    std::int64_t m_nModifiedSeconds = 0;
    std::int64_t m_nModifiedNanoseconds = 0;
    std::int64_t m_nChangedSeconds = 0;
    std::int64_t m_nChangedNanoseconds = 0;
};
