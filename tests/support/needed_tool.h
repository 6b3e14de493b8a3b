// What a test does when a tool that scripts/setup installs is missing: it is
// skipped with the reason, except in CI (VELMAR_CI set, as .ci/run does),
// where it fails, so that CI is never green with a part left untested.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {

inline bool InCi() {
    const char* ci = std::getenv("VELMAR_CI");
    return ci && *ci && std::strcmp(ci, "0") != 0;
}

}  // namespace testsupport

// Ends the test: skipped with `reason`, or failed in CI.
#define SKIP_OR_FAIL_IN_CI(reason)                                                                  \
    do {                                                                                            \
        if (::testsupport::InCi()) GTEST_FAIL() << (reason) << " (and VELMAR_CI asks for every test)"; \
        GTEST_SKIP() << (reason);                                                                   \
    } while (0)
