#include <gtest/gtest.h>

#include "engine/net/url.hpp"

using qv::Url;

TEST(UrlTest, OnlyWellFormedHttpAndHttpsAreWebAddresses) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"https://example.org/page", true},
        {"http://127.0.0.1:8080/x?y=1#z", true},
        {"HTTPS://Example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/file", false},
        {"data:text/html,hi", false},
        {"mailto:someone@example.org", false},
        {"example.org/page", false},  // no scheme: never guessed
        {"", false},
        {"https://", false},
        {"https://exa mple.org/", false},
        {"https://example.org/\n--flag", false},
        {" https://example.org/", false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(Url::IsWeb(c.url, nullptr, &reason), c.web) << c.url << " (" << reason << ")";
        if (!c.web) {
            EXPECT_FALSE(reason.empty()) << c.url;
        }
    }
    std::string normalized;
    ASSERT_TRUE(Url::IsWeb("HTTPS://Example.org", &normalized));
    EXPECT_EQ(normalized, "https://Example.org/");  // scheme lower-cased, path made explicit
}

TEST(UrlTest, SchemeIsLowerCaseAndEmptyWithoutOne) {
    EXPECT_EQ(Url::Scheme("JavaScript:alert(1)"), "javascript");
    EXPECT_EQ(Url::Scheme("file:///x"), "file");
    EXPECT_EQ(Url::Scheme("no-scheme-here"), "");
    EXPECT_EQ(Url::Scheme("/absolute/path"), "");
}

TEST(UrlTest, LogFormDropsCredentialsQueryAndFragment) {
    EXPECT_EQ(Url::ForLog("https://user:secret@host.example/path/a?key=abc&gid=1#frag"), "https://host.example/path/a");
    EXPECT_EQ(Url::ForLog("http://host.example:81/p?x"), "http://host.example:81/p");
    EXPECT_EQ(Url::ForLog("https://host.example/p/with@at"), "https://host.example/p/with@at");
}

TEST(UrlTest, LastPartOfThePath) {
    EXPECT_EQ(Url::LastPart("https://cdn.example/videos/promo.mp4"), "promo.mp4");
    EXPECT_EQ(Url::LastPart("https://cdn.example/videos/promo.mp4?v=2#t"), "promo.mp4");
    EXPECT_EQ(Url::LastPart("https://cdn.example/videos/"), "");
    EXPECT_EQ(Url::LastPart("https://cdn.example"), "");
    EXPECT_EQ(Url::LastPart("https://cdn.example/a/..%2F..%2Fetc"), "..%2F..%2Fetc");
}
