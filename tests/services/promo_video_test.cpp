// The promotional video channel: a video made here (raw pictures and sound muxed with FFmpeg's
// libraries), served by the local server, kept in the profile and played on the panel to its end,
// with its sound only when the effects switch is on.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>

#include "core/game_controller.hpp"
#include "cross_promotion_fixture.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/platform/file_store.hpp"
#include "services/cross_promotion_manager.hpp"

namespace {

constexpr int kW = 32, kH = 16, kFrames = 12, kFps = 10;

// kFrames pictures of grey level 20 * i (Y, with neutral colour) and, when asked, a 440 Hz tone.
std::string MakeVideo(bool withSound) {
    const std::string path = (std::filesystem::temp_directory_path() / ("quiver-clip-" + std::to_string(::getpid()) + ".nut")).string();
    AVFormatContext* out = nullptr;
    avformat_alloc_output_context2(&out, nullptr, "nut", path.c_str());
    AVStream* v = avformat_new_stream(out, nullptr);
    v->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    v->codecpar->format = AV_PIX_FMT_YUV420P;
    v->codecpar->codec_tag = avcodec_pix_fmt_to_codec_tag(AV_PIX_FMT_YUV420P);
    v->codecpar->width = kW;
    v->codecpar->height = kH;
    v->time_base = AVRational{1, kFps};
    v->avg_frame_rate = AVRational{kFps, 1};
    AVStream* a = nullptr;
    if (withSound) {
        a = avformat_new_stream(out, nullptr);
        a->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        a->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
        a->codecpar->format = AV_SAMPLE_FMT_S16;
        a->codecpar->sample_rate = 22050;
        av_channel_layout_default(&a->codecpar->ch_layout, 1);
        a->codecpar->block_align = 2;
        a->codecpar->bits_per_coded_sample = 16;
        a->time_base = AVRational{1, 22050};
    }
    avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
    EXPECT_GE(avformat_write_header(out, nullptr), 0);
    AVPacket* pkt = av_packet_alloc();
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> pic(kW * kH * 3 / 2, 128);
        std::fill(pic.begin(), pic.begin() + kW * kH, static_cast<uint8_t>(20 * i));
        av_new_packet(pkt, static_cast<int>(pic.size()));
        std::copy(pic.begin(), pic.end(), pkt->data);
        pkt->stream_index = v->index;
        pkt->pts = pkt->dts = av_rescale_q(i, AVRational{1, kFps}, v->time_base);
        pkt->duration = av_rescale_q(1, AVRational{1, kFps}, v->time_base);
        pkt->flags |= AV_PKT_FLAG_KEY;
        av_interleaved_write_frame(out, pkt);
        if (a) {
            const int n = 22050 / kFps;
            av_new_packet(pkt, n * 2);
            auto* s = reinterpret_cast<int16_t*>(pkt->data);
            for (int k = 0; k < n; ++k) s[k] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (i * n + k) / 22050.0));
            pkt->stream_index = a->index;
            pkt->pts = pkt->dts = av_rescale_q(static_cast<int64_t>(i) * n, AVRational{1, 22050}, a->time_base);
            pkt->duration = n;
            pkt->flags |= AV_PKT_FLAG_KEY;
            av_interleaved_write_frame(out, pkt);
        }
    }
    av_write_trailer(out);
    av_packet_free(&pkt);
    avio_closep(&out->pb);
    avformat_free_context(out);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

struct PromoVideo : qvtest::CrossPromotionScene {
    CrossPromotionManager* promo = nullptr;
    GameController* gc = nullptr;
    void Arrange(bool withSound, int music) {
        server.Serve("/v/clip.nut", MakeVideo(withSound), "video/x-nut");
        qv::Settings::Override("crossPromotion.videoUrl", server.Url("/v/clip.nut"));
        qv::Settings::Override("crossPromotion.enable", "true");
        qv::PlayerPrefs::SetInt(CrossPromotionController::kEnableVideoOnStart, 1);
        qv::PlayerPrefs::SetInt("Audio", music);
        if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
        qv::AudioSystem::ClearPlayed();
        Build(false);
        gc = scene->CreateNode("GameController")->AddComponent<GameController>();
        promo = CrossPromotionManager::Build(scene->root());
        ASSERT_NE(promo, nullptr);
    }
    // Frames until `done` holds, each stepped once the decoder is ahead of the video's clock (or
    // after `seconds` of real time, which only bounds a hang): a worker the machine has not run
    // yet makes the player skip the frames its clock passes, as it should, and how busy the
    // machine is must not decide how many frames this test sees.
    bool StepWithTheDecoderAhead(const std::function<bool()>& done, double seconds = 30.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            while (!promo->videoPlayer->ahead()) {
                if (std::chrono::steady_clock::now() > end) return false;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
        }
        return true;
    }
};

TEST_F(PromoVideo, AServedVideoIsKeptAndPlayedToItsEndFrameByFrameWithItsSoundWhenEffectsAreOn) {
    Arrange(true, 1);
    ASSERT_TRUE(StepWithTheDecoderAhead(
        [&] { return qv::Log::Contains("the video played to its end") || qv::Log::Contains("the video stopped"); }));
    EXPECT_TRUE(qv::Log::Contains("Video"));
    EXPECT_FALSE(qv::Log::Contains("the video stopped")) << promo->videoPlayer->error();
    EXPECT_EQ(promo->videoPlayer->framesShown(), kFrames);
    EXPECT_NEAR(promo->videoPlayer->position(), kFrames / double(kFps), 0.05);
    auto pic = promo->meshVideo->texture;
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), kW);
    EXPECT_EQ(pic->height(), kH);
    // The last picture's grey: luma 220 in the video range 16-235 with neutral colour.
    EXPECT_NEAR(pic->rgba()[0], (20 * (kFrames - 1) - 16) * 255 / 219.0, 3);
    EXPECT_EQ(pic->rgba()[0], pic->rgba()[2]);
    EXPECT_TRUE(qv::FileStore::Exists(CrossPromotionController::VideoFolder() + "/clip.nut"));
    // The sound: the whole track, resampled to 44100 Hz stereo, played once.
    ASSERT_EQ(qv::AudioSystem::CountPlayed("promo video"), 1);
    ASSERT_TRUE(promo->videoSound->clip);
    EXPECT_NEAR(promo->videoSound->clip->length(), kFrames / double(kFps), 0.05);
    EXPECT_GT(promo->videoSound->clip->Peak(), 4000);
    // Decoding runs on its worker: no frame waits for it.
    EXPECT_LT(slowestFrame, 1.0);
}

TEST_F(PromoVideo, WithEffectsOffTheVideoPlaysSilentAndTheCloseButtonEndsIt) {
    Arrange(true, 0);
    ASSERT_TRUE(StepUntil([&] { return promo->videoPlayer->framesShown() >= 2; }, 10.0));
    EXPECT_EQ(qv::AudioSystem::CountPlayed("promo video"), 0);
    promo->PressedCloseVideo();
    EXPECT_FALSE(promo->videoPanel->activeSelf());
    EXPECT_FALSE(promo->videoPlayer->isPlaying());
}

TEST_F(PromoVideo, WithoutTheSwitchesOrAnAddressNothingShows) {
    qv::Settings::Override("crossPromotion.enable", "true");
    Build(false);
    promo = CrossPromotionManager::Build(scene->root());
    Step(3);
    EXPECT_FALSE(promo->videoPanel->activeSelf()) << "the start switch is 0";
    promo->ShowVideo();
    EXPECT_TRUE(qv::Log::Contains("No Video"));
    EXPECT_FALSE(promo->videoPanel->activeSelf());
    // A file that is no video stops with a log line, the game goes on.
    const std::string bad = (dir.path / "bad.nut").string();
    std::ofstream(bad) << "garbage, not a video";
    promo->videoPanel->SetActive(true);
    promo->PlayFile(bad);
    ASSERT_TRUE(StepUntil([&] { return qv::Log::Contains("the video stopped"); }, 5.0));
    // The banner and the quick link.
    qv::Node* holder = scene->CreateNode("BannerHolder");
    auto* banner = scene->CreateNode("Banner", holder)->AddComponent<qv::RawImage>();
    promo->ShowBanner(banner);
    EXPECT_TRUE(qv::Log::Contains("No Banner"));
    EXPECT_FALSE(holder->activeSelf());
    controller->appBanner = std::make_shared<qv::Picture>(4, 2);
    promo->ShowBanner(banner);
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(banner->texture, controller->appBanner);
    controller->QuickLink = "https://q.example/game";
    promo->clickCrossPromotionGame();
    EXPECT_EQ(qv::UrlOpener::Opened().back(), "https://q.example/game");
}

}  // namespace
