// A Windows program that crashes, for the test of how Wine runs our programs (tests/windows/WineTest.cpp): run
// only when asked for by name.

#include <gtest/gtest.h>

TEST (CrashOnWindows, DISABLED_WritesThroughANullPointer)
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}
