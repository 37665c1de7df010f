// A scratch folder for the benchmarks' list files, removed with everything in it when destroyed.
// It lies under $TALLIVEX_BENCH_DIR, else /dev/shm (memory: the figures show the program's own cost,
// not the disk's), else /tmp.
#pragma once

#include <string>

class CBenchFolder {
public:
    CBenchFolder();
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;
    ~CBenchFolder();

    // The folder that every benchmark of the run shares.
    static CBenchFolder& Shared();

    const std::string& GetPath() const { return m_strPath; }
    std::string FilePath(const std::string& name) const { return m_strPath + "/" + name; }

private:
    std::string m_strPath;
};
