/*
 * Runs the promotional video panel and fills banner images. Build loads the panel and wires its
 * buttons; Start then decides from the channel switches whether a video is shown. ShowVideo opens
 * the panel and asks CrossPromotionController for a local file, PlayFile starts it, and Update
 * moves it on frame by frame, copying the picture to the screen and starting the sound once.
 * Closing the panel also cancels a video still being downloaded, because PlayFile does nothing on
 * a hidden panel.
 */
#include "services/cross_promotion_manager.hpp"

#include <algorithm>

#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "services/cross_promotion_controller.hpp"

using qv::Log;

CrossPromotionManager* CrossPromotionManager::Build(qv::Node* parent) {
    qv::Node* panel = qv::UILayout::Load(ContentFiles::Path("ui/promo_video.json"), parent);
    if (!panel) {
        Log::Warning("cross promotion: the video panel could not be built");
        return nullptr;
    }
    auto* m = panel->AddComponent<CrossPromotionManager>();
    if (qv::Node* video = panel->FindDeep("videoPanel")) {
        // Hidden from the beginning, which is also what lets Start go on to ShowVideo111.
        m->videoPanel = video;
        video->SetActive(false);
    }
    if (qv::Node* screen = panel->FindDeep("Screen")) m->meshVideo = screen->AddComponent<qv::RawImage>();
    // A name that is not in the layout, or a node without a Button, is skipped; the rest of the
    // panel still works.
    auto bind = [&](const char* name, void (CrossPromotionManager::*op)()) {
        qv::Node* n = panel->FindDeep(name);
        auto* b = n ? n->GetComponent<qv::Button>() : nullptr;
        if (!b) return;
        qv::Ref<CrossPromotionManager> self(m);
        b->onClick.AddListener([self, op] {
            if (CrossPromotionManager* c = self.get()) (c->*op)();
        });
    };
    bind("Screen", &CrossPromotionManager::clickCrossPromotionGame);
    bind("CloseVideo", &CrossPromotionManager::PressedCloseVideo);
    m->videoSound = panel->AddComponent<qv::AudioSource>();
    return m;
}

void CrossPromotionManager::Awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        if (scene()) scene()->Destroy(this);
        return;
    }
    instance = this;
    // Only the component that becomes the instance gets a player. A duplicate keeps a null one,
    // which is why the other methods test it.
    videoPlayer = std::make_unique<qv::VideoPlayer>();
}

void CrossPromotionManager::OnDestroy() {
    if (videoPlayer) videoPlayer->Stop();
    if (instance == this) instance = nullptr;
}

// A panel that is already active means a video was requested before Start ran, so it is not
// requested again.
void CrossPromotionManager::Start() {
    if (duplicate_) return;
    qv::Node* panel = videoPanel.get();
    if (!panel || !panel->activeSelf()) ShowVideo111();
}

// Two switches must agree: the channel must be enabled and the stored start switch must be 1. The
// size is set before the panel opens, so the video does not appear at its old size.
void CrossPromotionManager::ShowVideo111() {
    CrossPromotionController* c = CrossPromotionController::instance;
    if (!c || !c->EnableCrossPromotion) {
        if (qv::Node* p = videoPanel.get()) p->SetActive(false);
        return;
    }
    if (qv::PlayerPrefs::GetInt(CrossPromotionController::kEnableVideoOnStart, 0) == 1) {
        ResizeVideo();
        ShowVideo();
    }
}

void CrossPromotionManager::ResizeVideo() {
    // A square as wide as a portrait screen or as tall as a landscape one, in canvas units.
    qv::RawImage* screen = meshVideo.get();
    auto* rect = screen && screen->node() ? screen->node()->GetComponent<qv::UIRect>() : nullptr;
    if (!rect) return;
    // Takes the shorter side of the screen: 1080 by 1920 and 1920 by 1080 both give 1080 pixels.
    // With a canvas scale of 2 that becomes 540 units. If the scale is not positive, the pixel
    // value is used as it is, which avoids dividing by zero.
    const bool portrait = qv::Screen::height > qv::Screen::width;
    const float s = static_cast<float>(portrait ? qv::Screen::width : qv::Screen::height);
    const float scale = qv::Canvas::ScaleFor(static_cast<float>(qv::Screen::width), static_cast<float>(qv::Screen::height));
    const float units = scale > 0.f ? s / scale : s;
    rect->SetSize({units, units});
}

void CrossPromotionManager::ShowVideo() {
    CrossPromotionController* c = CrossPromotionController::instance;
    const std::string url = c ? c->GetVideoURL() : std::string();
    // A missing controller also ends up here as an empty address, so c is not null below this
    // block.
    if (url.empty()) {
        Log::Info("No Video");
        if (qv::Node* p = videoPanel.get()) p->SetActive(false);
        return;
    }
    Log::Info("Video");
    // The panel must be active before GetVideo is called. A kept file is passed on within that
    // call, and PlayFile would drop it if the panel were still hidden.
    if (qv::Node* p = videoPanel.get()) p->SetActive(true);
    // The address is downloaded into the profile's video folder first (checked, capped, kept
    // whole) and the kept file plays.
    qv::Ref<CrossPromotionManager> self(this);
    c->GetVideo(url, [self](const std::string& path) {
        if (CrossPromotionManager* m = self.get()) m->PlayFile(path);
    });
}

void CrossPromotionManager::PlayFile(const std::string& path) {
    qv::Node* p = videoPanel.get();
    if (!p || !p->activeInHierarchy() || !videoPlayer) return;  // closed meanwhile
    // Resets what Update tracks for each video, so the new one starts its own sound and has its
    // end logged. Opening is taken as already reported.
    soundStarted_ = false;
    reported_ = qv::VideoPlayer::State::Opening;
    if (!videoPlayer->Play(path)) Log::Warning("cross promotion: the video cannot play (" + videoPlayer->error() + ")");
}

void CrossPromotionManager::Update() {
    if (duplicate_ || !videoPlayer) return;
    // Real frame time: the video plays on whatever the game's clock does (a paused match).
    const float now = qv::Time::unscaledTime;
    // The last time is stored even while nothing plays, so a video starting after a long wait
    // moves on by one frame and not by the whole wait. From 10.00 to 10.02 the step is 0.02
    // seconds; a clock that went back gives 0.
    const float dt = std::max(0.f, now - lastUnscaledTime_);
    lastUnscaledTime_ = now;
    qv::VideoPlayer::State state = videoPlayer->state();
    if (videoPlayer->isPlaying()) {
        videoPlayer->Update(dt);
        if (qv::RawImage* screen = meshVideo.get()) screen->texture = videoPlayer->texture();
        // The sound waits until the player reaches Playing. The flag is set even when the effects
        // switch is off, so switching effects on halfway does not start the sound late and out of
        // step with the picture.
        if (!soundStarted_ && videoPlayer->state() == qv::VideoPlayer::State::Playing) {
            soundStarted_ = true;
            // The effects switch ("Audio") governs every sound but the background music.
            const GameController* gc = GameController::instance;
            std::vector<int16_t> pcm = videoPlayer->TakeAudio();
            if (gc && gc->music == 1 && !pcm.empty())
                if (qv::AudioSource* src = videoSound.get()) {
                    src->clip = std::make_shared<qv::AudioClip>("promo video", 2, std::move(pcm));
                    src->Play();
                }
        }
        // Read again because the Update call above may have finished or failed the video.
        state = videoPlayer->state();
    }
    // A state is logged when it changes, not on every frame it lasts.
    if (state == reported_) return;
    reported_ = state;
    if (state == qv::VideoPlayer::State::Finished) Log::Info("cross promotion: the video played to its end");
    if (state == qv::VideoPlayer::State::Failed) Log::Warning("cross promotion: the video stopped (" + videoPlayer->error() + ")");
}

// Shows or hides the image's parent, so whatever surrounds the banner goes with it. Without a
// downloaded banner the parent is hidden; nothing here retries, so the call has to be repeated
// once the picture has arrived.
void CrossPromotionManager::ShowBanner(qv::RawImage* image) {
    Log::Info("Show Banner");
    qv::Node* parent = image && image->node() ? image->node()->parent() : nullptr;
    CrossPromotionController* c = CrossPromotionController::instance;
    if (!c || !c->appBanner) {
        Log::Info("No Banner");
        if (parent) parent->SetActive(false);
        return;
    }
    image->texture = c->appBanner;
    if (parent) parent->SetActive(true);
}

// Opens the link and leaves the video running; with an empty link the tap does nothing.
void CrossPromotionManager::clickCrossPromotionGame() {
    CrossPromotionController* c = CrossPromotionController::instance;
    if (c && !c->QuickLink.empty()) qv::UrlOpener::Open(c->QuickLink);
}

// The sound plays on its own AudioSource, so stopping the player alone would leave it audible.
void CrossPromotionManager::PressedCloseVideo() {
    if (videoPlayer) videoPlayer->Stop();
    if (qv::AudioSource* src = videoSound.get()) src->Stop();
    if (qv::Node* p = videoPanel.get()) p->SetActive(false);
}
