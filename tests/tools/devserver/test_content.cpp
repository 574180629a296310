/*
 * Builds in memory the fixed content the tests compare replies with, so they need no config files.
 * testSetup puts the manifests, the resource list, the charge info and the download directory into
 * one setup for a server to start from. Addresses keep the "{{host}}" placeholder, because the
 * port is not known until the server is bound.
 */
#include "test_content.h"

namespace devserver_test {

Json::Value testResourceList() {
    Json::Value list(Json::objectValue);
    list["version"] = "3";
    list["indx"] = 3;
    list["download_dir"] = "{{host}}/download/";
    // Indexing creates the objects on the way, so "content" and "modify" need no setup of their
    // own.
    list["content"]["modify"]["a.png"] = "0cc175b9c0f1b6a831c399e269772661";
    list["content"]["delete"]["old.png"] = "1";
    list["size"] = 1;
    list["sizeX"] = "1 B";
    list["short_version"] = "1.3";
    list["exception"] = 0;
    return list;
}

Json::Value testChargeInfo() {
    Json::Value info(Json::objectValue);
    info["orders"][0]["id"] = "o-1";
    info["orders"][0]["gold"] = 60;
    return info;
}

devserver::ServerSetup testSetup(const std::string& downloadDirectory) {
    devserver::ServerSetup setup;
    // Some values are awkward on purpose: domain1 has quotes inside the text, and gong_gao has "&"
    // and "<", which must be escaped in XML.
    setup.content.manifests["/manifest.xml"] = {
        {"app_ver", "11"},
        {"domain", "http://{{host}}/index.php?"},
        {"domain1", "'http://{{host}}/s1/index.php?'"},
        {"gong_gao", "http://{{host}}/download/notice.html?a=1&b=<2>"},
        {"sandbox_first_xml", "http://{{host}}/sandbox.xml"},
        {"sandbox_ver", "12"},
        {"testType", "qa"},
    };
    setup.content.manifests["/sandbox.xml"] = {{"app_ver", "12"}, {"domain", "http://{{host}}/index.php?"}};
    setup.content.resourceList = testResourceList();
    setup.content.chargeInfo = testChargeInfo();
    setup.downloadDirectory = downloadDirectory;
    return setup;
}

}  // namespace devserver_test
