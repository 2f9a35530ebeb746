#pragma once
// Tables of cases, in one form for the unit tests, the end-to-end tests and the fuzz
// targets: an array of a struct whose rows say what they stand for (a Name, or the field
// that tells them apart), and a loop that opens with a SCOPED_TRACE of it, so that every
// failure in the loop names its row, once (a loop of a single check may name it on that
// check):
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
//
// A fuzz target, which has no gtest, takes each input as a case named by the settings it
// decodes from it, and a CaseTrace stands for the SCOPED_TRACE: its FUZZ_CHECK names every
// case it failed in.

#include <string>
#include <utility>
#include <vector>

struct CaseName {
    // info: gtest's TestParamInfo of the case.
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return info.param.Name;
    }
};

// The name of a case for as long as the check of it runs; nested ones in the order made.
class CaseTrace {
public:
    explicit CaseTrace(std::string name) { Names().push_back(std::move(name)); }
    ~CaseTrace() { Names().pop_back(); }
    CaseTrace(const CaseTrace&) = delete;
    CaseTrace& operator=(const CaseTrace&) = delete;

    static std::vector<std::string>& Names() {
        static std::vector<std::string> names;
        return names;
    }
};
