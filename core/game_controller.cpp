/*
 * Keeps the player's balances, settings and chosen gear in memory, along with the authored bows,
 * outfits and backgrounds. LoadAuthoredContent has to fill those lists before Start runs, because
 * Start picks a background from them, checks the stored profile against them and sorts the bows
 * into groups. Awake publishes the shared instance that the static StoreGoldChange works through.
 * After loading, gains and spending change the field first and then write its new value to the
 * preferences.
 */
#include "core/game_controller.hpp"
#include "core/stored_numbers.hpp"

#include <algorithm>

#include "core/bow_catalogue.hpp"
#include "core/content_files.hpp"
#include "core/game_play_variable.hpp"
#include "core/outfit_catalogue.hpp"
#include "core/prefs_array_store.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/shape_art.hpp"

void GameController::Awake() {
    // The first controller to wake keeps the role. A later one does not replace it, and OnDestroy
    // clears the pointer only for its holder, so destroying a duplicate leaves the instance in
    // place.
    if (!instance) instance = this;
}

void GameController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameController::LoadAuthoredContent() {
    BowCatalogue bowCat = BowCatalogue::LoadDefault();
    bows = std::move(bowCat.bows);
    bowPagePrices = std::move(bowCat.valueAccessory);
    OutfitCatalogue outfitCat = OutfitCatalogue::LoadDefault();
    outfitOfPlayers = std::move(outfitCat.outfits);
    outfitPagePrices = std::move(outfitCat.valueAccessory);

    // Cleared before the file is read, so a repeated call does not append to the old lists and a
    // failed read leaves them empty.
    bg.clear();
    cloud1.clear();
    cloud2.clear();
    const std::string path = ContentFiles::Path("game.json");
    auto doc = ContentFiles::ReadJson(path);
    if (!doc || !doc->contains("backgrounds") || !(*doc)["backgrounds"].is_array()) {
        // ReadJson has already logged a file it could not read or parse, so only a document
        // without the list is reported here.
        if (doc) qv::Log::Error(path + ": no \"backgrounds\" list; the scene has no background");
        return;
    }
    const auto& list = (*doc)["backgrounds"];
    for (size_t i = 0; i < list.size(); ++i) {
        JsonFields f(list[i], path + ": background " + std::to_string(i));
        std::string picture = f.String("bg", "");
        // Skipping happens before any of the three lists grows. They are pushed to together, so
        // one index picks a background and its own two clouds, even when a cloud name is empty.
        if (picture.empty()) continue;  // logged by the read
        bg.push_back(picture);
        cloud1.push_back(f.String("cloud1", ""));
        cloud2.push_back(f.String("cloud2", ""));
    }
}

void GameController::Start() {
    ShowBackground();
    MeasureScreen();
    LoadProfile();
    countPlay = 0;
    qv::AudioSource* own = node()->GetComponent<qv::AudioSource>();
    if (SoundAndAudioManager::instance && own)
        SoundAndAudioManager::instance->SetSound(own);
    else
        qv::Log::Warning(
            "GameController: no sound manager or no audio source of its own; music switch not applied");
    BowGroups groups = GroupBows(bows);
    bow1 = std::move(groups.bow1);
    bow2Together = std::move(groups.bow2Together);
    bow2Discrete = std::move(groups.bow2Discrete);
    bow3Discrete = std::move(groups.bow3Discrete);
    bow3Together = std::move(groups.bow3Together);
}

void GameController::ShowBackground() {
    if (bg.empty()) {
        qv::Log::Warning("GameController: no background pictures authored");
        rdBG = 0;
        return;
    }
    // The result indexes bg without a further check, which relies on Range leaving out its upper
    // bound. When bg is empty, rdBG is 0 but points at nothing, so readers must test the list
    // first.
    rdBG = qv::Random::Range(0, static_cast<int>(bg.size()));
    if (qv::ShapeArt* picture = bgImg.get()) picture->Load(bg[static_cast<size_t>(rdBG)]);
}

void GameController::MeasureScreen() {
    if (const qv::Camera* cam = qv::Camera::main) {
        // These are the world coordinates of the screen's far edges, not its full extent: with the
        // camera centred on the origin, each is half of what is visible.
        width = cam->ScreenToWorldPoint(qv::Vec3(static_cast<float>(qv::Screen::width), 0.f, 0.f)).x;
        height = cam->ScreenToWorldPoint(qv::Vec3(0.f, static_cast<float>(qv::Screen::height), 0.f)).y;
        return;
    }
    // The game camera is 20 units tall about the origin; measure as it would.
    qv::Log::Warning("GameController: no main camera; screen edges taken from the standard view");
    // Half of the 20 units, to match the edge coordinates measured above. A 1920 by 1080 screen
    // gives a width of 10 * 1920 / 1080, about 17.8; a height of zero would divide by zero, so
    // 16:9 is assumed then.
    height = 10.f;
    width = qv::Screen::height > 0
                ? 10.f * static_cast<float>(qv::Screen::width) / static_cast<float>(qv::Screen::height)
                : 10.f * 16.f / 9.f;
}

void GameController::StoreItemsGain(int healAdd, int shieldAdd) {
    // A zero amount leaves both the field and its key alone, so gaining one kind of item writes
    // only that kind.
    if (healAdd != 0) {
        heal = StoredNumbers::Add(heal, healAdd);
        qv::PlayerPrefs::SetInt(GamePlayVariable::heal, heal);
    }
    if (shieldAdd != 0) {
        shield = StoredNumbers::Add(shield, shieldAdd);
        qv::PlayerPrefs::SetInt(GamePlayVariable::shield, shield);
    }
}

void GameController::LoadProfile() {
    using G = GamePlayVariable;
    using qv::PlayerPrefs;
    // Runs before the reads so that the fields pick up whatever it changes in the store.
    StoredNumbers::ClampStored();
    startLv = PlayerPrefs::GetInt(G::startLv);
    endLv = PlayerPrefs::GetInt(G::endLv);
    control = PlayerPrefs::GetInt(G::control);
    level = PlayerPrefs::GetInt(G::level);
    gold = PlayerPrefs::GetInt(G::gold);
    maxGold = PlayerPrefs::GetInt(G::maxGold);
    sound = PlayerPrefs::GetInt(G::sound);
    music = PlayerPrefs::GetInt(G::audio);
    language = PlayerPrefs::GetInt(G::language);
    bestScore = PlayerPrefs::GetInt(G::bestScore);
    score = PlayerPrefs::GetInt(G::curScore);
    currentBow = PlayerPrefs::GetInt(G::curBow);
    currentOutfit = PlayerPrefs::GetInt(G::curOutfit);
    heal = PlayerPrefs::GetInt(G::heal);
    shield = PlayerPrefs::GetInt(G::shield);
    // The day step sets it again after a new day's reset; read here so the start-up's ladder
    // buttons follow the stored count whatever runs first.
    countWatchAdsBonus = PlayerPrefs::GetInt(G::countWatchAdsBonus);
    isPlayTutorial = PlayerPrefs::GetInt(G::isPlayTutorial);
    // A damaged profile must not index past the catalogue; the stored keys stay as they are.
    if (!bows.empty() && (currentBow < 0 || currentBow >= static_cast<int>(bows.size()))) {
        qv::Log::Warning("GameController: stored bow " + std::to_string(currentBow) +
                         " does not exist; bow 0 is used");
        currentBow = 0;
    }
    // An outfit of -1 means none is worn and needs no check. With an empty catalogue there is
    // nothing to check against, so the stored number is kept.
    if (!outfitOfPlayers.empty() && currentOutfit != -1) {
        // A worn outfit must exist and be owned: an ordinary one received ("OutfitUnlocked"
        // holds ids from 1) or a bonus outfit, which every player has.
        const char* fault = nullptr;
        // The range test must come first, because the next branch indexes the catalogue with this
        // number.
        if (currentOutfit < 0 || currentOutfit >= static_cast<int>(outfitOfPlayers.size())) {
            fault = " does not exist";
        } else if (!outfitOfPlayers[static_cast<std::size_t>(currentOutfit)].isBonusOutfit) {
            const std::vector<int> owned = PrefsArrayStore::GetIntArray(G::outfitUnlocked);
            // Stored ids are one higher than catalogue positions: outfit 4 is owned if the array
            // holds 5.
            if (std::find(owned.begin(), owned.end(), currentOutfit + 1) == owned.end()) fault = " is not owned";
        }
        if (fault) {
            qv::Log::Warning("GameController: stored outfit " + std::to_string(currentOutfit) + fault + "; none is worn");
            currentOutfit = -1;
        }
    }
    if (control != 0 && control != 1) {
        qv::Log::Warning("GameController: stored side " + std::to_string(control) +
                         " is neither 0 nor 1; left is used");
        control = 0;
    }
}

BowGroups GameController::GroupBows(const std::vector<BowRecord>& bows) {
    BowGroups g;
    // Only ids 0 to 29 are grouped; special bows from 30 up land in no group. A catalogue of 28
    // bows logs an error for 28 and for 29 and still groups the rest.
    for (int id = 0; id < 30; ++id) {
        if (id >= static_cast<int>(bows.size())) {
            qv::Log::Error("GameController: bow " + std::to_string(id) +
                           " is missing from the catalogue; not grouped");
            continue;
        }
        const BowRecord& b = bows[static_cast<size_t>(id)];
        // The first matching flag decides, so a bow lands in exactly one group, and each group
        // lists its ids in ascending order. A bow with none of the four flags, including one with
        // only an effect, goes to bow1.
        if (b.isDoubleArrowDiscrete)
            g.bow2Discrete.push_back(id);
        else if (b.isDoubleArrowTogether)
            g.bow2Together.push_back(id);
        else if (b.isTrippleArrowDiscrete)
            g.bow3Discrete.push_back(id);
        else if (b.isTrippleArrowTogether)
            g.bow3Together.push_back(id);
        else
            g.bow1.push_back(id);
    }
    return g;
}

void GameController::StoreGoldChange(int coinAdd) {
    // The transaction lives until the function returns, so it spans the writes on both paths
    // below.
    qv::PrefsTransaction tx;  // "Gold" and "MaxGold" together
    GameController* gc = instance;
    if (!gc) {
        // No game state to hold the balance: the profile still has to be right.
        StoredNumbers::AddToCounter(GamePlayVariable::gold, coinAdd);
        if (coinAdd > 0) StoredNumbers::AddToCounter(GamePlayVariable::maxGold, coinAdd);
        return;
    }
    // The field, not the stored key, is the starting point here, so the profile must be loaded
    // before the first change; otherwise the stored balance would be overwritten from an unloaded
    // one.
    gc->gold = StoredNumbers::Add(gc->gold, coinAdd);
    // Spending lowers gold but not maxGold, which therefore adds up what was gained. From 100 and
    // 500, a gain of 50 gives 150 and 550; spending 30 then gives 120 and still 550.
    if (coinAdd > 0) {
        gc->maxGold = StoredNumbers::Add(gc->maxGold, coinAdd);
        qv::PlayerPrefs::SetInt(GamePlayVariable::maxGold, gc->maxGold);
    }
    qv::PlayerPrefs::SetInt(GamePlayVariable::gold, gc->gold);
}
