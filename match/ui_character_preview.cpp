// The animated character on the panels: the new-weapon panel's outfit figure and the win panel's
// next boss, each a standing figure that idles and shoots in turn.
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "match/character_preview_anim.hpp"
#include "match/ui_manager.hpp"

namespace {
// Skeleton units to canvas units, and how far the feet stand above the element's bottom: the
// figure (about 230 units from its feet to a tall hat) fills its element.
constexpr float kNewWeaponScale = 0.76f;
constexpr float kNewWeaponLift = 22.f;
constexpr float kNextBossScale = 0.48f;
constexpr float kNextBossLift = 2.f;
}  // namespace

void UIManager::BuildCharacterPreviews() {
    if (qv::Node* n = animGetNewWeapon.get()) CharacterPreviewAnim::AddTo(*n, kNewWeaponScale, kNewWeaponLift, false);
    if (qv::Node* n = animEndWinGame.get()) {
        CharacterPreviewAnim::AddTo(*n, kNextBossScale, kNextBossLift, false);
        // The boss faces the player, as it will in the arena.
        n->SetLocalScale({-1.f, 1.f, 1.f});
    }
}

void UIManager::StartCharacterPreview(qv::Node& preview, const std::string& skin, const std::string& weapon) {
    CharacterPreviewAnim* anim = preview.GetComponent<CharacterPreviewAnim>();
    if (!anim) {
        qv::Log::Warning("UIManager: " + preview.name + " has no character preview to start");
        return;
    }
    anim->SetSkinAndWeapon(skin, weapon);
    anim->OnStart(skin, weapon, true);
}
