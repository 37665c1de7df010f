#include "tests/support/CFileBytes.h"

#include <sys/stat.h>

#include <bit>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

Bytes CFileBytes::Hex(std::string_view hex) {
    Bytes out;
    // The first digit of a pair waits here, and -1 means none is waiting. "4A" parks 4, then
    // pushes 4 * 16 + 10 = 74. A space leaves it alone, so "4 A" gives the same byte.
    int high = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c == ' ') continue;
        else throw std::invalid_argument("not a hex digit in test bytes");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits in test bytes");
    return out;
}

std::string CFileBytes::ToHex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

Bytes CFileBytes::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CFileBytes::Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes CFileBytes::Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes CFileBytes::Double(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    Bytes out(8);
    // Shifting takes the low byte first on any host: 1.0 is 3FF0000000000000, so out holds six
    // zero bytes, then F0 and 3F.
    for (size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return out;
}

void CFileBytes::WaitPastChangeTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot look at " + path);
    for (timespec now {};;) {
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) return;
        const timespec tick = {0, 1000000};
        nanosleep(&tick, nullptr);
    }
}
