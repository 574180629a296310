// Reading one game-server request off the wire: the form text that carries "param" (the
// URL's query for GET, the body for POST) back to the signed query, its signature checked
// and its fields parsed.
//
// The client packs the signed query as zlib + base32 (lower-case RFC 4648 letters, pad
// dropped), reverses it and wraps it in four random characters at each end; the signature
// is "&md5=" and the MD5 of everything before it followed by the digest suffix. This
// module undoes exactly that, with the codecs the core packs with. Pure; any thread.
#pragma once

#include <map>
#include <string>

namespace devserver {

enum class GameRequestError {
    None,
    MissingParam,  // no "param=" field in the form
    Malformed,     // too short, a character outside the packed alphabet, or no zlib stream
    BadSignature,  // no "&md5=" with 32 hex digits, or a digest that does not match
};

struct GameRequest {
    GameRequestError error = GameRequestError::None;
    // The unpacked query, signature included; set whenever unpacking worked, so a bad
    // signature can still be reported with the query it came with.
    std::string signedQuery;
    // The query's fields ("mod", "ctl", "act", ...), first value of a repeated name; only
    // for a request whose signature holds.
    std::map<std::string, std::string> fields;
};

// The value of the "param" field of an "a=b&c=d" form text, or false when there is none.
bool findParam(const std::string& form, std::string& r_param);

// The packed text inside a scrambled payload: the four characters at each end dropped,
// the rest reversed. Empty when the payload is shorter than nine characters.
std::string unscramble(const std::string& payload);

GameRequest readGameRequest(const std::string& form);

}  // namespace devserver
