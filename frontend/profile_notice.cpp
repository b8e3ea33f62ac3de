#include "frontend/profile_notice.hpp"

#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"

namespace {
// Often enough that a disk filling up during play shows on the next visit to the menu.
constexpr float kCheckEvery = 0.5f;
}  // namespace

const char* ProfileNotice::TextKey(qv::PrefsHealth health) {
    switch (health) {
        case qv::PrefsHealth::Saving: return "";
        case qv::PrefsHealth::NotSaving: return "profileNotSaving";
        case qv::PrefsHealth::WritesFailing: return "profileWritesFailing";
        case qv::PrefsHealth::StartedFresh: return "profileStartedFresh";
    }
    return "";
}

void ProfileNotice::Start() { Show(qv::PlayerPrefs::Status().health); }

void ProfileNotice::Update() {
    if (qv::Time::unscaledTime - lastCheck_ < kCheckEvery) return;
    lastCheck_ = qv::Time::unscaledTime;
    const qv::PrefsHealth health = qv::PlayerPrefs::Status().health;
    if (health != shown_) Show(health);
}

void ProfileNotice::Show(qv::PrefsHealth health) {
    shown_ = health;
    qv::Node* box = qv::UILayout::Find(node(), "mainPanel/profileNotice");
    if (!box) return;
    const std::string key = TextKey(health);
    box->SetActive(!key.empty());
    if (key.empty()) return;
    qv::Log::Info("profile: the main panel tells the player " + key);
    // Through the text key, so a change of language re-words it with the rest of the panel.
    if (qv::Node* n = qv::UILayout::Find(box, "profileNoticeTxt"))
        if (auto* text = n->GetComponent<qv::Text>()) text->textKey = key;
    LanguageManager::Localise(box);
}
