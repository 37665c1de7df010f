// A private folder for a fuzz target's files, on tmpfs (/dev/shm) when there is one, so that
// every input can go through the real file layer quickly. Removed when the target exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CScratchFolder {
public:
    CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    ~CScratchFolder();

    std::string PathOf(const std::string& name) const { return m_strPath + "/" + name; }
    // Replaces the file's content; aborts the target when that fails (the harness, not the program, broke).
    static void WriteFile(const std::string& path, const std::uint8_t* data, size_t size);
    static std::vector<std::uint8_t> ReadFile(const std::string& path);

private:
    std::string m_strPath;
};
