// Putting the Christmas event into the game scene: the manager and its authored values, the
// falling gift's template, the burst, and the three boxes on the main panel.
#include <string>

#include "combat/combat_layers.hpp"
#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "match/skeleton_graphic.hpp"
#include "live/gift_noel.hpp"
#include "live/noel_manager.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

namespace {

constexpr const char* kSkeleton = "gift_noel";

// The defaults stand in whenever noel.json or one of its entries is missing, so a box can be drawn
// without any authored look.
struct BoxLook {
    std::string skin = "default";
    float scale = 1.f;
};

struct Authored {
    std::array<BoxLook, NoelManager::kBoxes> menu;
    BoxLook falling{"default", 0.024f};
};

// Starts from the defaults and overrides only what the document gives. A null document returns
// them untouched, and one that is not an object finds no keys, with the same result.
Authored ReadLooks(const nlohmann::json* doc, const std::string& where) {
    Authored a;
    if (!doc) return a;
    if (auto it = doc->find("menuBoxes"); it != doc->end() && it->is_array())
        for (size_t i = 0; i < a.menu.size() && i < it->size(); ++i) {
            // A bad entry is skipped but keeps its place in the list: if entry 2 is null, box 2
            // has the default look and entry 3 still goes to box 3.
            if (!(*it)[i].is_object()) continue;
            JsonFields f((*it)[i], where + ": menuBoxes " + std::to_string(i + 1));
            a.menu[i].skin = f.String("skin", "default");
            a.menu[i].scale = f.Float("scale", 1.f, 0.2f, 4.f);
        }
    if (auto it = doc->find("fallingGift"); it != doc->end() && it->is_object()) {
        JsonFields f(*it, where + ": fallingGift");
        a.falling.skin = f.String("skin", "default");
        // The fallback 0.024 is also written in Authored, which covers a missing fallingGift
        // object; change the two together.
        a.falling.scale = f.Float("scale", 0.024f, 0.001f, 1.f);
    }
    return a;
}

std::optional<nlohmann::json> ReadNoelFile() { return ContentFiles::ReadJson(ContentFiles::Path("noel.json")); }

// Returns `def`, with a warning, unless the value is an array of exactly two numbers. The size is
// tested before the elements are read, and their types before get<float>, which would throw on a
// string.
qv::Vec2 ReadPoint(const nlohmann::json& doc, const char* name, qv::Vec2 def, const std::string& where) {
    auto it = doc.find(name);
    if (it == doc.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        qv::Log::Warning(where + ": \"" + name + "\" is not a point [x, y]; the built-in place is used");
        return def;
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

void RegisterGiftTemplate(const BoxLook& look) {
    // The look is captured by copy: Build's own `looks` is gone once Build returns, while the
    // template may still be used to make boxes.
    qv::Templates::Register("giftNoel", [look](qv::Node& root) {
        root.tag = "Gift";
        root.layer = CombatLayers::Gift;
        auto* rb = root.AddComponent<qv::Rigidbody2D>();
        // Kinematic, because GiftNoel::Fall sets the position itself every frame; gravity on a
        // dynamic body would pull against it.
        rb->SetBodyType(qv::RigidbodyType2D::Kinematic);
        auto* col = root.AddComponent<qv::BoxCollider2D>();
        col->SetIsTrigger(true);
        // The wrapped box (96 x 88 skeleton units, lid and bow included) from its foot, the node,
        // up; the parachute above it is not a target.
        col->SetSize({96.f * look.scale, 88.f * look.scale});
        // Half the height, which puts the box's lower edge at the node. At scale 0.024 the trigger
        // is 2.304 wide and 2.112 high, with its centre 1.056 above the node.
        // GiftNoel::OnGiftExplosion adds this offset to find where the burst and coins start, so
        // size and offset must change together.
        col->SetOffset({0.f, 44.f * look.scale});
        auto* anim = root.AddComponent<qv::SkeletonAnimation>();
        anim->skeletonName = kSkeleton;
        anim->initialSkin = look.skin;
        anim->initialAnimation = "fall";
        anim->scale = look.scale;
        anim->sortingOrder = 18;
        auto* gift = root.AddComponent<GiftNoel>();
        gift->trigger = col;
    });
}

}  // namespace

bool NoelManager::EnabledInSettings() { return qv::Settings::GetBool("events.christmas", true); }

// Returns null when the event is off, so a caller must be ready for no manager. A null `ui` is
// accepted: the manager is still built and gifts can fall, but there are no menu boxes.
NoelManager* NoelManager::Build(qv::Scene& scene, UIManager* ui) {
    if (!EnabledInSettings()) {
        qv::Log::Info("christmas event: off (events.christmas in settings)");
        return nullptr;
    }
    qv::Node* n = scene.CreateNode("NoelManager");
    auto* nm = n->AddComponent<NoelManager>();
    // Both markers must exist before LoadAuthored, which places them. DropGift reads minX as one
    // side and the drop height, and maxX as the other side and the ground height.
    nm->minX = scene.CreateNode("minX", n);
    nm->maxX = scene.CreateNode("maxX", n);
    nm->LoadAuthored();

    // The file is read a second time here: LoadAuthored keeps only times, flags and places, while
    // the looks are needed just during the build.
    const std::optional<nlohmann::json> doc = ReadNoelFile();
    const Authored looks = ReadLooks(doc ? &*doc : nullptr, "noel.json");
    RegisterGiftTemplate(looks.falling);
    // Two boxes can be in play (one in the air, one lying on the ground).
    if (qv::Node* p = scene.Find("ObjectPool"))
        if (auto* pool = p->GetComponent<qv::ObjectPool>()) pool->startupPools.push_back({nm->giftNoelTemplate, 2});

    // The burst: gold stars with confetti and snow, played where a gift bursts.
    if (qv::Node* fx = qv::Instantiate(scene, qv::Template("effectGift"), n)) {
        // The extra parts are made as children of the burst, since GiftNoel::OnGiftExplosion
        // switches on that one node and plays each particle system found under it.
        for (const char* part : {"effectGiftConfetti", "effectGiftSnow"}) qv::Instantiate(scene, qv::Template(part), fx);
        fx->SetActive(false);
        nm->effectGift = fx->GetComponent<qv::ParticleSystem>();
    }
    // Only a warning, as GiftNoel::OnGiftExplosion tests for the effect and pays its coins without
    // it.
    if (!nm->effectGift) qv::Log::Warning("christmas event: no burst effect \"effectGift\"");

    qv::Node* panel = ui ? ui->mainPanel.get() : nullptr;
    qv::Node* boxes = panel ? qv::UILayout::Load(ContentFiles::Path("ui/noel_boxes.json"), panel) : nullptr;
    if (!boxes) qv::Log::Error("christmas event: the menu boxes (ui/noel_boxes.json) could not be built");
    // Must come before the skins are set below, because it creates the animations they are set on.
    // With no boxes it returns at once and the loop finds only empty references.
    nm->BindBoxes(boxes);
    for (size_t i = 0; i < nm->giftAnim.size(); ++i)
        if (qv::SkeletonAnimation* a = nm->giftAnim[i].get()) {
            a->SetSkin(looks.menu[i].skin);
            if (auto* g = a->node()->GetComponent<SkeletonGraphic>()) g->scale = looks.menu[i].scale;
        }
    if (boxes) LanguageManager::Localise(boxes);
    return nm;
}

void NoelManager::LoadAuthored() {
    const std::optional<nlohmann::json> doc = ReadNoelFile();
    if (!doc || !doc->is_object()) {
        qv::Log::Warning("christmas event: content/noel.json unreadable; built-in times and places are used");
    } else {
        const std::string where = "noel.json";
        if (auto it = doc->find("timeGift"); it != doc->end() && it->is_array()) {
            const std::vector<int> minutes = JsonFields::WholeNumbers(*it, where + ": timeGift", 1, 24 * 60);
            // A list shorter than the boxes leaves the remaining times as they were, and extra
            // numbers are ignored.
            for (size_t i = 0; i < timeGift.size() && i < minutes.size(); ++i) timeGift[i] = minutes[i];
        }
        // Anything but a JSON true counts as false. SetTimeGiftText leaves a box marked true
        // before its timer step, so that box never becomes ready.
        if (auto it = doc->find("isGiftCollected"); it != doc->end() && it->is_array())
            for (size_t i = 0; i < isGiftCollected.size() && i < it->size(); ++i)
                isGiftCollected[i] = (*it)[i].is_boolean() && (*it)[i].get<bool>();
        // The two points fall back separately, so a mistake in one does not discard the other.
        const qv::Vec2 a = ReadPoint(*doc, "minX", {-7.f, 11.5f}, where);
        const qv::Vec2 b = ReadPoint(*doc, "maxX", {3.f, -7.5f}, where);
        if (qv::Node* m = minX.get()) m->SetLocalPosition({a.x, a.y, 0.f});
        if (qv::Node* m = maxX.get()) m->SetLocalPosition({b.x, b.y, 0.f});
    }
}

void NoelManager::BindBoxes(qv::Node* root) {
    if (!root) return;
    // The listeners hold a reference that is tested on each press instead of a bare `this`, so a
    // press that comes after the manager has gone does nothing.
    qv::Ref<NoelManager> self(this);
    for (int gift = 1; gift <= kBoxes; ++gift) {
        // Boxes count from 1 in node names, listeners and stored keys, but from 0 in the arrays:
        // gift 2 is found under "gift2/" and kept at index 1.
        const size_t i = static_cast<size_t>(gift - 1);
        const std::string box = "gift" + std::to_string(gift) + "/";
        qv::Node* btn = qv::UILayout::Find(root, box + "giftBtnNoel");
        giftBtn[i] = btn ? btn->GetComponent<qv::Button>() : nullptr;
        timeGiftTxt[i] = qv::UILayout::Find<qv::Text>(root, box + "Timer/timeGiftTxt");
        giftTxt[i] = qv::UILayout::Find<qv::Text>(root, box + "Amount/giftTxt");
        if (qv::Button* b = giftBtn[i].get()) {
            // Not pressable until SetGiftBtnNoel finds the timer run out.
            b->interactable = false;
            b->onClick.AddListener([self, gift] {
                if (NoelManager* m = self.get()) m->PressedGiftBtnNoel(gift);
            });
        }
        if (qv::Node* holder = qv::UILayout::Find(root, box + "giftBtnNoel/giftAnim")) {
            auto* anim = holder->AddComponent<qv::SkeletonAnimation>();
            // The SkeletonGraphic added below draws this skeleton among the menu's elements, so
            // the animation must not draw itself as well.
            anim->drawnByOwner = true;
            anim->Load(kSkeleton);
            anim->SetAnimation(0, "idle", true);
            giftAnim[i] = anim;
            auto* g = holder->AddComponent<SkeletonGraphic>();
            g->skeleton = anim;
            g->offset = {0.f, 10.f};
        }
    }
    if (auto* title = qv::UILayout::Find<qv::Text>(root, "Title")) title->node()->AddComponent<FitText>();
}
