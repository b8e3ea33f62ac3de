/*
 * Dresses a fighter by hanging outfit pieces on its body-part nodes. stickMan must be set first,
 * since the methods reach the fighter, and through its AddOutfitStickMan the body parts, by way of
 * it. SetOutfit also applies the skin; the helmet and the extra health are separate calls.
 */
#include "combat/oufit_controller.hpp"

#include "combat/add_outfit_stick_man.hpp"
#include "combat/helmet.hpp"
#include "combat/stick_man.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderable.hpp"

namespace {

AddOutfitStickMan* HooksOf(StickMan* fighter) {
    return fighter ? fighter->node()->GetComponent<AddOutfitStickMan>() : nullptr;
}

// The order the body part itself is drawn at (its first renderer), 0 when it draws nothing.
int OrderOf(qv::Node& part) {
    for (auto& c : part.components())
        if (auto* r = dynamic_cast<qv::Renderable*>(c.get())) return r->sortingOrder;
    return 0;
}

}  // namespace

void OufitController::SetOutfit() {
    StickMan* fighter = stickMan.get();
    AddOutfitStickMan* hooks = HooksOf(fighter);
    if (!hooks) {
        qv::Log::Warning("OufitController: " + node()->name + " has no fighter to dress");
        return;
    }
    for (OutfitPart& part : outfitParts) {
        qv::Node* piece = part.bodyPart.get();
        const int index = static_cast<int>(part.bodyPart_StickMan);
        // An index outside the body array becomes a null carrier, so the piece is skipped with a
        // warning instead of reading past the end.
        qv::Node* carrier = index >= 0 && index < kBodyPartCount ? hooks->body[static_cast<std::size_t>(index)].get() : nullptr;
        if (!piece || !carrier) {
            qv::Log::Warning("OufitController: a piece of " + node()->name + " has no body part to sit on");
            continue;
        }
        // Authored in the body part's own frame: it rides along with that part, ragdoll included.
        piece->SetParent(carrier, false);
        piece->SetLocalPosition({});
        piece->SetLocalRotation(0.f);
        // Turns the relative order into an absolute one: a piece at -3 on a part drawn at 5 ends
        // at 2. A repeated call would add the part's order again.
        if (qv::Renderable* sprite = part.sprite.get()) sprite->sortingOrder += OrderOf(*carrier);
    }
    hooks->outfit = node();
    SetSkinStickMan();
}

void OufitController::SetSkinStickMan() {
    if (AddOutfitStickMan* hooks = HooksOf(stickMan.get())) hooks->SetSkinStickMan(skin);
}

void OufitController::AddHelmet() {
    StickMan* fighter = stickMan.get();
    if (!fighter) return;
    for (OutfitPart& part : outfitParts) {
        qv::Node* piece = part.bodyPart.get();
        // A head piece without a rigid body is mere decoration and is passed over.
        if (part.bodyPart_StickMan != BodyPart_StickMan::Head || !piece || !piece->GetComponent<qv::Rigidbody2D>()) continue;
        fighter->helmet = piece;
        // An existing record is reused so that its countBlockArrow survives; a new one starts at
        // 0.
        Helmet* record = piece->GetComponent<Helmet>();
        if (!record) record = piece->AddComponent<Helmet>();
        record->stickMan = fighter;
        return;
    }
}

void OufitController::AddHp() {
    // Adds on every call: hp 6 with hpAdded 2 becomes 8, then 10.
    if (StickMan* fighter = stickMan.get()) fighter->hp += static_cast<float>(hpAdded);
}
