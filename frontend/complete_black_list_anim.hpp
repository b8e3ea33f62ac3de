#pragma once
// The completion panel's animation: with "IsRun" set, restarting it brings in the spin and
// refresh buttons (they grow from nothing) and, at its last key frame, tells UIEffect that the
// panel is ready (UIEffect::EndCompleteBlackListAnim, which spins the wheel). Without "IsRun" it
// rests with both buttons away.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
}  // namespace qv

class CompleteBlackListAnim : public qv::Behaviour {
public:
    qv::Ref<qv::Node> claim, refresh;  // what the animation brings in
    float buttonsInSeconds = 0.35f;    // the buttons grow in
    float eventSeconds = 2.5f;         // from the restart to the last key frame

    // The controller's one parameter, "IsRun"; any other name is logged and ignored.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Plays from the first frame for the current parameter.
    void Restart();
    bool isPlaying() const { return isPlaying_; }

private:
    qv::Routine Play();
    bool isRun_ = false;
    qv::RoutineHandle playing_;
    bool isPlaying_ = false;
};
