// The framework's buffered archive on a CFile: doubles as 8 bytes little-endian, strings in the
// framework's string encoding. Every length read is checked against what the file still holds.
#pragma once

#include <bit>
#include <cstring>
#include <memory>

#include "afx/CFile.h"

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // An archive destroyed without Close (an exception is unwinding) writes nothing more.
    ~CArchive() = default;

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Loading: TRUE once every byte of the file has been read. Each FALSE starts a new record, so a
    // failure can say which record and where it began.
    BOOL AtEndOfFile();
    // Storing: writes out the buffer. Close writes it out too and detaches from the file.
    void Flush();
    void Close();

    CArchive& operator<<(double d) {
        if (m_pEnd - m_pCur < 8) MakeRoom(8);
        StoreLE(m_pCur, std::bit_cast<std::uint64_t>(d));
        m_pCur += 8;
        return *this;
    }
    CArchive& operator>>(double& d) {
        if (m_pEnd - m_pCur < 8) Fill(8);
        d = std::bit_cast<double>(LoadLE<std::uint64_t>(m_pCur));
        m_pCur += 8;
        return *this;
    }
    // Loading: n doubles one after another, taken straight from the buffer when it holds them all;
    // FALSE, and nothing read, when it does not (read them one by one then).
    BOOL ReadBufferedDoubles(double* out, size_t n) {
        if (static_cast<size_t>(m_pEnd - m_pCur) < 8 * n) return FALSE;
        for (size_t i = 0; i < n; ++i) out[i] = std::bit_cast<double>(LoadLE<std::uint64_t>(m_pCur + 8 * i));
        m_pCur += 8 * n;
        return TRUE;
    }
    CArchive& operator<<(BYTE b);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(DWORD dw);
    CArchive& operator>>(BYTE& b);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(DWORD& dw);
    CArchive& operator>>(ULONGLONG& qw);

    CArchive& operator<<(const CString& str);
    CArchive& operator>>(CString& str);

    ULONGLONG GetPosition() const;  // byte offset in the file of the next byte read or written

    // A file read or written whole: opens the file at the path with the flags, hands the exchange a
    // loading (modeRead) or storing archive on it with a 4096-byte buffer, then closes the archive
    // and the file. FALSE, with the cause in *pError, when the file cannot be opened. An exception of
    // the exchange or of the close passes on once the file is given up: an unfinished write is
    // discarded, so the file at the path stays as it was.
    template <typename Exchange>
    static BOOL SerializeFile(CFile& file, const CString& strPath, UINT nOpenFlags, Exchange&& exchange,
                              CFileException* pError = nullptr) {
        if (!file.Open(strPath, nOpenFlags, pError)) return FALSE;
        try {
            CArchive ar(&file, (nOpenFlags & (CFile::modeWrite | CFile::modeReadWrite)) ? store : load, 4096);
            exchange(ar);
            ar.Close();
            file.Close();
        } catch (...) {
            file.Abort();
            throw;
        }
        return TRUE;
    }

    // The units of a string stored in the narrow form: its bytes 80..9F read as Windows-1252.
    static void WidenNarrow(const BYTE* p, size_t n, char16_t* out);

private:
    template <typename T>
    static T LoadLE(const BYTE* p) {
        T v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, sizeof(T));
        } else {
            for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
        }
        return v;
    }
    static void StoreLE(BYTE* p, std::uint64_t v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, 8);
        } else {
            for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
        }
    }
    void MakeRoom(size_t n);
    void Fill(size_t n);  // makes n bytes available in the buffer, or throws endOfFile
    [[noreturn]] void ThrowFormat(int cause, ULONGLONG offset) const;
    ULONGLONG Remaining() const;
    ULONGLONG ReadStringLength(ULONGLONG& start, int& charSize);

    CFile* m_pFile;
    UINT m_nMode;
    size_t m_nBufSize;
    std::unique_ptr<BYTE[]> m_owned;
    BYTE* m_pBuf;
    BYTE* m_pCur;
    BYTE* m_pEnd;               // loading: end of valid data; storing: end of buffer
    ULONGLONG m_nBufStart = 0;  // file offset of m_pBuf[0]
    int m_nRecord = 0;
    bool m_bAtEnd = false;  // loading: a read gave fewer bytes than asked, so the file has no more
};
