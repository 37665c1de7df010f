/*
 * Parses the list file from raw bytes and rebuilds each record in one normalised form as it goes.
 * Each pass of Read's loop takes one record, a length-prefixed name and five 8-byte fields,
 * through the Reader cursor and writes it out again with Put. Reading stops at the first damaged
 * record, and the result keeps the records before it.
 */
#include "tests/support/CCanonicalListFile.h"

namespace {

// Windows-1252 for the bytes 0x80..0x9F; the five unassigned ones keep their C1 value.
constexpr std::uint16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Borrows the data and checks bounds only in Take; callers must check Left before using Here or
// Skip.
class Reader {
public:
    Reader(const std::uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t Position() const { return m_pos; }
    size_t Left() const { return m_size - m_pos; }
    // Little-endian, n bytes; false when fewer are left (nothing is consumed then).
    bool Take(size_t n, std::uint64_t& value) {
        if (Left() < n) return false;
        value = 0;
        for (size_t i = 0; i < n; ++i) value |= std::uint64_t{m_data[m_pos + i]} << (8 * i);
        m_pos += n;
        return true;
    }
    const std::uint8_t* Here() const { return m_data + m_pos; }
    void Skip(size_t n) { m_pos += n; }

private:
    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Low byte first, the inverse of Take: 0x012C in two bytes gives 2C 01.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

CCanonicalListFile::Result CCanonicalListFile::Read(const std::uint8_t* data, size_t size) {
    Result result;
    Reader in(data, size);
    auto fail = [&](Outcome outcome, size_t offset) {
        result.outcome = outcome;
        result.nOffset = offset;
        return result;
    };
    while (in.Left() > 0) {
        const size_t start = in.Position();
        std::uint64_t v;
        bool wide = false;
        // Can't fail, as the loop runs only while bytes are left.
        in.Take(1, v);
        // Each length form has an escape value that leads to a wider one: FF to two bytes, FFFF to
        // four, FFFFFFFF to eight. FFFE instead marks two-byte units, and the length then starts
        // afresh.
        if (v == 0xFF) {
            if (!in.Take(2, v)) return fail(endOfFile, in.Position());
            if (v == 0xFFFE) {
                wide = true;
                if (!in.Take(1, v)) return fail(endOfFile, in.Position());
                if (v == 0xFF && !in.Take(2, v)) return fail(endOfFile, in.Position());
            }
            if (v == 0xFFFF) {
                if (!in.Take(4, v)) return fail(endOfFile, in.Position());
                if (v == 0xFFFFFFFF && !in.Take(8, v)) return fail(endOfFile, in.Position());
            }
        }
        const std::uint64_t units = v;
        const size_t unitSize = wide ? 2 : 1;
        // Dividing avoids the overflow that multiplying units could cause: with 5 bytes left, 3
        // wide units exceed 5 / 2 = 2. The offset reported is where the length prefix starts.
        if (units > in.Left() / unitSize) return fail(badLength, start);

        std::vector<std::uint8_t> record;
        record.push_back(0xFF);
        Put(record, 0xFFFE, 2);
        if (units < 0xFF) {
            Put(record, units, 1);
        } else if (units < 0xFFFE) {
            Put(record, 0xFF, 1);
            Put(record, units, 2);
        } else {
            // FFFE is the wide mark, so a length of exactly that value already needs the four-byte
            // form.
            Put(record, 0xFF, 1);
            Put(record, 0xFFFF, 2);
            Put(record, units, 4);
        }
        const std::uint8_t* p = in.Here();
        for (size_t i = 0; i < units; ++i) {
            std::uint16_t unit;
            if (wide) {
                unit = static_cast<std::uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            } else {
                unit = p[i];
                if (unit >= 0x80 && unit < 0xA0) unit = kWindows1252[unit - 0x80];
            }
            Put(record, unit, 2);
        }
        in.Skip(static_cast<size_t>(units) * unitSize);
        for (int field = 0; field < 5; ++field) {
            if (!in.Take(8, v)) return fail(endOfFile, in.Position());
            Put(record, v, 8);
        }
        // Added only once all five fields are read, so a cut record leaves nothing in saved.
        result.saved.insert(result.saved.end(), record.begin(), record.end());
        ++result.nRecords;
    }
    return result;
}
