/*
 * Paints one colour over a fighter's arena renderers or its menu images, limbs and torso alike,
 * skipping references that are empty so partly filled figures work.
 */
#include "combat/add_outfit_stick_man.hpp"

#include "engine/render/renderable.hpp"
#include "engine/ui/image.hpp"

void AddOutfitStickMan::SetSkinStickMan(qv::Color color) {
    for (auto& r : spriteBody)
        if (qv::Renderable* p = r.get()) p->tint = color;
    if (qv::Renderable* p = torsoSprite.get()) p->tint = color;
}

void AddOutfitStickMan::SetSkinStickManUI(qv::Color color) {
    for (auto& r : imgBody)
        if (qv::Image* p = r.get()) p->color = color;
    if (qv::Image* p = torsoImg.get()) p->color = color;
}
