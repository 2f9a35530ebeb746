#pragma once
// Tables of cases, in one form: an array of a struct whose rows say what they stand for
// (a Name, or the field that tells them apart), and a loop that opens with a SCOPED_TRACE
// of it, so that every failure in the loop names its row, once (a loop of a single check
// may name it on that check):
//
//     const struct {
//         const char* Name;
//         ...
//     } cases[] = {...};
//     for (const auto& c : cases) {
//         SCOPED_TRACE(c.Name);
//         EXPECT_EQ(...);
//     }
//
// A parameterised suite takes the same rows. CaseName names each test after its case, and
// the case's PrintTo, a hidden friend, shows it by its name where gtest prints the
// parameter, which it would otherwise give as the struct's bytes ("64-byte object <AC-87
// ...>"):
//
//     struct FullDiskCase {
//         const char* Name;
//         ...
//         friend void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.Name; }
//     };
//     INSTANTIATE_TEST_SUITE_P(Xfsz, FullDisk, ::testing::Values(...), CaseName());

#include <string>

#include <gtest/gtest.h>

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.Name;
    }
};
