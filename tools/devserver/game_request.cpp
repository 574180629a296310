/*
 * Turns the form text of a request into checked query fields. readGameRequest works in a fixed
 * order: find "param", unscramble it, check its alphabet, unpack it, compare the digest, split the
 * fields. The first step that fails sets the error and returns, so fields stay empty unless the
 * digest matched. The outer form and the inner query go through the same splitter, which does no
 * percent-decoding.
 */
#include "tools/devserver/game_request.h"

#include <algorithm>

#include "build_settings.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

namespace devserver {

namespace {

constexpr std::string::size_type kDrawnCharacters = 4;  // random characters at each end
constexpr char kSignatureField[] = "&md5=";
constexpr std::string::size_type kDigestLength = 32;

bool isPackedText(const std::string& text) {
    // An empty text passes, so the caller tests for that separately.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); });
}

bool isLowerHex(const std::string& text) {
    return text.size() == kDigestLength && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Calls visit(name, value) for each "name=value" field of a "&"-separated text; empty
// fields are skipped and a field without "=" has an empty value.
template <typename Visit>
void forEachField(const std::string& text, Visit visit) {
    std::string::size_type start = 0;
    // When no "&" is left, end becomes the size and start goes one past it, which ends the loop.
    // For "a=1&b" start runs 0, 4, 6, giving "a" with "1" and then "b" with an empty value.
    while (start <= text.size()) {
        std::string::size_type end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string field = text.substr(start, end - start);
        if (!field.empty()) {
            const std::string::size_type equals = field.find('=');
            if (equals == std::string::npos) {
                visit(field, std::string());
            } else {
                // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c".
                visit(field.substr(0, equals), field.substr(equals + 1));
            }
        }
        start = end + 1;
    }
}

}  // namespace

bool findParam(const std::string& form, std::string& r_param) {
    bool found = false;
    forEachField(form, [&](const std::string& name, const std::string& value) {
        // The splitter cannot be stopped early, so later "param" fields are skipped here and the
        // first one wins.
        if (found || name != "param") return;
        r_param = value;
        found = true;
    });
    return found;
}

std::string unscramble(const std::string& payload) {
    // The sizes are unsigned, so without this check a payload under eight characters would wrap
    // the subtraction below. "aaaaxyzbbbb" has 11 characters: the middle 3, "xyz", are kept and
    // come back as "zyx".
    if (payload.size() <= 2 * kDrawnCharacters) return "";
    std::string packed = payload.substr(kDrawnCharacters, payload.size() - 2 * kDrawnCharacters);
    std::reverse(packed.begin(), packed.end());
    return packed;
}

GameRequest readGameRequest(const std::string& form) {
    GameRequest request;
    std::string payload;
    if (!findParam(form, payload)) {
        request.error = GameRequestError::MissingParam;
        return request;
    }
    const std::string packed = unscramble(payload);
    if (packed.empty() || !isPackedText(packed)) {
        request.error = GameRequestError::Malformed;
        return request;
    }
    request.signedQuery = JsonUtil::unencryptWithZipAndBase32(packed);
    if (request.signedQuery.empty()) {
        request.error = GameRequestError::Malformed;
        return request;
    }

    // The last match is taken, so an earlier "&md5=" inside a field's value stays part of the
    // signed text.
    const std::string::size_type signature = request.signedQuery.rfind(kSignatureField);
    if (signature == std::string::npos) {
        request.error = GameRequestError::BadSignature;
        return request;
    }
    const std::string query = request.signedQuery.substr(0, signature);
    // sizeof counts the terminating NUL, hence the minus 1: 5 characters are skipped, not 6.
    const std::string digest = request.signedQuery.substr(signature + sizeof(kSignatureField) - 1);
    // The digest covers the query byte for byte as it was unpacked, so it must be compared before
    // the text is split or changed in any way.
    if (!isLowerHex(digest) || digest != md5(query + build_settings::kDigestSuffix)) {
        request.error = GameRequestError::BadSignature;
        return request;
    }
    forEachField(query, [&](const std::string& name, const std::string& value) {
        // emplace leaves an existing entry alone, which is what keeps the first value of a
        // repeated name.
        request.fields.emplace(name, value);
    });
    return request;
}

}  // namespace devserver
