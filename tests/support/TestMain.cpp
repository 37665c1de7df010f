#include <gtest/gtest.h>

#include "res/Resources.h"

int main(int argc, char** argv) {
    // As the program starts: the framework knows it by its module before any test runs.
    AfxSetModule(TallivexModule());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
