// Zip+base32 text as replies and packed data files carry it: unpacking any text, inflating
// any bytes, parsing what comes out, and every text surviving its own packing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/json/JsonUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    JsonUtil::unencryptWithZipAndBase32(input);
    JsonUtil::getUndecodeStr(input);
    const std::string inflated = JsonUtil::uncompress2(data, static_cast<int>(size));
    if (inflated.size() > JsonUtil::kMaxInflatedSize) std::abort();
    JsonUtil::JsonFromJsonStr(input.c_str());

    // Packing stops at the first zero byte, with or without the pad characters.
    const std::string text = input.c_str();
    const std::string packed = JsonUtil::encryptWithZipAndBase32(input);
    if (JsonUtil::unencryptWithZipAndBase32(packed) != text) std::abort();
    if (JsonUtil::unencryptWithZipAndBase32(packed.c_str()) != text) std::abort();
    return 0;
}
