// The least a program can do to print a list file's costing sheet as CSV: map the file, walk its
// records once, format every cell with std::to_chars into one buffer and write that buffer once.
// The batch sheet command is timed against it. It reads what the benchmarks write: names in the
// wide string form, or in the narrow form (a length byte, then Windows-1252), with lengths below
// FFFF; for any other record it stops with status 1.
//
//   bench_sheet_reader FILE.tx     (the profile from $TALLIVEX_DOCUMENTS/TallivexProfile.dat)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Input {
    const unsigned char* p;
    const unsigned char* end;

    bool Take(size_t n, const unsigned char*& out) {
        if (static_cast<size_t>(end - p) < n) return false;
        out = p;
        p += n;
        return true;
    }
    bool Byte(std::uint32_t& v) {
        const unsigned char* q;
        if (!Take(1, q)) return false;
        v = q[0];
        return true;
    }
    bool Word(std::uint32_t& v) {
        const unsigned char* q;
        if (!Take(2, q)) return false;
        v = static_cast<std::uint32_t>(q[0] | (q[1] << 8));
        return true;
    }
    bool Double(double& d) {
        const unsigned char* q;
        if (!Take(8, q)) return false;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | q[i];
        d = std::bit_cast<double>(bits);
        return true;
    }
};

// The wide form: FF, FFFE, then the length as a byte below FF or FF and a word below FFFF; the
// narrow form: the length as a byte below FF.
bool NameLength(Input& in, size_t& len, bool& wide) {
    std::uint32_t b, w;
    if (!in.Byte(b)) return false;
    wide = b == 0xFF;
    if (!wide) { len = b; return true; }
    if (!in.Word(w) || w != 0xFFFE || !in.Byte(b)) return false;
    if (b < 0xFF) { len = b; return true; }
    if (!in.Word(w) || w == 0xFFFF) return false;
    len = w;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Unit(const unsigned char* units, size_t i, bool wide) {
    if (wide) return static_cast<char32_t>(units[2 * i] | (units[2 * i + 1] << 8));
    const unsigned char c = units[i];
    return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c;
}

// The name as a CSV field: UTF-8, quoted when it holds a comma or a quote. Names of printable
// ASCII without either, the usual kind, are copied a unit to a byte.
void AppendName(std::string& out, const unsigned char* units, size_t len, bool wide) {
    bool plain = true;
    for (size_t i = 0; i < len && plain; ++i) {
        const char32_t u = Unit(units, i, wide);
        plain = u >= 0x20 && u < 0x7F && u != ',' && u != '"';
    }
    if (plain) {
        const size_t old = out.size();
        out.resize(old + len);
        char* p = out.data() + old;
        for (size_t i = 0; i < len; ++i) p[i] = static_cast<char>(units[wide ? 2 * i : i]);
        return;
    }
    const size_t start = out.size();
    bool quote = false;
    for (size_t i = 0; i < len; ++i) {
        char32_t u = Unit(units, i, wide);
        if (wide && u >= 0xD800 && u <= 0xDBFF && i + 1 < len) {
            const char32_t lo = Unit(units, i + 1, wide);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        if (u == ',' || u == '"') quote = true;
        if (u == '"') out += '"';
        AppendUtf8(out, u);
    }
    if (quote) {
        out.insert(start, 1, '"');
        out += '"';
    }
}

void AppendAmount(std::string& out, double d) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 2);
    out.append(buf, r.ptr);
}

double PercentAmount(double pct, double base) {
    if (pct == 0.0) return 0.0;
    const double b = pct * 0.01 * base;
    return (b + base) - base;
}

bool ReadProfile(double& tax, double& margin) {
    const char* folder = std::getenv("TALLIVEX_DOCUMENTS");
    if (!folder) return false;
    const std::string path = std::string(folder) + "/TallivexProfile.dat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char bytes[16];
    const bool ok = read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
    close(fd);
    if (!ok) return false;
    Input in{bytes, bytes + sizeof bytes};
    return in.Double(tax) && in.Double(margin);
}

int Fail(const char* what) {
    std::fprintf(stderr, "bench_sheet_reader: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: bench_sheet_reader FILE.tx");
    double tax = 0.0, margin = 0.0;
    ReadProfile(tax, margin);

    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail("cannot open the list file");
    const auto size = static_cast<size_t>(st.st_size);
    const unsigned char* data = nullptr;
    if (size > 0) {
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) return Fail("cannot map the list file");
        data = static_cast<const unsigned char*>(map);
    }
    close(fd);

    std::string out;
    out.reserve(size + 4096);
    out += "Material,Price,Qty,Total\r\n";
    Input in{data, data + size};
    double total = 0.0;
    while (in.p != in.end) {
        size_t len = 0;
        bool wide = true;
        const unsigned char* units = nullptr;
        double price, qty, width, height, line;
        if (!NameLength(in, len, wide) || !in.Take(wide ? 2 * len : len, units) || !in.Double(price) || !in.Double(qty) ||
            !in.Double(width) || !in.Double(height) || !in.Double(line))
            return Fail("a record this reader does not know, or a file that ends inside one");
        AppendName(out, units, len, wide);
        out += ',';
        AppendAmount(out, price);
        out += ',';
        AppendAmount(out, qty);
        out += ',';
        AppendAmount(out, line);
        out += "\r\n";
        total = total + line;
    }
    const double m = PercentAmount(margin, total);
    const double g = total + m;
    const double s = PercentAmount(tax, g);
    out += "TOTAL,,,";
    AppendAmount(out, total);
    out += "\r\nPROFIT MARGIN: ";
    AppendAmount(out, margin);
    out += " %,";
    AppendAmount(out, m);
    out += ",,";
    AppendAmount(out, g);
    out += "\r\nSALES TAX: ";
    AppendAmount(out, tax);
    out += " %,";
    AppendAmount(out, s);
    out += ",,";
    AppendAmount(out, g + s);
    out += "\r\n";

    for (size_t done = 0; done < out.size();) {
        const ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n <= 0) return Fail("cannot write the sheet");
        done += static_cast<size_t>(n);
    }
    return 0;
}
