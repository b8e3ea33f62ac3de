/*
 * Pins down how integer arrays are kept as Base64 text in string preferences, and what reading
 * does when that text is absent, of another type or damaged. A failed read yields an empty array
 * and leaves the stored value alone; the log tells an absent key from a bad one. The Base64
 * helpers are then tested directly, without the fixture.
 */
#include "core/prefs_array_store.hpp"

#include <climits>

#include "core_fixture.hpp"

namespace {

class PrefsArrayStoreTest : public CoreTest {};

TEST_F(PrefsArrayStoreTest, WritesTheDocumentedTexts) {
    struct Case {
        std::vector<int> values;
        const char* text;
    };
    // The text holds one tag byte and four bytes for each value. An empty array is thus one byte
    // in 4 characters, and three values are 13 bytes in 20 characters.
    const Case cases[] = {
        {{0}, "AQAAAAA="},          {{}, "AQ=="}, {{0, 5, 12}, "AQAAAAAFAAAADAAAAA=="}, {{-1}, "Af////8="},
        {{1, 256}, "AQEAAAAAAQAA"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(PrefsArrayStore::SetIntArray("BowUnlocked", c.values));
        // The exact text is compared because a round trip alone would still pass if writer and
        // reader changed together.
        EXPECT_EQ(qv::PlayerPrefs::GetString("BowUnlocked"), c.text);
        EXPECT_EQ(PrefsArrayStore::GetIntArray("BowUnlocked"), c.values);
    }
}

TEST_F(PrefsArrayStoreTest, RoundTripsTheWholeIntRange) {
    // Both limits and -1 exercise the sign bit, and the repeated 3 shows that duplicates and order
    // survive.
    std::vector<int> values{INT_MIN, -123456789, -1, 0, 1, 3, 3, 3, 29, 123456789, INT_MAX};
    PrefsArrayStore::SetIntArray("BowLevel", values);
    EXPECT_EQ(PrefsArrayStore::GetIntArray("BowLevel"), values);
    EXPECT_TRUE(qv::Log::Lines().empty());
}

TEST_F(PrefsArrayStoreTest, AbsentKeyReadsEmptyWithoutComplaint) {
    EXPECT_TRUE(PrefsArrayStore::GetIntArray("OutfitUnlocked").empty());
    EXPECT_TRUE(qv::Log::Lines().empty());
    EXPECT_FALSE(qv::PlayerPrefs::HasKey("OutfitUnlocked"));
}

TEST_F(PrefsArrayStoreTest, WrongTypeTagReadsEmptyLogsAndLeavesTheValue) {
    qv::PlayerPrefs::SetString("BowUnlocked", "AgAAAAA=");
    store->writes.clear();
    EXPECT_TRUE(PrefsArrayStore::GetIntArray("BowUnlocked").empty());
    EXPECT_TRUE(qv::Log::Contains("BowUnlocked is not a Int32 array"));
    // An intact array with another tag gets its own message, distinct from the one for damaged
    // text.
    EXPECT_FALSE(qv::Log::Contains("Corrupt preference file"));
    EXPECT_EQ(qv::PlayerPrefs::GetString("BowUnlocked"), "AgAAAAA=");
    EXPECT_TRUE(store->writes.empty());
}

TEST_F(PrefsArrayStoreTest, DamagedTextsReadEmptyWithTheCorruptLine) {
    const char* damaged[] = {
        "AQAAAA==",  // tag and three bytes: not a whole element
        "AQAAAAAF",  // tag, one element and one byte
        "",          // no tag at all
        "AQ=",       // bad Base64 length
        "A*AAAAA=",  // not the Base64 alphabet
        "AQ==AQ==",  // padding in the middle
    };
    for (const char* text : damaged) {
        // All texts share one key, so a line left from the previous round would satisfy the check
        // below.
        qv::Log::Clear();
        qv::PlayerPrefs::SetString("OutfitBoss", text);
        store->writes.clear();
        EXPECT_TRUE(PrefsArrayStore::GetIntArray("OutfitBoss").empty()) << text;
        EXPECT_TRUE(qv::Log::Contains("Corrupt preference file for OutfitBoss")) << text;
        EXPECT_EQ(qv::PlayerPrefs::GetString("OutfitBoss"), text);
        EXPECT_TRUE(store->writes.empty()) << text;
    }
}

TEST_F(PrefsArrayStoreTest, KeyHoldingAnIntReadsEmptyAndStaysAnInt) {
    qv::PlayerPrefs::SetInt("BowBoss", 7);
    EXPECT_TRUE(PrefsArrayStore::GetIntArray("BowBoss").empty());
    EXPECT_FALSE(qv::Log::Lines().empty());
    EXPECT_EQ(qv::PlayerPrefs::GetInt("BowBoss"), 7);
}

TEST(Base64, MatchesTheStandardAlphabetAndPadding) {
    auto enc = [](std::string s) {
        return PrefsArrayStore::Base64Encode(std::vector<uint8_t>(s.begin(), s.end()));
    };
    // The inputs cover each remainder of the length by three: one byte over gives two pads, two
    // give one, none gives no pad.
    EXPECT_EQ(enc(""), "");
    EXPECT_EQ(enc("f"), "Zg==");
    EXPECT_EQ(enc("fo"), "Zm8=");
    EXPECT_EQ(enc("foo"), "Zm9v");
    EXPECT_EQ(enc("foobar"), "Zm9vYmFy");
    // The bits regroup as 111110, 111111 and 111100, that is 62, 63 and 60, which reaches the last
    // two symbols of the alphabet.
    EXPECT_EQ(PrefsArrayStore::Base64Encode({0xfb, 0xff}), "+/8=");
    auto dec = PrefsArrayStore::Base64Decode("Zm9vYg==");
    ASSERT_TRUE(dec);
    EXPECT_EQ(std::string(dec->begin(), dec->end()), "foob");
    EXPECT_FALSE(PrefsArrayStore::Base64Decode("Zm9=Yg=="));
    // A single symbol carries six bits, too few for a byte.
    EXPECT_FALSE(PrefsArrayStore::Base64Decode("Z==="));
}

}  // namespace
