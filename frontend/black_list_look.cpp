/*
 * Lays the values of black_list.json over the struct's defaults, so a missing or malformed file
 * still gives a complete set. Load reads the file on each call, while Get loads on first use and
 * returns that same object afterwards.
 */
#include "frontend/black_list_look.hpp"

#include <climits>

#include "core/content_files.hpp"
#include "engine/core/log.hpp"

BlackListLook BlackListLook::Load() {
    BlackListLook look;
    auto doc = ContentFiles::ReadJson(ContentFiles::Path("black_list.json"));
    if (!doc || !doc->is_object()) {
        qv::Log::Warning("black_list.json: not read; the built-in black-list values are used");
        return look;
    }
    JsonFields f(*doc, "black_list.json");
    // The cap of INT_MAX / 8 matches BlackListWheel::RefreshRange, which multiplies a base by up
    // to 8.
    if (doc->contains("goldBonus") && (*doc)["goldBonus"].is_array() && (*doc)["goldBonus"].size() == 4)
        look.goldBonus = JsonFields::WholeNumbers((*doc)["goldBonus"], "black_list.json goldBonus", 0, INT_MAX / 8);
    else
        qv::Log::Warning("black_list.json: \"goldBonus\" is not a list of four amounts; the built-in ones are used");
    look.cardPitch = f.Float("cardPitch", look.cardPitch, 50.f, 1000.f);
    look.completeCardScale = f.Float("completeCardScale", look.completeCardScale, 0.1f, 2.f);
    look.stampStartScale = f.Float("stampStartScale", look.stampStartScale, 0.1f, 10.f);
    look.cardSlideFrom = f.Float("cardSlideFrom", look.cardSlideFrom, -4000.f, 4000.f);
    look.buttonsInSeconds = f.Float("buttonsInSeconds", look.buttonsInSeconds, 0.05f, 5.f);
    // The lower bound is the buttonsInSeconds just read, so these two lines must keep their order.
    look.autoSpinSeconds = f.Float("autoSpinSeconds", look.autoSpinSeconds, look.buttonsInSeconds, 30.f);
    return look;
}

const BlackListLook& BlackListLook::Get() {
    static const BlackListLook look = Load();
    return look;
}
