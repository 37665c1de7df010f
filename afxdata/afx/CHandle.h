// An owned descriptor or directory stream: closed once, when its owner goes or resets it.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

template <typename T, T kNone, int (*Close)(T)>
class CHandle {
public:
    CHandle() = default;
    explicit CHandle(T h) : m_h(h) {}
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    CHandle(CHandle&& other) noexcept : m_h(other.Release()) {}
    CHandle& operator=(CHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~CHandle() { Reset(); }

    T Get() const { return m_h; }
    explicit operator bool() const { return m_h != kNone; }
    // Hands the handle to a new owner, which closes it.
    [[nodiscard]] T Release() { return std::exchange(m_h, kNone); }
    // Closes what is held (its result is not asked for) and holds h instead.
    void Reset(T h = kNone) {
        if (m_h != kNone) Close(m_h);
        m_h = h;
    }

private:
    T m_h = kNone;
};

using CFileHandle = CHandle<int, -1, ::close>;
using CDirHandle = CHandle<DIR*, nullptr, ::closedir>;
