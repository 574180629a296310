/*
 * Checks that a dictionary of reference-counted values owns one reference for each key it holds,
 * and gives it back on removal, replacement, clearing and destruction. The tests read the counts
 * directly, so the fixture first drains the release pool to get rid of references that would blur
 * them. The last test covers the order of the keys.
 */
#include "engine/base/ref_dictionary.h"

#include <gtest/gtest.h>
#include "engine/base/ref_string.h"
#include "engine/base/release_pool.h"

namespace {

using engine::RefDictionary;
using engine::RefPtr;
using engine::RefString;

// Each test holds its values and the dictionary in RefPtrs and drains the pool, so the
// reference counts seen are the holders' and the dictionary's only.
class RefDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dictionary.reset(RefDictionary::create());
        first.reset(RefString::create("one"));
        second.reset(RefString::create("two"));
        // Each RefPtr took a reference of its own, so the drain removes just the pool's and leaves
        // each object at 1.
        engine::ReleasePool::getInstance().drain();
    }
    void TearDown() override { engine::ReleasePool::getInstance().drain(); }

    RefPtr<RefDictionary> dictionary;
    RefPtr<RefString> first;
    RefPtr<RefString> second;
};

TEST_F(RefDictionaryTest, RetainsStoredValueAndReleasesItOnRemove) {
    dictionary->setObject(first.get(), "key");
    // One reference belongs to the fixture's RefPtr and one to the dictionary.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->objectForKey("key"), first.get());

    dictionary->removeObjectForKey("key");
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(dictionary->objectForKey("key"), nullptr);
    EXPECT_EQ(dictionary->count(), 0u);
}

TEST_F(RefDictionaryTest, ReplacingReleasesThePreviousValue) {
    dictionary->setObject(first.get(), "key");
    dictionary->setObject(second.get(), "key");
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->count(), 1u);
}

TEST_F(RefDictionaryTest, StoringTheHeldValueAgainKeepsItAlive) {
    // Only the dictionary holds this value, so releasing before retaining would free it.
    dictionary->setObject(RefString::create("only"), "key");
    // Drops the pool's reference, so the count falls to the dictionary's 1.
    engine::ReleasePool::getInstance().drain();
    engine::Ref* held = dictionary->objectForKey("key");
    ASSERT_EQ(held->getReferenceCount(), 1u);

    dictionary->setObject(held, "key");
    // Stops the test here on a mismatch, before held is used again.
    ASSERT_EQ(dictionary->objectForKey("key"), held);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(static_cast<RefString*>(held)->getString(), "only");
}

TEST_F(RefDictionaryTest, NullValueRemovesTheKey) {
    dictionary->setObject(first.get(), "key");
    // A null is not stored as a value: the key disappears, and count() is 0 instead of 1.
    dictionary->setObject(nullptr, "key");
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(dictionary->count(), 0u);
}

TEST_F(RefDictionaryTest, RemoveAllAndDestructionReleaseEveryValue) {
    dictionary->setObject(first.get(), "a");
    dictionary->setObject(second.get(), "b");
    dictionary->removeAllObjects();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);

    dictionary->setObject(first.get(), "a");
    dictionary->setObject(first.get(), "again");
    // The same object under two keys is retained once for each: 1 for the fixture, 1 for "a", 1
    // for "again".
    EXPECT_EQ(first->getReferenceCount(), 3u);
    // Drops the only reference to the dictionary, destroying it with both entries still inside.
    dictionary.reset();
    EXPECT_EQ(first->getReferenceCount(), 1u);
}

TEST_F(RefDictionaryTest, KeysIterateInAscendingByteOrder) {
    for (const char* key : {"b", "B", "a", "ab"}) dictionary->setObject(first.get(), key);
    // "B" is byte 0x42 and sorts before "a" at 0x61; "a" precedes "ab" because it is its prefix.
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"B", "a", "ab", "b"}));
}

}  // namespace
