/*
 * Swaps an environment variable in the constructor and restores it in the destructor, so scopes on
 * one name must nest.
 */
#include "tests/support/CScopedEnv.h"

#include <cstdlib>

CScopedEnv::CScopedEnv(std::string name, const char* value) : m_strName(std::move(name)) {
    // Copied at once, because setenv may invalidate the pointer.
    if (const char* old = std::getenv(m_strName.c_str())) m_old = old;
    if (value) setenv(m_strName.c_str(), value, 1);
    else unsetenv(m_strName.c_str());
}

CScopedEnv::~CScopedEnv() {
    if (m_old) setenv(m_strName.c_str(), m_old->c_str(), 1);
    else unsetenv(m_strName.c_str());
}
