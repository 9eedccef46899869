/*
 * Checks SharedLibrary against the system math library: a typed Find of cos gives a function that
 * works, while a library or function that is not there gives a null result and an Error() text
 * naming it.
 */
#include "platform/SharedLibrary.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(SharedLibraryTest, FindsAFunctionThatWorks) {
    SharedLibrary library("libm.so.6");
    const auto cosine = library.Find<double(double)>("cos");
    ASSERT_NE(cosine, nullptr) << library.Error();
    EXPECT_EQ(cosine(0.0), 1.0);
    // After a good load and a good lookup there is no error text.
    EXPECT_EQ(library.Error(), "");
}

// A missing library or function is an error to show, not a crash.
TEST(SharedLibraryTest, MissingLibraryOrFunctionIsToldNotFatal) {
    SharedLibrary missing("libzorv-no-such-library.so.1");
    EXPECT_EQ(missing.Find<void()>("anything"), nullptr);
    EXPECT_NE(missing.Error().find("libzorv-no-such-library.so.1"), std::string::npos) << missing.Error();

    SharedLibrary math("libm.so.6");
    EXPECT_EQ(math.Find<void()>("zorv_no_such_function"), nullptr);
    EXPECT_NE(math.Error().find("zorv_no_such_function"), std::string::npos) << math.Error();
}

}  // namespace
