/*
 * Converts the string to and from bytes, searches and cuts it by int positions, and formats it.
 * Positions count UTF-16 code units, so a cut can fall inside a surrogate pair. Out-of-range
 * arguments are brought into range or give an empty string or -1 instead of throwing. Formatting
 * walks the format once, builds a field for each conversion, pads it and replaces the old text at
 * the very end.
 */
#include "afx/CString.h"

#include <charconv>
#include <cstdio>

CString CString::FromUtf8(std::string_view utf8) { return CString(AfxUtf8ToUtf16(utf8)); }

CString CString::FromPathBytes(std::string_view bytes) { return CString(AfxUtf8ToUtf16(bytes, AfxUtfInvalid::escapeBytes)); }

std::string CString::ToUtf8() const { return AfxUtf16ToUtf8(m_str); }

std::string CString::ToPathBytes() const { return AfxUtf16ToUtf8(m_str, AfxUtfInvalid::escapeBytes); }

int CString::Find(char16_t ch, int nStart) const {
    if (nStart < 0) nStart = 0;
    const size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// An empty sub is found at nStart itself as long as that is not past the end; a start past the end
// gives -1.
int CString::Find(const CString& sub, int nStart) const {
    if (nStart < 0) nStart = 0;
    const size_t pos = m_str.find(sub.m_str, static_cast<size_t>(nStart));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    const size_t pos = m_str.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int n) const {
    if (n <= 0) return CString();
    return CString(std::u16string_view(m_str).substr(0, static_cast<size_t>(n)));
}

CString CString::Mid(int nFirst, int nCount) const {
    if (nFirst < 0) nFirst = 0;
    // Needed before substr, which throws when the start lies past the end; a negative nCount then
    // means the rest of the string.
    if (static_cast<size_t>(nFirst) >= m_str.size()) return CString();
    const size_t count = nCount < 0 ? std::u16string::npos : static_cast<size_t>(nCount);
    return CString(std::u16string_view(m_str).substr(static_cast<size_t>(nFirst), count));
}

CString CString::Right(int n) const {
    if (n <= 0) return CString();
    // Without this the subtraction below would wrap around for an n larger than the length.
    if (static_cast<size_t>(n) >= m_str.size()) return *this;
    return CString(std::u16string_view(m_str).substr(m_str.size() - static_cast<size_t>(n)));
}

void CString::FormatV(std::u16string_view fmt, std::initializer_list<FormatArg> args) {
    std::u16string out;
    auto next = args.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != u'%') { out += fmt[i]; continue; }
        if (++i >= fmt.size()) break;
        if (fmt[i] == u'%') { out += u'%'; continue; }
        bool left = false, zero = false;
        // Zeros here are flags, so the width starts at the first other digit: "%-08d" sets both
        // flags and width 8.
        for (; i < fmt.size() && (fmt[i] == u'-' || fmt[i] == u'0'); ++i)
            (fmt[i] == u'-' ? left : zero) = true;
        int width = 0, prec = -1;
        for (; i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9'; ++i) width = width * 10 + (fmt[i] - u'0');
        if (i < fmt.size() && fmt[i] == u'.') {
            prec = 0;
            for (++i; i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9'; ++i) prec = prec * 10 + (fmt[i] - u'0');
        }
        while (i < fmt.size() && (fmt[i] == u'l' || fmt[i] == u'h')) ++i;
        // A format that ends inside a conversion drops it: "ab%5" gives "ab".
        if (i >= fmt.size()) break;
        const char16_t conv = fmt[i];
        std::u16string field;
        bool numeric = true;
        // The argument is taken before the letter is looked at, so an unknown letter uses one up
        // as well. When the arguments run out, a zero stands in.
        const FormatArg arg = next != args.end() ? *next++ : FormatArg(0LL);
        // Room for the widest fixed form: a sign, the 309 digits of DBL_MAX, the point and 300 decimals.
        char buf[1 + 309 + 1 + 300 + 1];
        std::to_chars_result r{buf, {}};
        switch (conv) {
        case u'f':
        case u'F': {
            double d = 0.0;
            if (auto p = std::get_if<double>(&arg)) d = *p;
            else if (auto q = std::get_if<long long>(&arg)) d = static_cast<double>(*q);
            // Six decimals when no precision is given; the cap of 300 keeps the largest double
            // within buf.
            r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, prec < 0 ? 6 : (prec > 300 ? 300 : prec));
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X': {
            const int base = (conv == u'x' || conv == u'X') ? 16 : 10;
            // The argument's own type decides the sign, not the letter: an unsigned 4294967295
            // prints in full under %d.
            if (auto p = std::get_if<long long>(&arg)) r = std::to_chars(buf, buf + sizeof buf, *p, base);
            else if (auto q = std::get_if<unsigned long long>(&arg)) r = std::to_chars(buf, buf + sizeof buf, *q, base);
            else if (auto d = std::get_if<double>(&arg)) r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(*d), base);
            if (conv == u'X')
                for (char* c = buf; c < r.ptr; ++c)
                    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 32);
            break;
        }
        case u's': {
            numeric = false;
            if (auto p = std::get_if<const char16_t*>(&arg)) field = *p ? *p : u"";
            else if (auto q = std::get_if<const CString*>(&arg)) field = (*q)->m_str;
            if (prec >= 0 && field.size() > static_cast<size_t>(prec)) field.resize(static_cast<size_t>(prec));
            break;
        }
        default:
            out += u'%';
            out += conv;
            continue;
        }
        if (numeric && r.ec != std::errc()) r.ptr = buf;
        // to_chars writes no terminating zero, so r.ptr marks the end of the digits.
        if (numeric)
            for (char* c = buf; c < r.ptr; ++c) field += static_cast<char16_t>(*c);
        if (field.size() < static_cast<size_t>(width)) {
            const size_t pad = static_cast<size_t>(width) - field.size();
            // "inf" and "nan" contain letters, so they are padded with spaces even under the '0'
            // flag.
            const bool finite = field.find_first_not_of(u"-+0123456789.") == std::u16string::npos;
            if (left) field.append(pad, u' ');
            else if (zero && numeric && finite) field.insert(field[0] == u'-' ? 1 : 0, pad, u'0');
            else field.insert(0, pad, u' ');
        }
        out += field;
    }
    // Assigned last because an argument may point at this very string, as in s.Format(u"%s!", s).
    m_str = std::move(out);
}
