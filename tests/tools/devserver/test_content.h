// The content the dev server tests serve: two manifests, a resource list and a charge-info
// reply, built in memory as the config loader would leave them.
#pragma once

#include <string>
#include <json/value.h>

#include "tools/devserver/dev_server.h"

namespace devserver_test {

// The resource list the version check answers with, before "{{host}}" is expanded.
Json::Value testResourceList();
Json::Value testChargeInfo();

// The test content, files served from downloadDirectory (may be empty).
devserver::ServerSetup testSetup(const std::string& downloadDirectory = "");

}  // namespace devserver_test
