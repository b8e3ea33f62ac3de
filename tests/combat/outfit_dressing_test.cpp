// Dressing a fighter: the pieces ride on their body parts, the body takes the outfit's tint, the
// first head piece with its own body is the helmet and takes the first arrow.
#include <gtest/gtest.h>

#include "combat/add_outfit_stick_man.hpp"
#include "combat/helmet.hpp"
#include "combat/oufit_controller.hpp"
#include "combat/outfit_art.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/shape_renderer.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

qv::Node* Piece(qv::Node& outfit, OufitController& dresser, const char* name, BodyPart_StickMan part, bool body) {
    qv::Node* n = outfit.CreateChild(name);
    auto* art = n->AddComponent<qv::ShapeRenderer>();
    art->AddCircle({0, 0}, 0.3f, qv::Color::White());
    if (body) {
        n->AddComponent<qv::Rigidbody2D>()->SetConstraints(qv::RigidbodyConstraints2D::FreezeAll);
        n->AddComponent<Helmet>();
    }
    dresser.outfitParts.push_back({part, n, art});
    return n;
}

qv::Node* CarrierOf(StickMan& f, BodyPart_StickMan part) {
    return f.node()->GetComponent<AddOutfitStickMan>()->body[static_cast<std::size_t>(part)].get();
}

}  // namespace

TEST(OutfitDressing, TheHelmetIsTheFirstHeadPieceWithItsOwnBody) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    qv::Node* outfit = e->node()->CreateChild("Outfit");
    auto* dresser = outfit->AddComponent<OufitController>();
    Piece(*outfit, *dresser, "Plate", BodyPart_StickMan::Torso, true);   // a body, but not on the head
    Piece(*outfit, *dresser, "Band", BodyPart_StickMan::Head, false);    // on the head, no body
    qv::Node* first = Piece(*outfit, *dresser, "Helm", BodyPart_StickMan::Head, true);
    qv::Node* second = Piece(*outfit, *dresser, "Crest", BodyPart_StickMan::Head, true);
    dresser->stickMan = e;
    dresser->SetOutfit();
    dresser->AddHelmet();

    EXPECT_EQ(e->helmet.get(), first);
    EXPECT_EQ(first->GetComponent<Helmet>()->stickMan.get(), e);
    EXPECT_EQ(second->GetComponent<Helmet>()->stickMan.get(), nullptr) << "only the first counts";
    for (const OutfitPart& p : dresser->outfitParts) EXPECT_EQ(p.bodyPart->parent(), CarrierOf(*e, p.bodyPart_StickMan));
    // Without a head piece with a body the fighter has no helmet.
    TestFighter* bare = arena.Enemy({5, -7.5f, 0});
    qv::Node* plain = bare->node()->CreateChild("Outfit");
    auto* d2 = plain->AddComponent<OufitController>();
    Piece(*plain, *d2, "Band", BodyPart_StickMan::Head, false);
    d2->stickMan = bare;
    d2->SetOutfit();
    d2->AddHelmet();
    EXPECT_FALSE(bare->helmet);
}

TEST(OutfitDressing, AnAuthoredOutfitSitsOnTheFighterTintsItAndItsHelmetTakesTheFirstArrow) {
    CombatScene arena;
    // The first authored outfit with a helmet that absorbs nothing: it is knocked off at once.
    const OutfitRecord* rec = nullptr;
    for (const OutfitRecord& o : arena.gc->outfitOfPlayers)
        for (const OutfitPartRecord& p : o.outfitParts)
            if (!rec && p.helmet && p.countBlockArrow == 0) rec = &o;
    ASSERT_TRUE(rec);
    TestFighter* e = arena.Enemy({6, -7.5f, 0});
    const float hp = e->hp;
    qv::Node* outfit = qv::Instantiate(*arena.scene, OutfitArt::TemplateName(rec->id), e->node());
    auto* dresser = outfit->GetComponent<OufitController>();
    ASSERT_TRUE(dresser);
    ASSERT_EQ(dresser->outfitParts.size(), rec->outfitParts.size());
    dresser->stickMan = e;
    dresser->SetOutfit();
    dresser->AddHelmet();
    dresser->AddHp();
    arena.Step(2);

    EXPECT_FLOAT_EQ(e->hp, hp + static_cast<float>(rec->hpAdded));
    auto* hooks = e->node()->GetComponent<AddOutfitStickMan>();
    EXPECT_EQ(hooks->torsoSprite->tint, rec->skin);
    for (auto& r : hooks->spriteBody) EXPECT_EQ(r->tint, rec->skin);
    for (const OutfitPart& p : dresser->outfitParts) {
        qv::Node* carrier = CarrierOf(*e, p.bodyPart_StickMan);
        EXPECT_EQ(p.bodyPart->parent(), carrier);
        // It sits on the part in the world and has something to draw.
        EXPECT_NEAR((p.bodyPart->GetPosition().xy() - carrier->GetPosition().xy()).Length(), 0.f, 1e-4f);
        EXPECT_FALSE(static_cast<qv::ShapeRenderer*>(p.sprite.get())->primitives.empty()) << p.bodyPart->name;
    }
    qv::Node* helmet = e->helmet.get();
    ASSERT_TRUE(helmet);
    EXPECT_EQ(helmet->parent(), CarrierOf(*e, BodyPart_StickMan::Head));
    EXPECT_EQ(helmet->tag, "Helmet");

    // An arrow at the head meets the helmet: no damage, the helmet falls off.
    const float before = e->curHp;
    const qv::Vec2 head = CombatScene::WorldOf(e->bodyPart[0]->node());
    Arrow* a = arena.LooseArrow(0, {head.x - 10.f, head.y}, {30.f, 0.f}, OwnArrow::Player, 1, 1.f);
    a->gravity = 0.f;
    arena.Step(60);
    EXPECT_FLOAT_EQ(e->curHp, before);
    EXPECT_EQ(helmet->parent(), e->node());
}
