/*
 * Appends to text_ only the bytes the file gained past text_.size(), so repeated polling never
 * rereads earlier output.
 */
#include "hosts/desktop/kill/growing_log.h"

#include <fstream>

namespace kill_test {

const std::string& GrowingLog::text() {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(text_.size()));
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text_.append(buffer, static_cast<std::size_t>(in.gcount()));
    return text_;
}

}  // namespace kill_test
