/*
 * Loads shared libraries by name at run time and checks both outcomes: a function bound from the C
 * maths library can be called, while a missing library or function gives false and a log line. The
 * maths cases need a system that provides libm.so.6.
 */
#include "engine/core/shared_library.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"

using qv::Log;
using qv::SharedLibrary;

TEST(SharedLibraryTest, BindsAFunctionThatGivesTheLibrarysAnswer) {
    SharedLibrary lib("libm.so.6", "Maths");
    double (*hypotFn)(double, double) = nullptr;
    ASSERT_TRUE(lib.Bind(hypotFn, "hypot"));
    EXPECT_DOUBLE_EQ(hypotFn(3.0, 4.0), 5.0);
    EXPECT_TRUE(lib.opened());
    EXPECT_TRUE(SharedLibrary::IsMapped("libm.so.6"));
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsReportedNotFatal) {
    Log::Clear();
    SharedLibrary missing("libquiver-no-such-library.so.0", "Gadgets");
    EXPECT_FALSE(missing.Open());
    EXPECT_FALSE(missing.Open());  // tried once, logged once
    // Starts as a non-null dummy that is never called, so the null check below proves that a
    // failed Bind clears the pointer.
    int (*fn)() = reinterpret_cast<int (*)()>(1);
    EXPECT_FALSE(missing.Bind(fn, "anything"));
    EXPECT_EQ(fn, nullptr);
    int lines = 0;
    for (const auto& l : Log::Lines()) lines += l.find("Gadgets unavailable") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(SharedLibrary::IsMapped("libquiver-no-such-library.so.0"));

    SharedLibrary lib("libm.so.6", "Maths");
    void (*none)() = nullptr;
    EXPECT_FALSE(lib.Bind(none, "quiver_no_such_function"));
    EXPECT_TRUE(Log::Contains("has no quiver_no_such_function"));
}
