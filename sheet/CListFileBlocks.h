// A list file read front to back in blocks of whole records, without a document: the batch sheet
// walks it this way. The walk checks every record's framing as a document's load does, and a
// damaged file stops it with the same failure (cause, record and byte offset).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "afx/CFile.h"

class CListFileBlocks {
public:
    // Where a block lies in the file and what it held, so that a later pass can read it again.
    struct Extent {
        ULONGLONG nOffset = 0;
        size_t nSize = 0;
        size_t nRecords = 0;
        std::uint64_t nDigest = 0;  // of the totals' bits, in order
    };
    struct Block {
        std::unique_ptr<BYTE[]> pBytes;
        size_t nCapacity = 0;
        size_t nSize = 0;            // bytes, all of them whole records
        ULONGLONG nFirstRecord = 0;  // the index of the first of them in the list
        Extent extent;
    };
    // One record's fields, as they lie in a block.
    struct Record {
        const BYTE* pName = nullptr;
        size_t nUnits = 0;
        int nCharSize = 2;  // 1: the narrow form
        double dPrice = 0.0;
        double dQty = 0.0;
        double dWidth = 0.0;
        double dHeight = 0.0;
        double dTotal = 0.0;
    };

    // The file stays the caller's and must stay open. A block is at least nBlockBytes bytes, and
    // grows for a record longer than that.
    CListFileBlocks(CFile& file, size_t nBlockBytes);

    // Fills the block with the next whole records; FALSE, and an empty block, at the end of the
    // list. A damaged record throws CArchiveException once every record before it has been given.
    BOOL Next(Block& block);
    ULONGLONG GetRecordCount() const { return m_nRecords; }
    // The sum of the item totals of the records given so far, added in index order.
    double GetTotal() const { return m_dTotal; }

    // Reads the block of an extent again, on any thread (the file's position is left alone).
    // Throws CFileException when the file no longer holds the same records there: it has been
    // changed in place since.
    static void ReadAgain(const CFile& file, const Extent& extent, ULONGLONG nFirstRecord, Block& block);

    // The record at p, which must be a whole one (as in a block); returns its size in bytes.
    static size_t ReadRecord(const BYTE* p, Record& record);
    // The record's name as UTF-16 units, decoded into units.
    static std::u16string_view NameOf(const Record& record, std::u16string& units);

private:
    // The size of the whole record at p, or 0 when the avail bytes do not hold all of it; throws
    // when its string length cannot be right (the record starts at file offset nOffset).
    size_t WholeRecordSize(const BYTE* p, size_t avail, ULONGLONG nOffset) const;
    [[noreturn]] void ThrowCutRecord(const BYTE* p, size_t avail, ULONGLONG nOffset) const;
    static void Grow(Block& block, size_t nCapacity);

    CFile& m_file;
    size_t m_nBlockBytes;
    std::string m_carry;       // the start of a record that the last block could not hold
    ULONGLONG m_nOffset = 0;   // the file offset of the next record
    ULONGLONG m_nRecords = 0;
    double m_dTotal = 0.0;
    bool m_bEnd = false;       // the file has no more bytes
};
