/*
 * Creates a uniquely named folder under TMPDIR, or under /tmp when that is unset or empty, deletes
 * it with the object, and lists a folder's names as one line of text.
 */
#include "tests/support/CTempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

CTempFolder::CTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallivex-test-XXXXXX";
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real folder name only
    // after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    m_strPath = pattern;
}

CTempFolder::~CTempFolder() {
    std::error_code ec;
    // Folders a test made read-only must be opened again before they can be emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(m_strPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    // Errors go into ec because a destructor must not throw; a folder that cannot be removed stays
    // behind silently.
    std::filesystem::remove_all(m_strPath, ec);
}

std::string CTempFolder::Listing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting is what lets a test compare the result with fixed
    // text.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
}
