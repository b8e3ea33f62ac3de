/*
 * Checks how names from outside become file names inside one folder, and how files are written
 * there whole. One call repairs a doubtful name, while building a path or writing a file refuses
 * it instead. The write tests use a scratch folder and look at the directory itself, so a leftover
 * or misplaced file shows up.
 */
#include "engine/platform/file_store.hpp"

#include "engine/net/url.hpp"
#include "platform_test_support.hpp"

using namespace qv;
using qvtest::PlatformTest;

namespace {

using FileStoreTest = PlatformTest;

TEST_F(FileStoreTest, SafeFileNameCannotLeaveItsFolder) {
    struct Case {
        std::string in, out;
    };
    // Escapes are decoded first, then unsuitable bytes become underscores, as do leading dots. So
    // "..%2F..%2Fetc%2Fpasswd" turns into "../../etc/passwd" and then "___.._etc_passwd".
    // Replacement goes byte by byte: five letters of two bytes each give ten underscores. Names
    // made only of dots come back empty.
    const Case cases[] = {
        {"promo.mp4", "promo.mp4"},
        {"Promo_Video-2.MP4", "Promo_Video-2.MP4"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"../../etc/passwd", "___.._etc_passwd"},  // dots without a slash stay inside the folder
        {"..%2F..%2Fetc%2Fpasswd", "___.._etc_passwd"},
        {"%2e%2e", ""},
        {"a\\b.mp4", "a_b.mp4"},
        {"a/b.mp4", "a_b.mp4"},
        {std::string("a\nb\x01" "c\x7f.mp4"), "a_b_c_.mp4"},
        {"new%20trailer.mp4", "new_trailer.mp4"},
        {"%00.mp4", "_.mp4"},
        {".hidden", "_hidden"},
        {"name?x=1", "name_x_1"},
        {"clip%zz.mp4", "clip_zz.mp4"},  // a broken escape stays literal, then is replaced
        {"\xd0\xb2\xd0\xb8\xd0\xb4\xd0\xb5\xd0\xbe.mp4", "__________.mp4"},
    };
    for (const auto& c : cases) {
        std::string got = FileStore::SafeFileName(c.in);
        EXPECT_EQ(got, c.out) << "in: " << c.in;
        EXPECT_EQ(got.find('/'), std::string::npos);
        // Ties the two calls together: a repaired name is either empty or accepted by the check.
        EXPECT_TRUE(got.empty() || FileStore::IsSafeFileName(got)) << got;
    }
    std::string longName = std::string(300, 'v') + ".mp4";
    std::string cut = FileStore::SafeFileName(longName);
    // 304 characters are cut to 200 with the extension kept, which leaves 196 for the part before
    // ".mp4".
    EXPECT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".mp4");
    // With the last part of an address, as a download keeps it.
    EXPECT_EQ(FileStore::SafeFileName(Url::LastPart("https://cdn.example/v/clip.mp4?sig=abc")), "clip.mp4");
}

TEST_F(FileStoreTest, PathInRefusesUnsafeNames) {
    EXPECT_EQ(FileStore::PathIn("/data/promo", "clip.mp4"), "/data/promo/clip.mp4");
    EXPECT_EQ(FileStore::PathIn("/data/promo/", "clip.mp4"), "/data/promo/clip.mp4");
    // Refused with an empty path, not repaired as SafeFileName would do.
    EXPECT_EQ(FileStore::PathIn("/data/promo", "../clip.mp4"), "");
    EXPECT_EQ(FileStore::PathIn("/data/promo", ".."), "");
    EXPECT_EQ(FileStore::PathIn("/data/promo", ""), "");
}

TEST_F(FileStoreTest, AtomicWriteCreatesReplacesAndLeavesNoTemporaryFile) {
    const std::string folder = dir / "kept/videos";
    std::string error;
    ASSERT_TRUE(FileStore::WriteAtomic(folder, "clip.mp4", std::string_view("first version"), &error)) << error;
    EXPECT_EQ(qvtest::ReadText(folder + "/clip.mp4"), "first version");
    // The 0 and 255 would expose a write that stops at a zero byte or treats the data as text.
    std::vector<uint8_t> bytes = {0, 1, 2, 255};
    ASSERT_TRUE(FileStore::WriteAtomic(folder, "clip.mp4", bytes, &error)) << error;
    auto back = FileStore::ReadAll(folder + "/clip.mp4");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, bytes);
    int files = 0;
    // Lists the whole folder, so a temporary file under whatever name would be caught.
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(e.path().filename(), "clip.mp4");
    }
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(FileStore::Exists(folder + "/clip.mp4"));
    EXPECT_FALSE(FileStore::Exists(folder));  // a folder is not a file

    EXPECT_FALSE(FileStore::WriteAtomic(folder, "../escape.mp4", std::string_view("x"), &error));
    EXPECT_NE(error.find("unsafe"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "kept/escape.mp4"));
    EXPECT_FALSE(FileStore::ReadAll(folder + "/none").has_value());
}

TEST_F(FileStoreTest, AtomicWriteIntoAnUnwritablePlaceFailsHonestly) {
    // A file in the folder's place blocks the write whatever rights the user running the test has.
    dir.Write("plain-file", "x");
    std::string error;
    EXPECT_FALSE(FileStore::WriteAtomic(dir / "plain-file", "clip.mp4", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
