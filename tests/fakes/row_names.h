#pragma once

#include <gtest/gtest.h>
#include <ostream>

// A table row prints as its name: in failure messages, and as the name of its
// test with testing::PrintToStringParamName(). One line beside the row's
// struct, in the struct's own namespace:
//
//     ROW_PRINTS_ITS_NAME(BandCase)
//     INSTANTIATE_TEST_SUITE_P(Edges, TariffBand, testing::Values(...),
//                              testing::PrintToStringParamName());
#define ROW_PRINTS_ITS_NAME(Row)                                                                   \
    inline void PrintTo(const Row& row, std::ostream* out) {                                       \
        *out << row.name;                                                                          \
    }
