// A release store in a temporary directory, and resource sets written for it: each set
// is a map of logical names to contents, published from a source folder of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <gtest/gtest.h>
#include <json/value.h>

#include "release_store.h"
#include "store_publish.h"
#include "support/temp_dir.h"

namespace respack_test {

using Contents = std::map<std::string, std::string>;  // logical name to bytes

class StoreTest : public ::testing::Test {
protected:
    // Writes the files into a fresh source folder named after the version and publishes
    // it; the update, or nothing with the refusal in `refusal`.
    std::optional<respack::StoreUpdate> publish(const std::string& version, const Contents& files,
                                                std::optional<int> indx = std::nullopt);
    // The store's lists.json.
    Json::Value lists() const;
    respack::ReleaseStore loaded() const;

    std::string storeDir() const { return root.path() + "store"; }
    std::string sourceDir(const std::string& name) const { return root.path() + "sources/" + name; }

    test_support::TempDir root;
    std::string downloadDir = "cdn.test/download/";
    std::string refusal;
};

}  // namespace respack_test
