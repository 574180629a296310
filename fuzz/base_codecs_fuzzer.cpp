// Base64 and both base32 tables decoding any bytes, the value readers on top of them, and
// every input surviving its own encoding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/base64/EncryptUtil.h"
#include "util/base64/MyBase64.h"

namespace {

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int length = static_cast<int>(size);

    base64_decode(input);
    require(base64_decode(base64_encode(data, static_cast<unsigned>(size))) == input);

    for (const int selector : {kBase32Rfc, kBase32Private}) {
        base32_decode(data, length, selector);
        // A padded encoding decodes to the input followed by zero bytes up to its block.
        const std::string encoded = base32_encode(data, length, selector);
        require(encoded.size() == (size + 4) / 5 * 8);
        const std::string decoded = base32_decode(bytesOf(encoded), static_cast<int>(encoded.size()), selector);
        require(decoded.size() == (size + 4) / 5 * 5 && decoded.compare(0, size, input) == 0);
        require(decoded.find_first_not_of('\0', size) == std::string::npos);
    }

    EncryptUtil::getIntByString(input);
    EncryptUtil::getFloatByString(input);
    EncryptUtil::getStrByString(input);
    return 0;
}
