#include "afx/AfxFold.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

std::string AfxFoldText(const CString& strText) {
    const std::string utf8 = strText.ToUtf8();
    utf8proc_uint8_t* folded = nullptr;
    const auto options = static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK | UTF8PROC_DECOMPOSE);
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                            static_cast<utf8proc_ssize_t>(utf8.size()), &folded, options);
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(folded, &std::free);
    if (n < 0 || !folded) return utf8;
    return std::string(reinterpret_cast<const char*>(folded), static_cast<size_t>(n));
}
