// Splitting one fuzz input into the several texts a target feeds to the core. Parts are
// separated by a line "====", so seed files stay readable and a mutation that breaks a
// separator only merges two parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_support {

// Exactly count parts: missing ones are empty, and the last takes the rest of the input.
std::vector<std::string> splitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

}  // namespace fuzz_support
