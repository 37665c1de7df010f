// The framework's plain types and constants, with the values the program's code expects.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONGLONG = std::uint64_t;
using LRESULT = long;
using WPARAM = unsigned long;
using LPARAM = long;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Message box types and results.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_TYPEMASK = 0x0F;
inline constexpr UINT MB_ICONMASK = 0xF0;
// The second button (No) is the default one, with the focus when the box opens.
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFMASK = 0xF00;
// The framework's own: Esc answers a Yes/No question with IDCANCEL, to back out of what asked it.
inline constexpr UINT MB_ESCAPECANCELS = 0x01000000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
