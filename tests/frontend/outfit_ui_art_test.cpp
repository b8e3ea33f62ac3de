// The outfits' store pictures: the menu stick figure, dressed and tinted like the arena's fighter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "combat/add_outfit_stick_man.hpp"
#include "combat/combat_types.hpp"
#include "combat/fighter_template.hpp"
#include "core/outfit_catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/image.hpp"
#include "frontend/outfit_ui_art.hpp"

namespace {

// Checks the dressed stick figure by geometry and child order instead of pixels. The fixture loads
// the fighter templates and the catalogue, registers a picture template for its outfits and opens
// a scene with one holder. Figure then asks OutfitUIArt::Put for a picture under that holder. The
// tests read the result in two ways: through the children's names, where a "piece_" prefix marks
// clothing, and through the body parts kept by AddOutfitStickMan. BoxOf reduces an image to a Box,
// so touching, fitting and standing become comparisons of extents.
struct Box {
    // The extents start inverted, so the first Add sets all four sides. A box that never got a
    // point meets nothing, because its x0 of 1e9 lies right of any real x1.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(qv::Vec2 p, float r = 0.f) {
        x0 = std::min(x0, p.x - r), y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r), y1 = std::max(y1, p.y + r);
    }
    // Two boxes meet when their ranges overlap on both axes, and slack is the gap still accepted.
    // With slack 0.05, ranges 0..1 and 1.04..2 meet, since 1.04 - 0.05 = 0.99 is not past 1.
    bool Meets(const Box& o, float slack) const {
        return x0 - slack <= o.x1 && o.x0 - slack <= x1 && y0 - slack <= o.y1 && o.y0 - slack <= y1;
    }
    bool Inside(float bx, float by, float bw, float bh) const { return x0 >= bx && y0 >= by && x1 <= bx + bw && y1 <= by + bh; }
};

// Where the primitives of an image lie (a generous box: a turned rect counts its half diagonal).
Box BoxOf(const qv::Image& img) {
    Box b;
    for (const qv::ShapePrimitive& p : img.art) {
        // The outline is taken as centred on the shape's edge, so half of its width reaches
        // outside.
        const float edge = p.outlineWidth * 0.5f;
        if (!p.points.empty()) {
            // A stroke spreads half its width to both sides of its points, so the box grows by
            // that much around them.
            for (qv::Vec2 v : p.points) b.Add(v, p.width * 0.5f + edge);
        } else if (p.kind == qv::ShapeKind::Circle || p.kind == qv::ShapeKind::Ring || p.kind == qv::ShapeKind::Arc ||
                   p.kind == qv::ShapeKind::Star) {
            b.Add(p.centre, p.radius + edge);
        } else {
            // The half diagonal covers the rect at any angle: a size of 3 by 4 counts as 2.5 in
            // all directions.
            b.Add(p.centre, 0.5f * std::hypot(p.size.x, p.size.y) + edge);
        }
    }
    return b;
}

class OutfitPicture : public ::testing::Test {
protected:
    void SetUp() override {
        qv::Log::SetEcho(false);
        // Clearing the log here means a later Contains can match only what this test caused.
        qv::Log::Clear();
        FighterTemplates::Load();
        catalogue = OutfitCatalogue::LoadDefault();
        // The templates are made from the outfits just read, so this has to follow LoadDefault.
        OutfitUIArt::RegisterTemplates(catalogue.outfits);
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        holder = scene->CreateNode("Holder");
    }
    qv::Node* Figure(int id) { return OutfitUIArt::Put(holder, id); }
    // Gives the first child with that name, or -1 when there is none. The tests use the index as
    // the layer: a later child lies over an earlier one.
    static int IndexOf(qv::Node* figure, const std::string& name) {
        for (size_t i = 0; i < figure->children().size(); ++i)
            if (figure->children()[i]->name == name) return static_cast<int>(i);
        return -1;
    }
    OutfitCatalogue catalogue;
    std::unique_ptr<qv::Scene> scene;
    qv::Node* holder = nullptr;
};

TEST_F(OutfitPicture, EveryPieceLiesOnThePartThatCarriesItAndTheFigureFitsItsBox) {
    // The loop below would pass without a single check on an empty catalogue, so the count is
    // pinned first.
    ASSERT_EQ(catalogue.outfits.size(), 20u);
    for (const OutfitRecord& o : catalogue.outfits) {
        SCOPED_TRACE(o.nameOutfit);
        qv::Node* fig = Figure(o.id);
        ASSERT_NE(fig, nullptr);
        auto* dress = fig->GetComponent<AddOutfitStickMan>();
        ASSERT_NE(dress, nullptr);
        Box all;
        size_t pieces = 0;
        for (const auto& c : fig->children()) {
            const qv::Image* img = c->GetComponent<qv::Image>();
            ASSERT_NE(img, nullptr);
            const Box b = BoxOf(*img);
            // Both corners go in, which makes this the union of the children's boxes. An image
            // without primitives adds its inverted corners at 1e9 and -1e9, and the Inside check
            // then fails.
            all.Add({b.x0, b.y0});
            all.Add({b.x1, b.y1});
            // rfind with position 0 can match only at the start of the name, so this is a prefix
            // test.
            if (c->name.rfind("piece_", 0) == 0) ++pieces;
        }
        EXPECT_EQ(pieces, o.outfitParts.size());
        EXPECT_TRUE(all.Inside(OutfitUIArt::kBoundsX, OutfitUIArt::kBoundsY, OutfitUIArt::kBoundsW, OutfitUIArt::kBoundsH))
            << all.x0 << "," << all.y0 << " .. " << all.x1 << "," << all.y1;
        // Each piece touches the part it belongs to (the hat the head, the boot the foot).
        size_t k = 0;
        for (const auto& c : fig->children()) {
            if (c->name.rfind("piece_", 0) != 0) continue;
            // "piece_<shape>@<part>"
            const std::string shape = c->name.substr(6, c->name.find('@') - 6);
            // For "piece_cap@Head" the '@' is at 9, so the shape is the 3 characters from 6,
            // "cap", and the part is what follows, "Head".
            const std::string partName = c->name.substr(c->name.find('@') + 1);
            // Shape and part must both match, so a shape worn on two parts resolves to the record
            // of the right one.
            const auto it = std::find_if(o.outfitParts.begin(), o.outfitParts.end(), [&](const OutfitPartRecord& p) {
                return p.shape == shape && BodyPartName(p.bodyPart_StickMan) == partName;
            });
            ASSERT_NE(it, o.outfitParts.end()) << c->name;
            // The body array is indexed by the enum's value, which is why the record's part can be
            // cast straight to an index.
            qv::Node* part = dress->body[static_cast<size_t>(it->bodyPart_StickMan)].get();
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(BoxOf(*c->GetComponent<qv::Image>()).Meets(BoxOf(*part->GetComponent<qv::Image>()), 0.05f))
                << shape << " is not on " << BodyPartName(it->bodyPart_StickMan);
            ++k;
        }
        EXPECT_EQ(k, pieces);
        // Remove this figure before the next outfit is put under the same holder.
        scene->Destroy(fig);
    }
}

TEST_F(OutfitPicture, TheUndressedFigureStandsOnItsFeetWithItsHeadOnTop) {
    qv::Node* fig = Figure(0);
    auto* dress = fig->GetComponent<AddOutfitStickMan>();
    ASSERT_NE(dress, nullptr);
    Box all;
    for (const auto& c : fig->children()) {
        // Outfit 0 is the bare figure, so no child may carry the clothing prefix.
        EXPECT_EQ(c->name.rfind("piece_", 0), std::string::npos);
        const Box b = BoxOf(*c->GetComponent<qv::Image>());
        all.Add({b.x0, b.y0});
        all.Add({b.x1, b.y1});
    }
    const FighterRig& rig = FighterTemplates::Rig();
    EXPECT_NEAR(all.y0, 0.f, 0.1f) << "the feet on the ground";
    // The head rests on the neck with its whole diameter above it, hence two radii.
    EXPECT_NEAR(all.y1, rig.bodyHeight + rig.torso + rig.neck + 2.f * rig.headRadius, 0.1f) << "the head on top";
    const Box head = BoxOf(*dress->body[0]->GetComponent<qv::Image>());
    const Box lFoot = BoxOf(*dress->body[static_cast<size_t>(BodyPart_StickMan::L_Foot)]->GetComponent<qv::Image>());
    // The total height would also be right for a figure drawn upside down. Comparing the head's
    // underside with the top of the foot settles which way it stands.
    EXPECT_GT(head.y0, lFoot.y1 + 4.f);
}

TEST_F(OutfitPicture, TheSkinTintsTheBodyNotThePiecesAndPiecesLayerAsInTheArena) {
    const OutfitRecord& scout = catalogue.outfits[2];  // cap, cape, boots
    // The test relies on this outfit's pieces by position, so a reordered catalogue stops here
    // instead of failing confusingly below.
    ASSERT_EQ(scout.outfitParts[1].shape, "cape");
    qv::Node* fig = Figure(scout.id);
    auto* dress = fig->GetComponent<AddOutfitStickMan>();
    ASSERT_NE(dress, nullptr);
    // The torso's image is held apart from these eleven, so it is checked on its own.
    ASSERT_EQ(dress->imgBody.size(), 11u);
    ASSERT_TRUE(dress->torsoImg);
    for (const auto& img : dress->imgBody) EXPECT_EQ(img->color, scout.skin);
    EXPECT_EQ(dress->torsoImg->color, scout.skin);
    for (const auto& c : fig->children()) {
        if (c->name.rfind("piece_", 0) == 0) {
            // White means the piece was left untinted.
            EXPECT_EQ(c->GetComponent<qv::Image>()->color, qv::Color::White()) << c->name;
        }
    }
    // A card may tint the figure again: only the body follows.
    const qv::Color shadow{0.1f, 0.1f, 0.1f, 1.f};
    dress->SetSkinStickManUI(shadow);
    EXPECT_EQ(dress->torsoImg->color, shadow);
    EXPECT_EQ(fig->children()[static_cast<size_t>(IndexOf(fig, "piece_cap@Head"))]->GetComponent<qv::Image>()->color, qv::Color::White());
    // The cape hangs behind the body, the cap over the head.
    EXPECT_LT(IndexOf(fig, "piece_cape@Torso"), IndexOf(fig, "Torso"));
    EXPECT_GT(IndexOf(fig, "piece_cap@Head"), IndexOf(fig, "Head"));

    // A coat lies over the front thigh; the string arm is over everything.
    qv::Node* pirate = Figure(9);
    // The coat has to fall between two body parts in the child order, so it is compared with one
    // on either side.
    EXPECT_GT(IndexOf(pirate, "piece_coat@Torso"), IndexOf(pirate, "L_LegUpper"));
    EXPECT_LT(IndexOf(pirate, "piece_coat@Torso"), IndexOf(pirate, "R_ArmUpper"));
}

TEST_F(OutfitPicture, AnUnknownOutfitShowsTheUndressedFigureAndSaysSo) {
    // 77 is an id the catalogue does not have. Put answers with the figure of outfit 0 and a log
    // line, not with null.
    qv::Node* fig = Figure(77);
    ASSERT_NE(fig, nullptr);
    EXPECT_EQ(fig->name, OutfitUIArt::TemplateName(0));
    EXPECT_TRUE(qv::Log::Contains("no outfit 77"));
    // The holder keeps one live picture.
    qv::Node* again = Figure(4);
    // The replaced figure is switched off, and its node can still be read at this point.
    EXPECT_FALSE(fig->activeSelf());
    EXPECT_TRUE(again->activeSelf());
    // Without a holder there is nowhere to put a picture, so the result is null even for a known
    // outfit.
    EXPECT_EQ(OutfitUIArt::Put(nullptr, 4), nullptr);
}

}  // namespace
