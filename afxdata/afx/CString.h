// The framework's wide string: UTF-16 code units, held exactly (lone surrogates included).
#pragma once

#include <compare>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "afx/AfxTypes.h"
#include "afx/AfxUtf.h"

// Holds UTF-16 text in one std::u16string and offers it through int lengths and positions. Text
// enters through the constructors and the From functions and leaves as UTF-8 or path bytes. Format
// turns its arguments into variants through ToArg and hands them to FormatV, which replaces the
// whole content. GetAt, SetAt and operator[] do not check the index, so the caller must keep it
// within the length.
class CString {
public:
    CString() = default;
    // Null counts as the empty string; std::u16string itself must not be given a null pointer.
    CString(const char16_t* psz) : m_str(psz ? psz : u"") {}
    CString(std::u16string_view sv) : m_str(sv) {}
    CString(std::u16string&& s) : m_str(std::move(s)) {}
    // A negative count gives an empty string; cast directly to size_t it would become a huge
    // length.
    CString(char16_t ch, int nRepeat) : m_str(static_cast<size_t>(nRepeat > 0 ? nRepeat : 0), ch) {}

    // UTF-8 in: invalid sequences become U+FFFD.
    static CString FromUtf8(std::string_view utf8);
    // File names: bytes that are not UTF-8 are kept as U+DC80..U+DCFF, so ToPathBytes gives them back.
    static CString FromPathBytes(std::string_view bytes);

    // UTF-8 out, for display and for the batch commands: what cannot be encoded becomes U+FFFD.
    std::string ToUtf8() const;
    std::string ToPathBytes() const;

    // Counts code units: a character outside the basic plane counts as two.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char16_t GetAt(int i) const { return m_str[static_cast<size_t>(i)]; }
    char16_t operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char16_t ch) { m_str[static_cast<size_t>(i)] = ch; }
    // The pointer is valid until the string is next changed or destroyed.
    const char16_t* GetString() const { return m_str.c_str(); }

    const std::u16string& Str() const { return m_str; }
    std::u16string& Str() { return m_str; }
    std::u16string_view View() const { return m_str; }

    CString& operator=(const char16_t* psz) { m_str = psz ? psz : u""; return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    // Unlike assignment, this does not turn null into empty: psz must point to a terminated
    // string.
    CString& operator+=(const char16_t* psz) { m_str += psz; return *this; }
    CString& operator+=(char16_t ch) { m_str += ch; return *this; }
    friend CString operator+(CString a, const CString& b) { a += b; return a; }

    friend bool operator==(const CString& a, const CString& b) = default;
    // Orders by code unit value, without regard to locale or case, so surrogate pairs sort before
    // U+E000 to U+FFFF.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) = default;
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == b; }

    int Find(char16_t ch, int nStart = 0) const;
    int Find(const CString& sub, int nStart = 0) const;
    int ReverseFind(char16_t ch) const;
    CString Left(int n) const;
    CString Mid(int nFirst, int nCount = -1) const;
    CString Right(int n) const;

    // printf-style formatting: %%, %s, %d, %u, %ld, %x and %f with flags '-' and '0', width and precision.
    using FormatArg = std::variant<double, long long, unsigned long long, const char16_t*, const CString*>;
    void FormatV(std::u16string_view fmt, std::initializer_list<FormatArg> args);

    template <typename... Args>
    void Format(std::u16string_view fmt, const Args&... args) {
        FormatV(fmt, {ToArg(args)...});
    }

private:
    static FormatArg ToArg(double d) { return d; }
    static FormatArg ToArg(float f) { return static_cast<double>(f); }
    // The integer types have their own overloads because an int would otherwise convert equally
    // well to double, long long or unsigned long long, and the call would be ambiguous.
    static FormatArg ToArg(int n) { return static_cast<long long>(n); }
    static FormatArg ToArg(long n) { return static_cast<long long>(n); }
    static FormatArg ToArg(long long n) { return n; }
    static FormatArg ToArg(unsigned n) { return static_cast<unsigned long long>(n); }
    static FormatArg ToArg(unsigned long n) { return static_cast<unsigned long long>(n); }
    static FormatArg ToArg(unsigned long long n) { return n; }
    static FormatArg ToArg(const char16_t* psz) { return psz; }
    // Passes the address, not a copy. The string outlives its use, since FormatV finishes before
    // the Format call's arguments go away.
    static FormatArg ToArg(const CString& s) { return &s; }

    std::u16string m_str;
};
