#include "afx/CArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// An archive with a buffer of its own reads and writes in blocks of at least this much, whatever
// smaller size it is given: the bytes in the file are the same, with far fewer calls to the system.
constexpr size_t kOwnBlock = 64 * 1024;
// A file to be read of up to this much is read in one block of its size.
constexpr size_t kWholeFileBlock = 128 * 1024;
}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode), m_nBufSize(static_cast<size_t>(std::max(nBufSize, 16))) {
    if (lpBuf) {
        m_pBuf = static_cast<BYTE*>(lpBuf);
    } else {
        size_t block = std::max(m_nBufSize, kOwnBlock);
        // Loading a small file needs no more room than the file holds, and takes it in one read.
        if (IsLoading() && m_pFile && m_pFile->GetLength() >= m_pFile->GetPosition()) {
            const ULONGLONG left = m_pFile->GetLength() - m_pFile->GetPosition() + 1;
            if (left <= kWholeFileBlock) block = std::max(static_cast<size_t>(left), m_nBufSize);
        }
        m_nBufSize = block;
        m_owned = std::make_unique_for_overwrite<BYTE[]>(m_nBufSize);
        m_pBuf = m_owned.get();
    }
    m_pCur = m_pBuf;
    m_pEnd = IsLoading() ? m_pBuf : m_pBuf + m_nBufSize;
    if (m_pFile) m_nBufStart = m_pFile->GetPosition();
}

ULONGLONG CArchive::GetPosition() const { return m_nBufStart + static_cast<ULONGLONG>(m_pCur - m_pBuf); }

ULONGLONG CArchive::Remaining() const {
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG pos = GetPosition();
    return length > pos ? length - pos : 0;
}

void CArchive::ThrowFormat(int cause, ULONGLONG offset) const {
    throw CArchiveException(static_cast<CArchiveException::Cause>(cause), m_pFile->GetFilePath(), offset, m_nRecord);
}

void CArchive::Fill(size_t n) {
    const auto avail = static_cast<size_t>(m_pEnd - m_pCur);
    m_nBufStart += static_cast<ULONGLONG>(m_pCur - m_pBuf);
    std::memmove(m_pBuf, m_pCur, avail);
    m_pCur = m_pBuf;
    m_pEnd = m_pBuf + avail;
    while (static_cast<size_t>(m_pEnd - m_pCur) < n) {
        const auto asked = static_cast<UINT>(m_nBufSize - static_cast<size_t>(m_pEnd - m_pBuf));
        const UINT got = m_bAtEnd ? 0 : m_pFile->Read(m_pEnd, asked);
        m_bAtEnd = got < asked;
        if (got == 0) ThrowFormat(CArchiveException::endOfFile, GetPosition());
        m_pEnd += got;
    }
}

void CArchive::MakeRoom(size_t n) {
    if (static_cast<size_t>(m_pEnd - m_pCur) < n) Flush();
}

void CArchive::Flush() {
    if (IsLoading() || m_pCur == m_pBuf) return;
    const auto used = static_cast<UINT>(m_pCur - m_pBuf);
    m_pFile->Write(m_pBuf, used);
    m_nBufStart += used;
    m_pCur = m_pBuf;
}

void CArchive::Close() {
    if (!m_pFile) return;
    Flush();
    m_pFile = nullptr;
}

BOOL CArchive::AtEndOfFile() {
    if (m_pCur == m_pEnd) {
        // CFile reads fewer bytes than asked only at the end of the file: then there is no more to ask for.
        if (m_bAtEnd) return TRUE;
        m_nBufStart += static_cast<ULONGLONG>(m_pCur - m_pBuf);
        m_pCur = m_pEnd = m_pBuf;
        const UINT got = m_pFile->Read(m_pBuf, static_cast<UINT>(m_nBufSize));
        m_bAtEnd = got < m_nBufSize;
        if (got == 0) return TRUE;
        m_pEnd += got;
    }
    ++m_nRecord;
    return FALSE;
}

CArchive& CArchive::operator<<(BYTE b) {
    MakeRoom(1);
    *m_pCur++ = b;
    return *this;
}

CArchive& CArchive::operator<<(WORD w) {
    MakeRoom(2);
    *m_pCur++ = static_cast<BYTE>(w);
    *m_pCur++ = static_cast<BYTE>(w >> 8);
    return *this;
}

CArchive& CArchive::operator<<(DWORD dw) {
    MakeRoom(4);
    for (int i = 0; i < 4; ++i) *m_pCur++ = static_cast<BYTE>(dw >> (8 * i));
    return *this;
}

CArchive& CArchive::operator>>(BYTE& b) {
    if (m_pEnd - m_pCur < 1) Fill(1);
    b = *m_pCur++;
    return *this;
}

CArchive& CArchive::operator>>(WORD& w) {
    if (m_pEnd - m_pCur < 2) Fill(2);
    w = LoadLE<WORD>(m_pCur);
    m_pCur += 2;
    return *this;
}

CArchive& CArchive::operator>>(DWORD& dw) {
    if (m_pEnd - m_pCur < 4) Fill(4);
    dw = LoadLE<DWORD>(m_pCur);
    m_pCur += 4;
    return *this;
}

CArchive& CArchive::operator>>(ULONGLONG& qw) {
    if (m_pEnd - m_pCur < 8) Fill(8);
    qw = LoadLE<ULONGLONG>(m_pCur);
    m_pCur += 8;
    return *this;
}

// Stored always in the wide form: FF, the tag FFFE, then the length escaped as the reader expects.
CArchive& CArchive::operator<<(const CString& str) {
    const auto len = static_cast<ULONGLONG>(str.GetLength());
    *this << BYTE{0xFF} << WORD{0xFFFE};
    if (len < 0xFF) {
        *this << static_cast<BYTE>(len);
    } else if (len < 0xFFFE) {
        *this << BYTE{0xFF} << static_cast<WORD>(len);
    } else {
        *this << BYTE{0xFF} << WORD{0xFFFF} << static_cast<DWORD>(len);
    }
    const char16_t* p = str.GetString();
    size_t left = static_cast<size_t>(len);
    while (left > 0) {
        if (m_pEnd - m_pCur < 2) Flush();
        const size_t n = std::min(left, static_cast<size_t>(m_pEnd - m_pCur) / 2);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(m_pCur, p, n * 2);
            m_pCur += n * 2;
        } else {
            for (size_t i = 0; i < n; ++i) {
                *m_pCur++ = static_cast<BYTE>(p[i]);
                *m_pCur++ = static_cast<BYTE>(p[i] >> 8);
            }
        }
        p += n;
        left -= n;
    }
    return *this;
}

// A byte below FF is a narrow length; else a word: FFFE tags a wide string (its length follows in
// the same escaped form), FFFF escapes to 32 bits, and a 32-bit FFFFFFFF to 64 bits.
ULONGLONG CArchive::ReadStringLength(ULONGLONG& start, int& charSize) {
    start = GetPosition();
    // Most strings are wide and shorter than FF units: FF, FFFE, the length, all in the buffer.
    if (m_pEnd - m_pCur >= 4 && m_pCur[0] == 0xFF && m_pCur[1] == 0xFE && m_pCur[2] == 0xFF && m_pCur[3] < 0xFF) {
        charSize = 2;
        const BYTE len = m_pCur[3];
        m_pCur += 4;
        return len;
    }
    charSize = 1;
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
        charSize = 2;
        *this >> b;
        if (b < 0xFF) return b;
        *this >> w;
    }
    if (w < 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    if (dw < 0xFFFFFFFF) return dw;
    ULONGLONG qw;
    *this >> qw;
    return qw;
}

namespace {
// Windows-1252 bytes 0x80..0x9F; the five that the code page leaves unassigned keep their C1 value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

void CArchive::WidenNarrow(const BYTE* p, size_t n, char16_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time while none of them is from 80 to 9F: each is then its own unit.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i high = _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE0))), _mm_set1_epi8(static_cast<char>(0x80)));
        if (_mm_movemask_epi8(high) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    // Eight bytes at a time while none of them is from 80 to 9F: each is then its own unit.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, sizeof x);
        const std::uint64_t notHigh = (x & 0xE0E0E0E0E0E0E0E0u) ^ 0x8080808080808080u;  // a zero byte: one from 80 to 9F
        if (((notHigh - 0x0101010101010101u) & ~notHigh & 0x8080808080808080u) != 0) break;
        for (size_t k = 0; k < 8; ++k) out[i + k] = static_cast<char16_t>(p[i + k]);
    }
    for (; i < n; ++i) {
        const BYTE c = p[i];
        out[i] = (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
    }
}

CArchive& CArchive::operator>>(CString& str) {
    if constexpr (std::endian::native == std::endian::little) {
        // The usual string, read without a call: wide, shorter than FF units, whole in the buffer
        // after its head, its units aligned, and no longer than the file can still hold.
        const BYTE* p = m_pCur;
        if (m_pEnd - p >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0xFF && p[3] < 0xFF) {
            const size_t len = p[3];
            if (static_cast<size_t>(m_pEnd - p - 4) >= 2 * len && reinterpret_cast<std::uintptr_t>(p + 4) % alignof(char16_t) == 0 &&
                len <= Remaining() >> 1) {
                // Assigned: a string read again and again keeps its room.
                str.Str().assign(reinterpret_cast<const char16_t*>(p + 4), len);
                m_pCur += 4 + 2 * len;
                return *this;
            }
        }
    }
    ULONGLONG start;
    int charSize;
    const ULONGLONG len = ReadStringLength(start, charSize);
    // A unit is one byte or two: a shift, not a division.
    if (len > Remaining() >> (charSize - 1)) ThrowFormat(CArchiveException::badIndex, start);
    if constexpr (std::endian::native == std::endian::little) {
        // A wide string whole in the buffer goes straight into the string read: nothing can fail now.
        if (charSize == 2 && static_cast<ULONGLONG>(m_pEnd - m_pCur) >= 2 * len) {
            std::u16string& units = str.Str();
            if (reinterpret_cast<std::uintptr_t>(m_pCur) % alignof(char16_t) == 0) {
                // Copied as it is assigned (the string's traits copy with memcpy), never zeroed first.
                units.assign(reinterpret_cast<const char16_t*>(m_pCur), static_cast<size_t>(len));
            } else {
                units.resize(static_cast<size_t>(len));
                if (len) std::memcpy(units.data(), m_pCur, static_cast<size_t>(2 * len));
            }
            m_pCur += 2 * len;
            return *this;
        }
    }
    std::u16string units(static_cast<size_t>(len), u'\0');
    char16_t* out = units.data();
    size_t left = static_cast<size_t>(len);
    while (left > 0) {
        if (m_pEnd - m_pCur < charSize) Fill(static_cast<size_t>(charSize));
        const size_t n = std::min(left, static_cast<size_t>(m_pEnd - m_pCur) / static_cast<size_t>(charSize));
        if (charSize == 2) {
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out, m_pCur, n * 2);
            } else {
                for (size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(m_pCur[2 * i] | (m_pCur[2 * i + 1] << 8));
            }
        } else {
            WidenNarrow(m_pCur, n, out);
        }
        m_pCur += n * static_cast<size_t>(charSize);
        out += n;
        left -= n;
    }
    str = CString(std::move(units));
    return *this;
}
