#pragma once
// The fighter a person controls: the campaign player and both fighters of the two-player mode.
// Touches become a bow drag: touch-down fixes the start point, every frame of the drag pulls the
// bow by the offset from it, lifting the finger fires. In the campaign the drag line is drawn;
// during the first, scripted shot the tutorial's hand markers play the finger. At death the
// helmet flies off, the two-player scores change, and 3 s later the fighter respawns (two-player)
// or the campaign offers the revive or ends the match.
#include <string>

#include "combat/stick_man.hpp"

class PlayerController : public StickMan {
public:
    qv::Vec3 startTouchMode2Player;  // world point of the touch that began this drag (two-player)
    int indexTouch = 0;              // index of this fighter's touch in the touch list (two-player)
    qv::Ref<qv::Node> tay0, tay1;    // tutorial hand markers: tay1 shown = finger down, tay0 = lifted

    void Start() override;
    void Update() override;

    void GetHit(float damage, const std::string& bodyPart, qv::ParticleSystem* effectBody,
                qv::ParticleSystem* effectHead, float angle) override;
    void CaculateBonus(const std::string& bodyPart) override;
    void GetBomb(float damage) override;
    // The helmet falls off with the arm's motion.
    void ReleaseOutfit();
    static void ReleaseHelmetOf(StickMan& fighter);
    qv::Routine DestroyFighter() override;

    // Player 1 of the two-player mode (by side and control; the fighter's ID at exactly x = 0).
    bool IsPlayer1() const;
    // The finger that drives this fighter's drag in the two-player mode (-1: none).
    int fingerId = -1;

    // Registers a fighter template of this kind.
    static void RegisterTemplate(const std::string& name, const std::string& dataName = "");

private:
    void UpdateTwoPlayer();
    void UpdateCampaign();
    void UpdateTutorial();
    void BeginShooting();
    // Lets go of a drag whose touch can no longer be followed: the bow is ready for a fresh drag.
    void DropDrag();
    void HideDragLine();
    // The fighter is down: its bar and helmet go, the other side scores in the two-player mode,
    // and its removal starts.
    void Fall(int opponentPoints);
    bool removing = false;
};
