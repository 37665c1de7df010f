#include "afx/CFileIdentity.h"

#include <filesystem>


CFileIdentity CFileIdentity::FromStat(const struct stat& st) {
    CFileIdentity identity;
    identity.m_bExists = true;
    identity.m_nDevice = static_cast<std::uint64_t>(st.st_dev);
    identity.m_nInode = static_cast<std::uint64_t>(st.st_ino);
    identity.m_nSize = static_cast<std::int64_t>(st.st_size);
    identity.m_nModifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.m_nModifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    identity.m_nChangedSeconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    identity.m_nChangedNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return identity;
}

CFileIdentity CFileIdentity::Of(const CString& strPath) {
    struct stat st {};
    // A failed stat gives the default identity, equal to that of any other path without a file.
    if (strPath.IsEmpty() || stat(strPath.ToPathBytes().c_str(), &st) != 0) return CFileIdentity();
    return FromStat(st);
}

std::string CFileIdentity::KeyOf(const CString& strPath) {
    const std::string path = strPath.ToPathBytes();
    std::error_code ec;
    const std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    // When resolving fails, the key is the path as given, which may be relative.
    return ec ? path : key.string();
}
