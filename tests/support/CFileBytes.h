// Bytes as the tests spell them: in hex ("FF FE FF 00"), and read from or written to whole files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class CFileBytes {
public:
    // Pairs of hex digits; spaces are ignored.
    static Bytes Hex(std::string_view hex);
    static std::string ToHex(const Bytes& bytes);
    static Bytes Read(const std::string& path);
    static void Write(const std::string& path, const Bytes& bytes);
    static Bytes Concat(std::initializer_list<Bytes> parts);
    // The 8 little-endian bytes of a double, as the archive writes it.
    static Bytes Double(double d);
    // Returns once the clock of file times has moved past the file's change time, so that what
    // changes the file next gives it another.
    static void WaitPastChangeTime(const std::string& path);
};
