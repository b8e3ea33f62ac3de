// The settings panel: side, music, sound effects, language, the two follow rewards and the
// maker's terms and privacy pages.
#include <functional>
#include <string>

#include "core/game_controller.hpp"
#include "core/prices.hpp"
#include "core/stored_numbers.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"
#include "services/face_book.hpp"

namespace {

using qv::Node;

using UIBind::At;
using UIBind::Get;

// A switch value as stored: anything but 1 is off.
int Flip(int v) { return v == 1 ? 0 : 1; }

}  // namespace

// Finds the panel's changing parts and connects its buttons. Without the panel it returns before
// touching any field. It does not fill in the current settings; the Set methods below do that.
void UIManager::BindSettingPanel(Node* root) {
    Node* panel = At(root, "settingPanel");
    if (!panel) return;
    settingPanel = panel;
    controlTxtSettingPanel = Get<qv::Text>(panel, "Card/ControlRow/controlBtn/controlTxtSettingPanel");
    languageTxtSettingPanel = Get<qv::Text>(panel, "Card/LanguageRow/Chooser/languageTxtSettingPanel");
    // The order matters: index 0 is the On picture and index 1 the Off picture.
    // SetSoundSettingPanel and SetMusicSettingPanel pick by number.
    soundSettingPanel = {At(panel, "Card/SoundRow/soundBtn/SoundOn"), At(panel, "Card/SoundRow/soundBtn/SoundOff")};
    musicSettingPanel = {At(panel, "Card/MusicRow/musicBtn/MusicOn"), At(panel, "Card/MusicRow/musicBtn/MusicOff")};
    fbTxtSettingPanel = Get<qv::Text>(panel, "Card/Follow/fbBtn/fbTxtSettingPanel");
    fbImgSettingPanel = At(panel, "Card/Follow/fbBtn/fbImgSettingPanel");
    insTxtSettingPanel = Get<qv::Text>(panel, "Card/Follow/insBtn/insTxtSettingPanel");
    insImgSettingPanel = At(panel, "Card/Follow/insBtn/insImgSettingPanel");

    qv::Ref<UIManager> self(this);
    // A path with no button is skipped, so a layout may leave one out. The listener asks the Ref
    // at each tap and does nothing if the interface is gone.
    auto bind = [&](const char* path, std::function<void(UIManager&)> op) {
        if (auto* b = Get<qv::Button>(panel, path))
            b->onClick.AddListener([self, op] {
                if (UIManager* u = self.get()) op(*u);
            });
    };
    bind("Card/ControlRow/controlBtn", [](UIManager& u) { u.PressedControlBtnSettingPanel(); });
    bind("Card/SoundRow/soundBtn", [](UIManager& u) { u.PressedSoundBtnSettingPanel(); });
    bind("Card/MusicRow/musicBtn", [](UIManager& u) { u.PressedMusicBtnSettingPanel(); });
    bind("Card/LanguageRow/Chooser/languageLeftBtn", [](UIManager& u) { u.PressedLanguageBtnSettingPanel(true); });
    bind("Card/LanguageRow/Chooser/languageRightBtn", [](UIManager& u) { u.PressedLanguageBtnSettingPanel(false); });
    bind("Card/Follow/fbBtn", [](UIManager& u) { u.PressedFBBtnSettingPanel(); });
    bind("Card/Follow/insBtn", [](UIManager& u) { u.PressedInsBtnSettingPanel(); });
    bind("Card/Links/termsBtn", [](UIManager& u) { u.PressedTermOfService(); });
    bind("Card/Links/privacyBtn", [](UIManager& u) { u.PressedPrivacyPolicy(); });
    bind("Card/ok", [](UIManager& u) { u.PressedBackBtnSettingPanel(); });
}

// Value 0 and any number outside 1 and 2 show as English, so an odd stored value still gives a
// code.
const char* UIManager::LanguageCode(int language) {
    switch (language) {
        case 1: return "RUS";
        case 2: return "GER";
        default: return "ENG";
    }
}

// ---------------------------------------------------------------- what the panel shows

void UIManager::SetControlSettingPanel() {
    const GameController* gc = GameController::instance;
    qv::Text* t = controlTxtSettingPanel.get();
    if (!t) return;
    // Only 1 means right; another value, or no controller, reads as left.
    t->text = gc && gc->control == 1 ? LanguageManager::Word(&LanguageManager::right, "right", "Right")
                                     : LanguageManager::Word(&LanguageManager::left, "left", "Left");
}

void UIManager::SetSoundSettingPanel() {
    const GameController* gc = GameController::instance;
    // Reduced to 0 or 1 so that both this and its complement are valid indexes into the pair of
    // pictures.
    const int sound = gc && gc->sound == 1 ? 1 : 0;
    // Hides the picture at the setting's own number and shows the other: with sound at 1, index 1
    // (Off) is hidden and index 0 (On) appears.
    SetShown(soundSettingPanel[static_cast<size_t>(sound)], false);
    SetShown(soundSettingPanel[static_cast<size_t>(1 - sound)], true);
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance)
        if (qv::AudioSource* music = sm->audioSourceBG.get()) sm->SetSound(music);
}

// Uses the same crossed indexes as the sound switch: music at 0 hides On and shows Off.
void UIManager::SetMusicSettingPanel() {
    const GameController* gc = GameController::instance;
    const int music = gc && gc->music == 1 ? 1 : 0;
    SetShown(musicSettingPanel[static_cast<size_t>(music)], false);
    SetShown(musicSettingPanel[static_cast<size_t>(1 - music)], true);
}

void UIManager::SetLanguageSettingPanel() {
    const GameController* gc = GameController::instance;
    if (qv::Text* t = languageTxtSettingPanel.get()) t->text = LanguageCode(gc ? gc->language : 0);
}

// Acts only once the stored flag is 1; until then the text and picture stay as they are. It can be
// repeated freely, which the language change relies on to word the button anew.
void UIManager::SetFbTxtSettingPanel() {
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::isShareFb, 0) != 1) return;
    if (qv::Text* t = fbTxtSettingPanel.get()) t->text = LanguageManager::Word(&LanguageManager::visitUs, "visitUs", "Visit us");
    SetShown(fbImgSettingPanel, false);
}

void UIManager::SetInsTxtSettingPanel() {
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::isShareIns, 0) != 1) return;
    if (qv::Text* t = insTxtSettingPanel.get()) t->text = LanguageManager::Word(&LanguageManager::visitUs, "visitUs", "Visit us");
    SetShown(insImgSettingPanel, false);
}

// ---------------------------------------------------------------- buttons

void UIManager::PressedControlBtnSettingPanel() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    // The new value is put in the controller and stored before the displays are refreshed, because
    // SetControlSettingPanel reads it back from the controller.
    gc->control = Flip(gc->control);
    qv::PlayerPrefs::SetInt(GamePlayVariable::control, gc->control);
    // Each two-player score text stays above its own player.
    ConvertScoreTxtMode2PlayerFollowControl();
    SetControlSettingPanel();
}

void UIManager::PressedSoundBtnSettingPanel() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    gc->sound = Flip(gc->sound);
    qv::PlayerPrefs::SetInt(GamePlayVariable::sound, gc->sound);
    SetSoundSettingPanel();
}

void UIManager::PressedMusicBtnSettingPanel() {
    GameController* gc = GameController::instance;
    if (!gc) return;
    gc->music = Flip(gc->music);
    // The music switch is stored under the key named audio; loading must use the same key.
    qv::PlayerPrefs::SetInt(GamePlayVariable::audio, gc->music);
    SetMusicSettingPanel();
}

void UIManager::PressedLanguageBtnSettingPanel(bool isLeft) {
    GameController* gc = GameController::instance;
    if (!gc) return;
    // Stepped from a value in range, whatever was stored.
    const int current = ((gc->language % 3) + 3) % 3;
    // Stepping left adds 2 instead of subtracting 1, which avoids a negative remainder: 0 goes
    // left to 2, and 2 goes right to 0. A stored -1 is first brought to 2.
    gc->language = isLeft ? (current + 2) % 3 : (current + 1) % 3;
    qv::PlayerPrefs::SetInt(GamePlayVariable::language, gc->language);
    // The words must change before the labels are set, since the labels below take their text from
    // the language manager and would otherwise keep the former language.
    if (LanguageManager* lm = LanguageManager::instance) lm->SetLanguageTxt();
    SetControlSettingPanel();
    SetLanguageSettingPanel();
    SetBestScoreTxtMainPanel();
    SetLevelTxtMainPanel();
    SetFbTxtSettingPanel();
    SetInsTxtSettingPanel();
}

// Shared by both follow buttons; each passes its own flag, so the two rewards are paid
// independently. Any nonzero flag counts as paid.
void UIManager::PayFollowReward(const char* flagKey, bool isFb) {
    // The page may report back more than once; the reward is paid once.
    if (qv::PlayerPrefs::GetInt(flagKey, 0) != 0) return;
    const int coins = Prices::Get().followReward;
    {
        // The flag, the share count and the coins are stored together; the panel only shows them.
        qv::PrefsTransaction tx;
        qv::PlayerPrefs::SetInt(flagKey, 1);
        StoredNumbers::AddToCounter(GamePlayVariable::countShareGame);
        ApplyGoldChange(coins);
    }
    // Runs after the flag is stored, because these methods read it and would change nothing
    // before.
    if (isFb)
        SetFbTxtSettingPanel();
    else
        SetInsTxtSettingPanel();
    // The coins were already added in the transaction, so this call must stay a display and not a
    // second payment.
    ShowPaidRewardPanel(coins);
}

// Payment hangs on the bridge's callback alone, so without a bridge the tap is logged and nothing
// is paid or marked.
void UIManager::PressedFBBtnSettingPanel() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("settings: no service bridge; the page cannot open");
        return;
    }
    // The callback may come after this method has returned, so it carries a Ref and checks it
    // before paying.
    qv::Ref<UIManager> self(this);
    bridge->ShowFacebook([self] {
        if (UIManager* u = self.get()) u->PayFollowReward(GamePlayVariable::isShareFb, true);
    });
}

// Follows the same path as the other follow button, with isShareIns as the flag and false to
// refresh this button's text.
void UIManager::PressedInsBtnSettingPanel() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("settings: no service bridge; the page cannot open");
        return;
    }
    qv::Ref<UIManager> self(this);
    bridge->ShowInstagram([self] {
        if (UIManager* u = self.get()) u->PayFollowReward(GamePlayVariable::isShareIns, false);
    });
}

// The service object opens the page when there is one; otherwise the address from the settings is
// opened directly, so the button works either way.
void UIManager::PressedTermOfService() {
    if (FaceBook* fb = FaceBook::instance)
        fb->OpenTermsOfService();
    else
        qv::UrlOpener::Open(qv::Settings::TermsUrl());
}

void UIManager::PressedPrivacyPolicy() {
    if (FaceBook* fb = FaceBook::instance)
        fb->OpenPrivacyPolicy();
    else
        qv::UrlOpener::Open(qv::Settings::PrivacyUrl());
}

void UIManager::PressedBackBtnSettingPanel() {
    // Leaving the settings counts as a return to the menu, so missions are checked here. This may
    // open the new-outfit announcement or the rating panel before the main panel is shown.
    UpdateListOutfitUnlockeds();
    OnHome();
    SetShown(settingPanel, false);
    SetShown(mainPanel, true);
}
