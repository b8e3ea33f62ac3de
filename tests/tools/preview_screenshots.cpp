// Pictures of the animated character for a person to look at (scripts/preview_screenshots.sh):
// a sheet of every outfit with its own bow, the figure in a few skins at the new-weapon panel's
// size, the new-weapon panel announcing an outfit and a bow, the outfit store's figure walking in
// and out, and the win panel's next boss.
#include <cstdio>
#include <string>

#include "core/prefs_array_store.hpp"
#include "frontend/main_menu_scene.hpp"
#include "match/character_preview_anim.hpp"
#include "match/ui_test_scene.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/ui/ui_layout.hpp"

namespace {

bool Shoot(SceneFixture& s, const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name + ".png";
    const bool ok = s.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// Every outfit in two rows of ten, each holding a different bow, named underneath.
bool Sheet(const std::string& dir) {
    MenuScene m;
    std::string cells;
    for (int i = 0; i < 20; ++i) {
        const int x = -576 + (i % 10) * 128, y = i < 10 ? 150 : -200;
        cells += std::string(i ? "," : "") + "{ \"name\": \"Cell" + std::to_string(i) +
                 "\", \"kind\": \"group\", \"anchor\": \"center\", \"position\": [" + std::to_string(x) + ", " + std::to_string(y) +
                 "], \"size\": [124, 260], \"children\": [ { \"name\": \"Figure\", \"kind\": \"group\", \"anchor\": \"stretch\" }, "
                 "{ \"name\": \"Name\", \"kind\": \"text\", \"anchor\": \"bottom\", \"position\": [0, -14], \"size\": [124, 24], "
                 "\"text\": \"\", \"fontSize\": 16, \"bold\": true, \"color\": \"#ffffff\" } ] }";
    }
    const std::string layout = "{ \"name\": \"SheetCanvas\", \"kind\": \"canvas\", \"sortingOrder\": 95, \"children\": [ "
                               "{ \"name\": \"Back\", \"kind\": \"image\", \"anchor\": \"stretch\", \"color\": \"#2b4470\", \"gradient\": \"#17263f\" }," +
                               cells + "] }";
    qv::Node* sheet = qv::UILayout::LoadString(layout, m.ui->node(), "sheet");
    if (!sheet) return false;
    for (int i = 0; i < 20; ++i) {
        qv::Node* cell = qv::UILayout::Find(sheet, "Cell" + std::to_string(i));
        qv::Node* figure = qv::UILayout::Find(cell, "Figure");
        CharacterPreviewAnim* p = CharacterPreviewAnim::AddTo(*figure, 0.5f, 30.f, false);
        const OutfitRecord& o = m.gc->outfitOfPlayers[static_cast<size_t>(i)];
        p->SetSkinAndWeapon(o.idAnim, m.gc->bows[static_cast<size_t>((i * 7) % m.gc->bows.size())].idAnim);
        if (auto* t = qv::UILayout::Find<qv::Text>(cell, "Name")) t->text = o.nameOutfit;
    }
    m.StepSeconds(0.6f);
    return Shoot(m, dir, "preview_sheet");
}

// The new-weapon panel as the outfit store announces an earned outfit, wearing each of a few.
bool NewOutfit(const std::string& dir) {
    bool ok = true;
    MenuScene::Setup s;
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::curBow, 12); };
    MenuScene m(s);
    // Outfit ids: set1, set12, set18, Santa; then the bare figure.
    for (int id : {1, 12, 18, 19}) {
        m.ui->GetOutfitUnlockOutfitPanel(id);
        m.StepSeconds(0.7f);
        ok &= Shoot(m, dir, "new_outfit_" + m.gc->outfitOfPlayers[static_cast<size_t>(id - 1)].idAnim);
        m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
    }
    m.ui->GetOutfitUnlockOutfitPanel(1);
    m.ui->StartCharacterPreview(*m.ui->animGetNewWeapon, "0", m.gc->bows[12].idAnim);
    if (auto* t = m.ui->nameNewWeapon.get()) t->text = "(no outfit)";
    m.StepSeconds(4.3f);  // at the shot
    ok &= Shoot(m, dir, "new_outfit_empty_shooting");
    m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
    // A bow after the outfits: the bow store's own announcement, with no figure left over.
    m.Tap(MenuScene::Main("BowStoreBtn"));
    m.StepSeconds(0.5f);
    m.ui->ShowNewBowGetNewWeaponPanel(*m.ui->BowCellOf(7));
    m.StepSeconds(0.5f);
    ok &= Shoot(m, dir, "new_bow");
    return ok;
}

// The outfit store's walking figure: walking in, standing, shooting, walking on out.
bool Walk(const std::string& dir) {
    MenuScene::Setup s;
    s.profile = [] {
        PrefsArrayStore::SetIntArray(GamePlayVariable::outfitUnlocked, {11});
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, 10);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curBow, 22);
    };
    MenuScene m(s);
    m.Tap(MenuScene::Main("OutfitStoreBtn"));
    bool ok = true;
    float at = 0.f;
    // Drawn every frame as the game draws it: the interface lays a moving element out as it goes.
    qv::SoftwareTarget target(1280, 720);
    qv::Renderer renderer;
    for (auto [t, name] : {std::pair{0.5f, "walk_in"}, {1.6f, "standing"}, {3.3f, "shooting"}, {5.5f, "walk_out"}}) {
        for (; at < t; at += SceneFixture::kFrame) {
            m.Step();
            renderer.Render(*m.scene, target);
        }
        ok &= Shoot(m, dir, std::string("store_") + name);
    }
    return ok;
}

bool NextBoss(const std::string& dir) {
    UIScene::Setup s;
    s.level = 11;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::startLv, 10);
        qv::PlayerPrefs::SetInt(GamePlayVariable::endLv, 14);
    };
    UIScene u(s);
    u.ui->outfitBlackLists = {0, 16, 10, 2, 3};
    u.ui->bowBlackLists = {1, 29, 6, 4, 5};
    u.StartLevel();
    u.manager->OnEndWinGameCampain();
    u.StepSeconds(1.f);
    bool ok = Shoot(u, dir, "win_next_boss");
    u.StepSeconds(3.2f);
    ok &= Shoot(u, dir, "win_next_boss_shooting");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    qv::Log::SetEcho(false);
    bool ok = Sheet(dir);
    ok &= NewOutfit(dir);
    ok &= Walk(dir);
    ok &= NextBoss(dir);
    return ok ? 0 : 1;
}
