#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// The base of a row of a table of test cases: its name names the test and is
// what a failure prints of the row.
struct NamedCase {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& c) {
    return out << c.name;
}

// Names the tests of INSTANTIATE_TEST_SUITE_P after their rows.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
