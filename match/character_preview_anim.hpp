#pragma once
// The animated character of the stores and panels: a skeleton on the same node wearing an
// outfit's skin and holding a bow and its arrow, chosen by their animation ids. A walking figure
// (isMove) walks in, stands, shoots and walks on out of view, then comes round again; a standing
// one stays where it is and shoots every few seconds.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace qv {
class Node;
class SkeletonAnimation;
}  // namespace qv

class CharacterPreviewAnim : public qv::Behaviour {
public:
    CharacterPreviewAnim() = default;
    // isMove is known before the component wakes: being shown starts a standing figure's cycle.
    explicit CharacterPreviewAnim(bool walks) : isMove(walks) {}

    // The skin and the two attachments an outfit id and a bow id stand for.
    struct Look {
        std::string skin = "empty";
        std::string bow;
        std::string arrow;
    };
    static Look LookOf(const std::string& idOutfit, const std::string& idBow);

    // Seconds a walking / standing figure idles before it shoots, how long it holds after the
    // shot, and the walk: this far in local x over this long.
    static constexpr float kIdleWalking = 2.f;
    static constexpr float kIdleStanding = 4.f;
    static constexpr float kHoldAfterShot = 2.f;
    static constexpr float kWalkDistance = 400.f;
    static constexpr float kWalkSeconds = 1.f;

    bool isMove = false;
    bool isUpgrading = false;
    // Slot names: entry 0 holds the arrow, entry 1 the bow.
    std::vector<std::string> attachments{"arrow", "bow"};
    float curTime = 0.f;
    bool isRun = false;
    // Where the figure stood when it was made: a walking figure comes back here to walk in again.
    float startLocalPosX = 0.f;

    // Wears the skin, puts the slots back to their set-up pose, hangs the arrow and the bow and
    // shows the figure so at once.
    void SetSkinAndWeapon(const std::string& idOutfit, const std::string& idBow);
    // Idles from now and counts towards the next shot (dressed first with isSetSkinAndSlot).
    void OnStart(const std::string& idOutfit, const std::string& idBow, bool isSetSkinAndSlot);
    // Back to the start and walking in; the count starts once it arrives.
    void OnCompleteTweenEndAnim();
    // The upgrade's cheer where the figure stands, then the usual hold and walk on.
    void OnUpgradeAnim();
    // Arrived: counting towards the shot.
    void OnStartMove();

    // A preview on an interface element: the character skeleton drawn in the element's rect,
    // `scale` skeleton units to canvas units, its feet `lift` above the rect's bottom. A walking
    // figure's element is placed where it starts, kWalkDistance left of x 0 of its parent, where
    // it stands (and where OnUpgradeAnim puts it); it walks on out to kWalkDistance right of it.
    //   animOutfit = CharacterPreviewAnim::AddTo(*node, 0.9f, 0.f, true);
    //   animOutfit->SetSkinAndWeapon(outfitIdAnim, bowIdAnim);
    //   animOutfit->OnCompleteTweenEndAnim();   // walks in
    static CharacterPreviewAnim* AddTo(qv::Node& holder, float scale, float lift, bool walks);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    qv::SkeletonAnimation* Skeleton();
    void Play(const std::string& animation, bool loop);
    // Stops the walk and the hold; every entry that restarts the cycle calls it first.
    void StopCycle();
    // An element is laid out once before the figure moves it, so a later first layout keeps it.
    void LayOutBeforeMoving();
    void StartEndAnim();
    qv::Routine EndAnim();
    qv::Routine UpgradeAnim();
    qv::RoutineHandle routine_;
};
