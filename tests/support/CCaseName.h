// Names the cases of a parameterized test after their `name` member.
#pragma once

#include <string>

#include <gtest/gtest.h>

struct CCaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return param.param.name;
    }
};
