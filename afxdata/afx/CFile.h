// The framework's file. Writing never touches the target until the new content is complete:
// modeCreate|modeWrite writes a hidden file beside the target, and Close fsyncs it, renames it
// over the target and fsyncs the folder. Destroying (or aborting) an unclosed file removes it.
// A symbolic link stays a link: the file it finally points to is replaced. A hard-linked target is
// split from its other names: the saved name gets the new file, the other names keep the old content.
// A name of one of the process's open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, or a link that leads to one) is written as a stream: straight to that
// descriptor, from where it stands (at the end when it was opened to append), with no hidden file
// and no rename, modeCreateNew or not; a pipe and a terminal take it so. Another process's
// descriptor is refused.
#pragma once

#include "afx/CException.h"
#include "afx/CFileIdentity.h"
#include "afx/CString.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeCreateNew = 0x4000,  // with modeCreate|modeWrite: fail rather than replace an existing file
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile();

    // FALSE, with the cause in *pError, when the file cannot be opened (reading: also when it is not a
    // regular file; writing: when the target or its folder cannot be written). Nothing is touched then.
    BOOL Open(const CString& strFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Fewer bytes than asked only at the end of the file. Failures throw CFileException.
    UINT Read(void* lpBuf, UINT nCount);
    void Write(const void* lpBuf, UINT nCount);
    // Reading: nCount bytes from the offset, without moving the position, so that several threads
    // may read the one file at once. Fewer only at the end of the file; failures throw CFileException.
    UINT ReadAt(void* lpBuf, UINT nCount, ULONGLONG nOffset) const;
    // Reading: closes. Writing: makes the new content the target's, or throws and leaves the target as it was.
    void Close();
    // Closes without throwing; an unfinished write is discarded.
    void Abort();

    ULONGLONG GetLength() const { return m_nLength; }
    ULONGLONG GetPosition() const { return m_nPosition; }
    const CString& GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile >= 0; }
    // The file read (as it was opened), or the file written (once Close has made it the target's).
    const CFileIdentity& GetIdentity() const { return m_identity; }

    // Hidden files of saves that never finished (the process died), left in a folder: removed unless a
    // save still holds them. Returns how many were removed.
    static int RemoveStaleTemporaries(const CString& strFolder);
    // The descriptor that writing to the name goes to as a stream, or -1 for a name of a file.
    static int StreamDescriptor(const CString& strFileName);
    // TRUE for the name of such a hidden file.
    static BOOL IsTemporaryName(std::string_view name);
    // Removes a file (a link itself, not what it points to) and makes the removal durable. FALSE,
    // with the cause in *pError, when it cannot.
    static BOOL Remove(const CString& strFileName, CFileException* pError = nullptr);
    // Gives a file a new name, never over an existing file, and makes the change durable. FALSE, with
    // the cause in *pError (EEXIST when the new name is taken), when it cannot; nothing changes then.
    static BOOL Rename(const CString& strOldName, const CString& strNewName, CFileException* pError = nullptr);

private:
    [[noreturn]] void Throw(int err, const char16_t* operation) const;
    BOOL OpenForReading(const std::string& path, CFileException* pError);
    BOOL OpenForWriting(const std::string& path, bool bNoReplace, CFileException* pError);
    BOOL OpenStream(int hDescriptor, CFileException* pError);

    int m_hFile = -1;
    int m_hFolder = -1;  // writing: the folder of the hidden file, held until the save ends
    bool m_bFolderReadable = false;  // m_hFolder can be synced itself (else it is an O_PATH descriptor)
    bool m_bWriting = false;
    bool m_bNoReplace = false;
    bool m_bStream = false;  // writing: straight to a descriptor the process had open
    CString m_strFileName;
    std::string m_target;         // the file that Close replaces (a link's final target)
    std::string m_temporary;      // the hidden file being written
    std::string m_temporaryName;  // its name in m_hFolder
    ULONGLONG m_nLength = 0;
    ULONGLONG m_nPosition = 0;
    CFileIdentity m_identity;
};
