// A game-server request composed the way the client puts it on the wire, written here
// from the wire format alone so the server is checked against the format and not against
// its own decoder: the query signed with "&md5=" and the MD5 (OpenSSL's) of the query and
// the digest suffix, deflated, base32 in lower-case RFC 4648 letters without pad,
// reversed, and wrapped in four random characters at each end.
#pragma once

#include <string>

namespace devserver_test {

// query + ("&session_id=" + session when session is not empty) + "&md5=" + digest, the
// digest taken over everything before "&md5=" followed by suffix.
std::string signQuery(const std::string& query, const std::string& session, const std::string& suffix);

// The scrambled payload that carries a signed query.
std::string scramblePayload(const std::string& signedQuery);

// "param=" + the payload of query signed with the build's digest suffix.
std::string composeForm(const std::string& query, const std::string& session = "");

// The MD5 of text as 32 lower-case hex digits, computed by OpenSSL.
std::string referenceMd5(const std::string& text);

}  // namespace devserver_test
