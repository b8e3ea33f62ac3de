/*
 * Fetches pictures and files from a local HTTP server and checks what becomes of the bytes.
 * MakePicture encodes a small image with known pixels, the server hands it out, and the tests pump
 * Net::Poll until the requests are done before they compare results. Pictures go through the
 * decoder, which reads the size from the header before decoding, while other downloads are written
 * to disk under a cleaned name.
 */
#include "engine/platform/web_image.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "../net/http_test_server.hpp"
#include "engine/net/url.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/image_decoder.hpp"
#include "platform_test_support.hpp"

using namespace qv;
using qvtest::HttpTestServer;
using qvtest::PlatformTest;

namespace {

// A 3x2 picture with a distinct colour per pixel, encoded by SDL_image.
std::string MakePicture(const std::string& path, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows are stepped by the pitch, which can be larger than three pixels of four bytes.
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(40 * x);
            p[1] = static_cast<uint8_t>(100 * y);
            p[2] = 200;
            // Only the last column is half transparent. Pixel (2, 1) is therefore 80, 100, 200,
            // 128, the values the download test looks for.
            p[3] = static_cast<uint8_t>(x == 2 ? 128 : 255);
        }
    int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 95) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << IMG_GetError();
    return qvtest::ReadText(path);
}

struct WebImageTest : PlatformTest {
    HttpTestServer server;
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(server.running());
    }
};

TEST_F(WebImageTest, DownloadedPngIsDecodedToRgba) {
    server.Serve("/icon.png", MakePicture(dir / "icon.png", false), "image/png");
    server.Serve("/page.png", "<html>not a picture</html>", "text/html");
    Bitmap got;
    bool called = false;
    // The callback writes to locals of the test, so the test has to keep polling until it has run.
    WebImage::Get(server.Url("/icon.png"), [&](const WebResponse& r, const Bitmap& b) {
        EXPECT_TRUE(r.ok());
        got = b;
        called = true;
    });
    auto bad = WebImage::Get(server.Url("/page.png"));
    ASSERT_TRUE(qvtest::PumpUntil([] { Net::Poll(); }, [&] { return called && bad.isDone(); }));

    ASSERT_EQ(got.width, 3);
    ASSERT_EQ(got.height, 2);
    // Three by two pixels at four bytes each make 24.
    ASSERT_EQ(got.rgba.size(), 24u);
    const uint8_t* p = got.Pixel(2, 1);
    EXPECT_EQ(p[0], 80);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(got.Pixel(0, 0)[3], 255);

    // The download itself worked, but a body that cannot be decoded turns the response into a
    // failed one that carries the reason.
    EXPECT_FALSE(bad.response().ok());
    EXPECT_TRUE(WebImage::From(bad.response()).empty());
    EXPECT_NE(bad.response().error.find("not a PNG or JPEG"), std::string::npos) << bad.response().error;
}

TEST_F(WebImageTest, HeaderSizesAreReadAndHugeOrCorruptPicturesRefused) {
    std::string png = MakePicture(dir / "p.png", false);
    std::string jpg = MakePicture(dir / "p.jpg", true);
    int w = 0, h = 0;
    ASSERT_TRUE(ImageDecoder::PeekSize(reinterpret_cast<const uint8_t*>(png.data()), png.size(), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    ASSERT_TRUE(ImageDecoder::PeekSize(reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size(), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);

    Bitmap b;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size(), b, &error)) << error;
    EXPECT_EQ(b.width, 3);

    // The same PNG claiming 100000 x 100000 pixels: refused before any decoding.
    std::string huge = png;
    // Both numbers are big-endian: 0x000186A0 is 65536 + 34304 + 160 = 100000.
    const uint8_t big[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    // In a PNG the width and height start at byte 16, after the 8-byte signature and the length
    // and type of the first chunk.
    huge.replace(16, 8, reinterpret_cast<const char*>(big), 8);
    EXPECT_FALSE(ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), b, &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;

    // Half of the file still has its header, so the size can be read and it is the pixel data that
    // fails.
    std::string cut = png.substr(0, png.size() / 2);
    EXPECT_FALSE(ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), b, &error));
    // The bitmap held the decoded JPEG earlier; a failed decode must not leave an old picture
    // behind.
    EXPECT_TRUE(b.empty());
    EXPECT_FALSE(ImageDecoder::Decode(nullptr, 0, b, &error));
}

// A kept download, as the cross-promotion videos are: fetched bytes written under the safe
// last part of their address.
TEST_F(WebImageTest, DownloadedBytesAreKeptUnderTheirSafeName) {
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    server.Serve("/media/trailer%201.mp4", std::string("\0\1video", 7), "video/mp4");
    auto req = WebRequest::Get(server.Url("/media/trailer%201.mp4?sig=x"));
    ASSERT_TRUE(qvtest::PumpUntil([] { Net::Poll(); }, [&] { return req.isDone(); }));
    ASSERT_TRUE(req.response().ok());
    // The query is dropped, %20 is decoded to a space, and the space becomes an underscore.
    std::string name = FileStore::SafeFileName(Url::LastPart(req.url()));
    EXPECT_EQ(name, "trailer_1.mp4");
    // The promo folder does not exist yet, so the write has to create it.
    ASSERT_TRUE(FileStore::WriteAtomic(dir / "promo", name, req.response().body));
    EXPECT_EQ(qvtest::ReadText(dir / "promo/trailer_1.mp4"), std::string("\0\1video", 7));
}

}  // namespace
