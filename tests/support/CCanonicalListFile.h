// The list file worked out from its bytes alone, without the archive: where reading must stop and
// why, and the bytes that saving the records read must give (every name wide, every length in
// its shortest escaped form). The list file fuzz target and the tests hold the program's reader
// and writer to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CCanonicalListFile {
public:
    enum Outcome { readInFull, endOfFile, badLength };

    struct Result {
        Outcome outcome = readInFull;
        size_t nRecords = 0;              // whole records before the damage
        std::uint64_t nOffset = 0;        // where the failing field starts
        std::vector<std::uint8_t> saved;  // the whole records, as a save writes them
    };

    static Result Read(const std::uint8_t* data, size_t size);
};
