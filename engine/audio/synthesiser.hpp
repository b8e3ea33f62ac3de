#pragma once
// Turns a recipe into PCM. Deterministic: the same recipe always gives the same samples, and it
// never draws on the game's Random (noise voices have their own seeded generators).
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/clip_recipe.hpp"

namespace qv {

// Sample frames the recipe's clip has (ClipLength at 44100 Hz, at least one).
int ClipFrames(const ClipRecipe& recipe);
// Interleaved 16-bit samples at 44100 Hz, ClipLength(recipe) long, one or two channels.
std::vector<int16_t> SynthesiseSamples(const ClipRecipe& recipe);
// A ready clip.
AudioClipPtr Synthesise(const ClipRecipe& recipe);
// Reads a looping recipe's clip a block at a time, made as it is read: what it gives is the
// clip's samples over and over. The tails that ring past the loop's end are made first, under
// `policy` (on a worker, or deferred to the first reader).
std::shared_ptr<const LoopSource> MakeLoopSource(const ClipRecipe& recipe, std::launch policy);

}  // namespace qv
