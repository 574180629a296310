// Masking the session in logged queries, signed or not.
#include "tools/devserver/request_log.h"

#include <gtest/gtest.h>

namespace devserver_test {
namespace {

TEST(RequestLog, MaskSessionHidesTheWholeValue) {
    struct Case {
        const char* query;
        const char* masked;
    };
    const Case cases[] = {
        {"&mod=a&session_id=s1&md5=d", "&mod=a&session_id=***&md5=d"},
        {"&mod=a&session_id=x&y=z&md5=d", "&mod=a&session_id=***&md5=d"},
        {"&mod=a&session_id=x&md5=y&md5=d", "&mod=a&session_id=***&md5=d"},
        {"session_id=first&md5=d", "session_id=***&md5=d"},
        // Not signed: the value runs to the end.
        {"&mod=a&session_id=x&y=z", "&mod=a&session_id=***"},
        {"&md5=early&session_id=x&y", "&md5=early&session_id=***"},
        // A field that merely ends in "session_id" is not the session.
        {"&mysession_id=keep&md5=d", "&mysession_id=keep&md5=d"},
        {"&mysession_id=keep&session_id=x&md5=d", "&mysession_id=keep&session_id=***&md5=d"},
        {"&mod=a&md5=d", "&mod=a&md5=d"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(devserver::maskSession(c.query), c.masked);
    }
}

}  // namespace
}  // namespace devserver_test
