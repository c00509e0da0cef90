// Entry point of every test binary.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The OpenGL driver runs threads of its own; a forked death test must re-execute
    // the binary rather than continue in a copy of a threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
