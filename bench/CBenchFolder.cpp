/*
 * Makes a uniquely named folder under the first usable base folder and deletes the whole tree on
 * destruction.
 */
#include "bench/CBenchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

std::string BaseFolder() {
    // An empty variable counts as unset. The value is not checked here: a bad one shows when
    // mkdtemp fails.
    if (const char* env = std::getenv("TALLIVEX_BENCH_DIR"); env && *env) return env;
    struct stat st {};
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return "/tmp";
}

}  // namespace

CBenchFolder::CBenchFolder() {
    std::string pattern = BaseFolder() + "/tallivex-bench-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch folder under " + BaseFolder());
    m_strPath = buf.data();
}

CBenchFolder::~CBenchFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

CBenchFolder& CBenchFolder::Shared() {
    static CBenchFolder folder;
    return folder;
}
