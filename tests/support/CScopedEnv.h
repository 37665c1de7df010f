// Sets (or unsets) an environment variable for one test and puts the old value back afterwards.
#pragma once

#include <optional>
#include <string>

class CScopedEnv {
public:
    CScopedEnv(std::string name, const char* value);
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;
    ~CScopedEnv();

private:
    std::string m_strName;
    std::optional<std::string> m_old;
};
