#pragma once
// What the fuzz targets share: a check that stops the run with a message libFuzzer keeps
// beside the input and the case it ran in (Cases.h), and the tests' scratch folder
// (ScratchDir.h), where a fault in laying it out is a finding too. The targets make theirs
// in memory, so that a run through real files stays fast.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cases.h"

// The cases a finding was met in, one a line, the outermost first.
inline void PrintCaseTrace() {
    for (const std::string& name : CaseTrace::Names()) std::fprintf(stderr, "  in %s\n", name.c_str());
}

// A broken invariant is a finding: the message and the cases it was met in, then an abort,
// which libFuzzer records with the input that caused it.
#define FUZZ_CHECK(condition, ...)                                                                    \
    do {                                                                                              \
        if (!(condition)) {                                                                           \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, "  " __VA_ARGS__);                                                   \
            std::fprintf(stderr, "\n");                                                               \
            PrintCaseTrace();                                                                         \
            std::abort();                                                                             \
        }                                                                                             \
    } while (false)

#define SCRATCH_DIR_FAILURE(message) FUZZ_CHECK(false, "%s", std::string(message).c_str())
#include "ScratchDir.h"
