/*
 * Gives a fuzz target a fresh folder and whole-file reads and writes. The constructor makes the
 * folder under a unique name, and the destructor removes it with its contents. Failed setup, reads
 * and writes end the process through HarnessFailure.
 */
#include "fuzz/CScratchFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {
[[noreturn]] void HarnessFailure(const char* what, const std::string& path) {
    std::fprintf(stderr, "fuzz harness: %s: %s\n", what, path.c_str());
    std::abort();
}
}  // namespace

CScratchFolder::CScratchFolder() {
    struct stat st {};
    const bool shm = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/tallivex-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real name only after this call.
    if (!mkdtemp(pattern.data())) HarnessFailure("cannot make the scratch folder", pattern);
    m_strPath = pattern;
}

CScratchFolder::~CScratchFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(m_strPath, ec);
}

void CScratchFolder::WriteFile(const std::string& path, const std::uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) HarnessFailure("cannot write", path);
    // write may take fewer bytes than asked, so each round continues from done; with size 0 the
    // truncated file stays empty.
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) HarnessFailure("cannot write", path);
        done += static_cast<size_t>(n);
    }
    close(fd);
}

std::vector<std::uint8_t> CScratchFolder::ReadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) HarnessFailure("cannot read", path);
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) HarnessFailure("cannot read", path);
        out.insert(out.end(), buf, buf + n);
    }
    close(fd);
    return out;
}
