/*
 * Cuts a list file into blocks of whole records, so that a long list can be worked through without
 * holding all of it in memory. Next reads forward, adds each record's total to a running sum and
 * carries an incomplete last record over to the following call. The extent it leaves in the block,
 * with a digest of the totals, lets ReadAgain fetch the same stretch later and refuse it when it
 * no longer matches. ReadRecord and NameOf then decode the records of a block that one of these
 * two has filled.
 */
#include "sheet/CListFileBlocks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "afx/CArchive.h"
#include "sheet/CCostingSheet.h"

namespace {

constexpr size_t kNumberBytes = 40;  // the five doubles after the name
// The sum is 1 + 2 + 1 + 2 + 4 + 8 bytes.
constexpr size_t kLongestLength = 18;  // FF FFFE FF FFFF FFFFFFFF and 8 bytes: the longest length fields

template <typename T>
T LoadLE(const BYTE* p) {
    T v = 0;
    // The byte is widened to T before the shift, since a shift of 32 or more would not fit an int.
    // The bytes 2C 01 give 0x2C + 0x100 = 300.
    for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | (static_cast<T>(p[i]) << (8 * i)));
    return v;
}

double LoadDouble(const BYTE* p) {
    std::uint64_t bits;
    // Names vary in length, so a double can start at any address; copying its bytes avoids an
    // unaligned read.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, p, 8);
    } else {
        bits = LoadLE<std::uint64_t>(p);
    }
    return std::bit_cast<double>(bits);
}

// The length fields of a record's name, read as the archive reads them: a byte below FF is a
// narrow length; else a word, FFFE tagging the wide form (its length follows in the same escaped
// form), FFFF escaping to 32 bits and a 32-bit FFFFFFFF to 64. FALSE when the avail bytes end
// inside them, with *pCut (if given) the offset in the record of the field that is cut.
bool ReadNameLength(const BYTE* p, size_t avail, size_t& nHeader, ULONGLONG& nUnits, int& nCharSize, size_t* pCut) {
    size_t pos = 0;
    auto have = [&](size_t n) {
        // The subtraction cannot wrap, because pos moves only past bytes already checked.
        if (avail - pos >= n) return true;
        if (pCut) *pCut = pos;
        return false;
    };
    nCharSize = 1;
    if (!have(1)) return false;
    BYTE b = p[pos++];
    if (b < 0xFF) {
        nUnits = b;
        nHeader = pos;
        return true;
    }
    if (!have(2)) return false;
    WORD w = LoadLE<WORD>(p + pos);
    pos += 2;
    // For example, FF, FE FF, 05 is a wide name of 5 units with a header of 4 bytes.
    if (w == 0xFFFE) {
        nCharSize = 2;
        if (!have(1)) return false;
        b = p[pos++];
        if (b < 0xFF) {
            nUnits = b;
            nHeader = pos;
            return true;
        }
        if (!have(2)) return false;
        w = LoadLE<WORD>(p + pos);
        pos += 2;
    }
    // After the wide tag FFFE is an ordinary length here. Without the tag, FF 2C 01 is a narrow
    // name of 300 units.
    if (w < 0xFFFF) {
        nUnits = w;
        nHeader = pos;
        return true;
    }
    if (!have(4)) return false;
    const DWORD dw = LoadLE<DWORD>(p + pos);
    pos += 4;
    if (dw < 0xFFFFFFFF) {
        nUnits = dw;
        nHeader = pos;
        return true;
    }
    if (!have(8)) return false;
    nUnits = LoadLE<ULONGLONG>(p + pos);
    pos += 8;
    nHeader = pos;
    return true;
}

// Each step builds on the one before, so the order of the totals counts as well as their bits.
// Next and ReadAgain both start from 0 and must use the same step.
std::uint64_t Digest(std::uint64_t digest, double total) {
    return (digest ^ std::bit_cast<std::uint64_t>(total)) * 0x100000001B3u;
}

}  // namespace

// The minimum of 36 bytes ensures that a full block holds all the length fields of its first
// record, which Next relies on when it enlarges the block.
CListFileBlocks::CListFileBlocks(CFile& file, size_t nBlockBytes)
    : m_file(file), m_nBlockBytes(std::max(nBlockBytes, 2 * kLongestLength)) {}

// Returns 0 while the length fields are incomplete. A narrow name of 5 units gives 1 + 5 + 40 = 46
// bytes, which may be more than avail; the caller has to compare.
size_t CListFileBlocks::WholeRecordSize(const BYTE* p, size_t avail, ULONGLONG nOffset) const {
    size_t nHeader = 0;
    ULONGLONG nUnits = 0;
    int nCharSize = 1;
    if (!ReadNameLength(p, avail, nHeader, nUnits, nCharSize, nullptr)) return 0;
    // As the archive checks it: against what the file held when it was opened.
    const ULONGLONG length = m_file.GetLength();
    const ULONGLONG start = nOffset + nHeader;
    const ULONGLONG remaining = length > start ? length - start : 0;
    // Dividing avoids the overflow that multiplying a huge length by 2 could cause. The check also
    // keeps a damaged length from making Next allocate far more than the file could fill.
    if (nUnits > remaining / static_cast<ULONGLONG>(nCharSize))
        throw CArchiveException(CArchiveException::badIndex, m_file.GetFilePath(), nOffset, static_cast<int>(m_nRecords + 1));
    return nHeader + static_cast<size_t>(nUnits) * static_cast<size_t>(nCharSize) + kNumberBytes;
}

// The file ends inside the record: the failure names the field that is cut, at the offset where
// the archive's read of it would have found the end.
void CListFileBlocks::ThrowCutRecord(const BYTE* p, size_t avail, ULONGLONG nOffset) const {
    size_t nHeader = 0, cut = 0;
    ULONGLONG nUnits = 0;
    int nCharSize = 1;
    if (ReadNameLength(p, avail, nHeader, nUnits, nCharSize, &cut)) {
        const size_t nameBytes = static_cast<size_t>(nUnits) * static_cast<size_t>(nCharSize);
        const size_t charSize = static_cast<size_t>(nCharSize);
        if (avail - nHeader < nameBytes) {
            // Rounds down to the start of the character that is cut: 5 bytes of a wide name put
            // the cut 4 bytes after the header.
            cut = nHeader + (avail - nHeader) / charSize * charSize;
        } else {
            const size_t numbers = nHeader + nameBytes;
            // With the numbers at offset 6 and 27 bytes present, 21 / 8 * 8 = 16 gives 22, the
            // start of the third number.
            cut = numbers + (avail - numbers) / 8 * 8;
        }
    }
    throw CArchiveException(CArchiveException::endOfFile, m_file.GetFilePath(), nOffset + cut, static_cast<int>(m_nRecords + 1));
}

// Keeps only the first nSize bytes, and pointers into the old buffer become invalid.
void CListFileBlocks::Grow(Block& block, size_t nCapacity) {
    auto bytes = std::make_unique_for_overwrite<BYTE[]>(nCapacity);
    if (block.nSize > 0) std::memcpy(bytes.get(), block.pBytes.get(), block.nSize);
    block.pBytes = std::move(bytes);
    block.nCapacity = nCapacity;
}

// With 46-byte records and a block of 100, a call delivers two records and carries 8 bytes over.
// FALSE means that the file ended on a record boundary and nothing is left.
BOOL CListFileBlocks::Next(Block& block) {
    block.nSize = 0;
    block.nFirstRecord = m_nRecords;
    block.extent = Extent{m_nOffset, 0, 0, 0};
    // The carry can exceed the usual block size after an earlier block was enlarged for a long
    // record.
    if (block.nCapacity < m_nBlockBytes || block.nCapacity < m_carry.size()) Grow(block, std::max(m_nBlockBytes, m_carry.size()));
    BYTE* bytes = block.pBytes.get();
    if (!m_carry.empty()) std::memcpy(bytes, m_carry.data(), m_carry.size());
    block.nSize = m_carry.size();
    m_carry.clear();

    size_t pos = 0;
    for (;;) {
        // A read may return fewer bytes than asked for, so only a read of 0 counts as the end.
        while (!m_bEnd && block.nSize < block.nCapacity) {
            const size_t want = std::min<size_t>(block.nCapacity - block.nSize, size_t{1} << 30);
            const UINT got = m_file.Read(bytes + block.nSize, static_cast<UINT>(want));
            if (got == 0) m_bEnd = true;
            block.nSize += got;
        }
        while (pos < block.nSize) {
            const size_t size = WholeRecordSize(bytes + pos, block.nSize - pos, m_nOffset);
            // Either the length fields or the rest of the record are still incomplete.
            if (size == 0 || size > block.nSize - pos) break;
            const double total = LoadDouble(bytes + pos + size - 8);
            m_dTotal = CCostingSheet::AddItemTotal(m_dTotal, total);
            block.extent.nDigest = Digest(block.extent.nDigest, total);
            pos += size;
            m_nOffset += size;
            ++m_nRecords;
        }
        // A cut record behind whole ones is not reported yet: the whole ones are delivered first,
        // and the next call finds the cut one at its start and throws.
        if (pos > 0 || block.nSize == 0) break;
        if (m_bEnd) ThrowCutRecord(bytes, block.nSize, m_nOffset);
        // A record longer than the block: room for all of it.
        const size_t size = WholeRecordSize(bytes, block.nSize, m_nOffset);
        // The block is full here, so the size is known and exceeds the capacity; one enlargement
        // is enough.
        Grow(block, std::max(size, 2 * block.nCapacity));
        bytes = block.pBytes.get();
    }
    // The tail has to be saved before nSize is reduced, as its length is worked out from it.
    m_carry.assign(reinterpret_cast<const char*>(bytes + pos), block.nSize - pos);
    block.nSize = pos;
    block.extent.nSize = pos;
    block.extent.nRecords = static_cast<size_t>(m_nRecords - block.nFirstRecord);
    return pos > 0;
}

// Works from its arguments alone, so the caller must keep the extent and first record number that
// Next gave.
void CListFileBlocks::ReadAgain(const CFile& file, const Extent& extent, ULONGLONG nFirstRecord, Block& block) {
    if (block.nCapacity < extent.nSize) {
        // The old contents are not wanted, so Grow has nothing to copy.
        block.nSize = 0;
        Grow(block, extent.nSize);
    }
    block.nFirstRecord = nFirstRecord;
    block.extent = extent;
    BYTE* bytes = block.pBytes.get();
    bool same = file.ReadAt(bytes, static_cast<UINT>(extent.nSize), extent.nOffset) == extent.nSize;
    // The framing is checked again before any record is read from the block.
    size_t pos = 0, records = 0;
    std::uint64_t digest = 0;
    while (same && pos < extent.nSize) {
        size_t nHeader = 0;
        ULONGLONG nUnits = 0;
        int nCharSize = 1;
        const size_t avail = extent.nSize - pos;
        // The order matters: the header is valid only after the first test, and the second keeps
        // the subtraction in the third from wrapping.
        same = ReadNameLength(bytes + pos, avail, nHeader, nUnits, nCharSize, nullptr) &&
               nUnits <= (avail - nHeader) / static_cast<size_t>(nCharSize) &&
               avail - nHeader - static_cast<size_t>(nUnits) * static_cast<size_t>(nCharSize) >= kNumberBytes;
        if (!same) break;
        const size_t size = nHeader + static_cast<size_t>(nUnits) * static_cast<size_t>(nCharSize) + kNumberBytes;
        digest = Digest(digest, LoadDouble(bytes + pos + size - 8));
        pos += size;
        ++records;
    }
    if (!same || records != extent.nRecords || digest != extent.nDigest)
        throw CFileException(CFileException::genericException, 0, file.GetFilePath(), u"the file changed while its sheet was printed");
    block.nSize = extent.nSize;
}

// Needs a whole record at p. The name is not copied: pName points into the block and lasts only
// until that is refilled or enlarged.
size_t CListFileBlocks::ReadRecord(const BYTE* p, Record& record) {
    size_t nHeader = 0;
    ULONGLONG nUnits = 0;
    // Even a record with an empty name has 41 bytes, so 18 can be read.
    ReadNameLength(p, kLongestLength, nHeader, nUnits, record.nCharSize, nullptr);
    record.pName = p + nHeader;
    record.nUnits = static_cast<size_t>(nUnits);
    const BYTE* numbers = record.pName + record.nUnits * static_cast<size_t>(record.nCharSize);
    record.dPrice = LoadDouble(numbers);
    record.dQty = LoadDouble(numbers + 8);
    record.dWidth = LoadDouble(numbers + 16);
    record.dHeight = LoadDouble(numbers + 24);
    record.dTotal = LoadDouble(numbers + 32);
    return static_cast<size_t>(numbers + kNumberBytes - p);
}

// The view returned points into units, so it holds only until that string is changed or destroyed.
std::u16string_view CListFileBlocks::NameOf(const Record& record, std::u16string& units) {
    units.resize(record.nUnits);
    if (record.nCharSize == 1) {
        CArchive::WidenNarrow(record.pName, record.nUnits, units.data());
    } else if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(units.data(), record.pName, 2 * record.nUnits);
    } else {
        for (size_t i = 0; i < record.nUnits; ++i) units[i] = LoadLE<char16_t>(record.pName + 2 * i);
    }
    return units;
}
