// Box2D times every step, island and phase with gettimeofday for a profile this game never reads;
// on a virtual machine those clock reads cost as much as solving a small island. The library calls
// its timer through the dynamic linker, so these definitions, linked into the program, take the
// place of the library's own and make the profile free (all its times read as zero).
#include <box2d/b2_timer.h>

#include "engine/physics/physics_world.hpp"

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.f; }

// Called by the world so that the linker keeps this file in the program.
void qv::PhysicsWorld::UseSilentTimer() {}
