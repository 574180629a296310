/*
 * Publishes a map of contents as a version by writing it below sources/ and running publishSet on
 * that folder, and reads the store back from disk. The two readers fail the test with the error
 * yet still return an empty value, because gtest's ASSERT macros only work in functions returning
 * void.
 */
#include "store_fixture.h"

#include "file_io.h"

namespace respack_test {

std::optional<respack::StoreUpdate> StoreTest::publish(const std::string& version, const Contents& files,
                                                       std::optional<int> indx) {
    for (const auto& [name, bytes] : files) root.write("sources/" + version + "/" + name, bytes);
    // An empty map writes no file and so makes no folder, and publishSet refuses an absent source.
    if (files.empty()) root.makeDirectory("sources/" + version);
    respack::StorePublishOptions options;
    options.store = storeDir();
    options.source = sourceDir(version);
    options.version = version;
    options.indx = indx;
    options.downloadDir = downloadDir;
    refusal.clear();
    return respack::publishSet(options, refusal);
}

Json::Value StoreTest::lists() const {
    std::string error;
    const auto value = respack::readJsonFile(respack::store_paths::lists(storeDir()), error);
    EXPECT_TRUE(value) << error;
    return value ? *value : Json::Value();
}

respack::ReleaseStore StoreTest::loaded() const {
    std::string error;
    const auto store = respack::loadStore(storeDir(), error);
    EXPECT_TRUE(store) << error;
    return store ? *store : respack::ReleaseStore{};
}

}  // namespace respack_test
