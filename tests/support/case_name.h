// Names the cases of a value-parameterised test after a text field of the case itself, so
// a test reads "Timers/SchedulerTimerTable.CallsOnExactFrames/DelayThenInterval" and keeps
// that name from build to build. The field must hold letters, digits and underscores
// only, and be unique within the instantiation (GoogleTest refuses the run otherwise).
#pragma once

#include <string>
#include <gtest/gtest.h>

namespace test_support {

// For the last argument of INSTANTIATE_TEST_SUITE_P: caseNamedBy(&Case::name).
template <typename Case, typename Text>
auto caseNamedBy(Text Case::*field) {
    return [field](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.*field); };
}

}  // namespace test_support
