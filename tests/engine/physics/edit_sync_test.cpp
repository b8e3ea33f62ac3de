// Every kind of edit made between two steps reaches Box2D by the end of the next step: the
// shapes, bodies and joints Box2D holds then are read back and compared with those of a world
// built afresh in the edited state.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {

// Everything an edit can change, in one place: Build makes a rig from it, Apply edits a built rig
// to it through the setters (only what differs).
struct RigState {
    Vec2 rigPos{0, 0};
    float torsoScale = 1;      // the head's parent
    Vec2 capsuleSize{0.5f, 1.6f};
    CapsuleDirection2D capsuleDirection = CapsuleDirection2D::Vertical;
    float headRadius = 0.3f;
    Vec2 boxSize{1, 0.2f};
    Vec2 boxOffset{0.5f, 0};
    bool boxTrigger = false;
    float boxDensity = 1;
    float boxFriction = 0.4f;
    float boxBounce = 0;
    bool boxEnabled = true;
    std::vector<Vec2> handPoints{{0, -0.1f}, {0.3f, -0.1f}, {0.3f, 0.1f}, {0, 0.1f}};
    Vec2 handPos{1.1f, 0};
    Vec2 handScale{1, 1};
    bool handActive = true;
    bool handOnSpare = false;  // re-parented under the spare body
    Vec2 postPos{4, -1};       // a collider with no body above: its own static body
    Vec2 jointAnchor{0, 0};
    bool jointUseLimits = true;
    JointAngleLimits2D jointLimits{-30, 60};
    bool jointCollision = false;
    // Build and Apply set this flag before the connected anchor, and a case that gives its own
    // connected anchor turns it off.
    bool jointAuto = true;
    Vec2 jointConnectedAnchor{0, 0};
    bool jointToSpare = false;
    bool jointEnabled = true;
};

// Plain pointers into one scene, which owns the nodes and components; they are good only while
// that scene and those nodes live.
struct Rig {
    Node *rig, *torso, *head, *arm, *hand, *spare, *post;
    CapsuleCollider2D* capsule;
    CircleCollider2D* headCircle;
    BoxCollider2D* box;
    PolygonCollider2D* handPoly;
    HingeJoint2D* hinge;
    Rigidbody2D *torsoRb, *spareRb;
};

// The edit works on a RigState, not on a built rig, so one function gives both the target for
// Apply and the input for the fresh Build.
struct Case {
    const char* name;
    std::function<void(RigState&)> edit;
};
// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One record per Box2D body, fixture and joint, keyed by the node names they belong to.
using Snapshot = std::map<std::string, std::vector<float>>;

// Names a body by what its user data leads to: the Rigidbody2D's node, else the node of the first
// fixture that has a collider, marked "own:", else "anchor". The casts are right only if the
// pointers were stored as exactly Rigidbody2D* and Collider2D*, since a pointer to a derived class
// may hold another address.
std::string NameOf(b2Body* b) {
    auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
    if (rb) return rb->node()->name;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) return "own:" + c->node()->name;
    return "anchor";
}

// Turns a Box2D world into records that can be compared between two worlds. Shapes and joint
// anchors are taken in world space, so how a body's own frame is placed does not matter to them.
// Node names must be unique within the rig, because a second record under the same key would
// overwrite the first.
Snapshot Read(b2World& w) {
    Snapshot s;
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        std::string name = NameOf(b);
        // An anchor that holds nothing has no effect on the simulation, yet its record would make
        // the two snapshots differ in size.
        if (name == "anchor" && !b->GetFixtureList() && !b->GetJointList()) continue;
        // A collider's own static body gets no record of its own; its position still shows through
        // the world-space corners of its fixtures.
        if (name.rfind("own:", 0) != 0) {
            s["body " + name] = {static_cast<float>(b->GetType()), b->IsEnabled() ? 1.f : 0.f, b->GetPosition().x,
                                 b->GetPosition().y, b->GetAngle(), b->GetMass(), b->GetInertia()};
        }
        const b2Transform& xf = b->GetTransform();
        std::map<const Collider2D*, int> pieces;  // Box2D's own list order is not the game's business
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
            // The radius is the real one for a circle, and Box2D's thin skin for a polygon. The
            // corner coordinates follow these five values, so a changed number of corners changes
            // the record's length.
            std::vector<float> v{static_cast<float>(f->IsSensor()), f->GetDensity(), f->GetFriction(), f->GetRestitution(),
                                 f->GetShape()->m_radius};
            if (f->GetType() == b2Shape::e_circle) {
                b2Vec2 p = b2Mul(xf, static_cast<const b2CircleShape*>(f->GetShape())->m_p);
                v.insert(v.end(), {p.x, p.y});
            } else {
                // Anything that is not a circle is read as a polygon. That holds while the
                // colliders here hand Box2D only those two kinds; an edge or chain shape would
                // need a branch of its own.
                auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
                for (int k = 0; k < poly->m_count; ++k) {
                    b2Vec2 p = b2Mul(xf, poly->m_vertices[k]);
                    v.insert(v.end(), {p.x, p.y});
                }
            }
            // The body's name is part of the key, so a hand moved from the arm to the spare body
            // turns "fixture hand on arm #0" into "fixture hand on spare #0". The number counts
            // the pieces of one collider in Box2D's list order.
            s["fixture " + (c ? c->node()->name : std::string("?")) + " on " + name + " #" + std::to_string(pieces[c]++)] = v;
        }
    }
    for (b2Joint* j = w.GetJointList(); j; j = j->GetNext()) {
        // The cast relies on hinges being the only joints in the rig. Naming both bodies in the
        // key makes a joint to another body a different record, not just a changed value.
        auto* r = static_cast<b2RevoluteJoint*>(j);
        s["joint " + NameOf(j->GetBodyB()) + " to " + NameOf(j->GetBodyA())] = {
            r->GetAnchorA().x,  r->GetAnchorA().y,  r->GetAnchorB().x,          r->GetAnchorB().y,
            r->GetLowerLimit(), r->GetUpperLimit(), r->IsLimitEnabled() ? 1.f : 0.f, j->GetCollideConnected() ? 1.f : 0.f,
            r->GetReferenceAngle()};
    }
    return s;
}

// The map keeps its keys sorted, so equal snapshots give equal text. The stream prints six
// significant digits, and a smaller change does not show.
std::string Describe(const Snapshot& s) {
    std::ostringstream o;
    for (const auto& [k, v] : s) {
        o << "  " << k << ":";
        for (float x : v) o << " " << x;
        o << "\n";
    }
    return o.str();
}

// Walks both sorted maps in step, comparing keys, lengths and then values. The sizes are compared
// first, which keeps the second iterator from running past its end. The tolerance grows with the
// expected value: 0.0001 around 0 and 0.0005 around 4. A NaN fails the comparison. Corners are
// matched by index, so the same outline begun at another corner counts as different.
void ExpectSame(const Snapshot& got, const Snapshot& want) {
    bool same = got.size() == want.size();
    for (auto g = got.begin(), w = want.begin(); same && g != got.end(); ++g, ++w) {
        same = g->first == w->first && g->second.size() == w->second.size();
        for (size_t i = 0; same && i < g->second.size(); ++i)
            same = std::fabs(g->second[i] - w->second[i]) <= 1e-4f * (1 + std::fabs(w->second[i]));
    }
    EXPECT_TRUE(same) << "edited world:\n" << Describe(got) << "fresh world:\n" << Describe(want);
}

struct EditSyncTest : PhysicsTest, ::testing::WithParamInterface<Case> {
    // Takes the scene as an argument because the same code must build both the rig that gets
    // edited and the one it is compared with. A new RigState field has to be used here and in
    // Apply, or the two worlds drift apart for a reason that has nothing to do with the engine.
    Rig Build(Scene& s, const RigState& u) {
        auto make = [&](const char* name, Vec2 pos, Node* parent) {
            Node* n = s.CreateNode(name, parent);
            n->SetLocalPosition({pos.x, pos.y, 0});
            return n;
        };
        Rig r;
        r.rig = make("rig", u.rigPos, nullptr);
        r.torso = make("torso", {0, 0}, r.rig);
        r.torso->SetLocalScale({u.torsoScale, u.torsoScale, 1});
        r.torsoRb = r.torso->AddComponent<Rigidbody2D>();
        // A static torso gives the hinge a fixed end, and with gravity off nothing drives the rig
        // away from its starting pose. The edited world has run more steps than the fresh one, so
        // any drift would count as a difference.
        r.torsoRb->SetBodyType(RigidbodyType2D::Static);
        r.capsule = r.torso->AddComponent<CapsuleCollider2D>();
        r.capsule->SetSize(u.capsuleSize);
        r.capsule->SetDirection(u.capsuleDirection);
        // Placed in the torso's scaled space: a torsoScale of 1.5 lifts the head from 1.2 to 1.8
        // above the rig's origin.
        r.head = make("head", {0, 1.2f}, r.torso);
        r.headCircle = r.head->AddComponent<CircleCollider2D>();
        r.headCircle->SetRadius(u.headRadius);
        r.spare = make("spare", {-3, 0}, r.rig);
        r.spareRb = r.spare->AddComponent<Rigidbody2D>();
        r.spareRb->SetGravityScale(0);
        r.spare->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        r.arm = make("arm", {0.6f, 0.5f}, r.rig);
        auto* armRb = r.arm->AddComponent<Rigidbody2D>();
        armRb->SetGravityScale(0);
        r.box = r.arm->AddComponent<BoxCollider2D>();
        r.box->SetSize(u.boxSize);
        r.box->SetOffset(u.boxOffset);
        r.box->SetIsTrigger(u.boxTrigger);
        r.box->SetDensity(u.boxDensity);
        r.box->SetFriction(u.boxFriction);
        r.box->SetBounciness(u.boxBounce);
        r.box->SetEnabled(u.boxEnabled);
        r.hinge = r.arm->AddComponent<HingeJoint2D>();
        r.hinge->SetConnectedBody(u.jointToSpare ? r.spareRb : r.torsoRb);
        r.hinge->SetAnchor(u.jointAnchor);
        r.hinge->SetUseLimits(u.jointUseLimits);
        r.hinge->SetLimits(u.jointLimits);
        r.hinge->SetEnableCollision(u.jointCollision);
        r.hinge->SetAutoConfigureConnectedAnchor(u.jointAuto);
        r.hinge->SetConnectedAnchor(u.jointConnectedAnchor);
        r.hinge->SetEnabled(u.jointEnabled);
        // handPos is read against whichever parent is chosen. At (1.1, 0) the hand sits at (1.7,
        // 0.5) in the rig under the arm, but at (-1.9, 0) under the spare body.
        r.hand = make("hand", u.handPos, u.handOnSpare ? r.spare : r.arm);
        r.hand->SetLocalScale({u.handScale.x, u.handScale.y, 1});
        r.handPoly = r.hand->AddComponent<PolygonCollider2D>();
        r.handPoly->SetPoints(u.handPoints);
        r.hand->SetActive(u.handActive);
        r.post = make("post", u.postPos, r.rig);
        r.post->AddComponent<BoxCollider2D>()->SetSize({0.4f, 2});
        return r;
    }

    // The from state must describe the rig as it stands, since a field that is equal in both is
    // skipped. Leaving the other setters alone matters: one of them could cause a rebuild that
    // hides an edit which is not picked up by itself.
    static void Apply(Rig& r, const RigState& from, const RigState& to) {
        if (!(to.rigPos == from.rigPos)) r.rig->SetLocalPosition({to.rigPos.x, to.rigPos.y, 0});
        if (to.torsoScale != from.torsoScale) r.torso->SetLocalScale({to.torsoScale, to.torsoScale, 1});
        if (!(to.capsuleSize == from.capsuleSize)) r.capsule->SetSize(to.capsuleSize);
        if (to.capsuleDirection != from.capsuleDirection) r.capsule->SetDirection(to.capsuleDirection);
        if (to.headRadius != from.headRadius) r.headCircle->SetRadius(to.headRadius);
        if (!(to.boxSize == from.boxSize)) r.box->SetSize(to.boxSize);
        if (!(to.boxOffset == from.boxOffset)) r.box->SetOffset(to.boxOffset);
        if (to.boxTrigger != from.boxTrigger) r.box->SetIsTrigger(to.boxTrigger);
        if (to.boxDensity != from.boxDensity) r.box->SetDensity(to.boxDensity);
        if (to.boxFriction != from.boxFriction) r.box->SetFriction(to.boxFriction);
        if (to.boxBounce != from.boxBounce) r.box->SetBounciness(to.boxBounce);
        if (to.boxEnabled != from.boxEnabled) r.box->SetEnabled(to.boxEnabled);
        if (to.handPoints != from.handPoints) r.handPoly->SetPoints(to.handPoints);
        if (!(to.handPos == from.handPos)) r.hand->SetLocalPosition({to.handPos.x, to.handPos.y, 0});
        if (!(to.handScale == from.handScale)) r.hand->SetLocalScale({to.handScale.x, to.handScale.y, 1});
        if (to.handActive != from.handActive) r.hand->SetActive(to.handActive);
        // Passes false so that the hand keeps its local position under the new parent, as Build
        // places it. Keeping the world position instead would leave it by the arm, away from the
        // fresh rig's hand.
        if (to.handOnSpare != from.handOnSpare) r.hand->SetParent(to.handOnSpare ? r.spare : r.arm, false);
        if (!(to.postPos == from.postPos)) r.post->SetLocalPosition({to.postPos.x, to.postPos.y, 0});
        if (!(to.jointAnchor == from.jointAnchor)) r.hinge->SetAnchor(to.jointAnchor);
        if (to.jointUseLimits != from.jointUseLimits) r.hinge->SetUseLimits(to.jointUseLimits);
        if (to.jointLimits.min != from.jointLimits.min || to.jointLimits.max != from.jointLimits.max)
            r.hinge->SetLimits(to.jointLimits);
        if (to.jointCollision != from.jointCollision) r.hinge->SetEnableCollision(to.jointCollision);
        if (to.jointAuto != from.jointAuto) r.hinge->SetAutoConfigureConnectedAnchor(to.jointAuto);
        if (!(to.jointConnectedAnchor == from.jointConnectedAnchor)) r.hinge->SetConnectedAnchor(to.jointConnectedAnchor);
        if (to.jointToSpare != from.jointToSpare) r.hinge->SetConnectedBody(to.jointToSpare ? r.spareRb : r.torsoRb);
        if (to.jointEnabled != from.jointEnabled) r.hinge->SetEnabled(to.jointEnabled);
    }
};

// The edited world gets exactly one step after Apply, which is the promise under test; more steps
// would let a late update pass. The fresh world also gets one step, to build its bodies from the
// same target state.
TEST_P(EditSyncTest, AfterTheNextStepBox2DHoldsWhatAFreshWorldBuildsFromTheEditedState) {
    const RigState before;
    RigState after = before;
    GetParam().edit(after);

    world->SetGravity({0, 0});
    Rig edited = Build(*scene, before);
    // Box2D must already hold the unedited rig, otherwise the edit would merely be part of the
    // first build.
    Step(2);
    const Snapshot untouched = Read(world->box2d());
    Apply(edited, before, after);
    Step();
    const Snapshot got = Read(world->box2d());

    Scene fresh;
    fresh.MakeActive();
    auto* freshWorld = fresh.AddSystem<PhysicsWorld>();
    freshWorld->SetGravity({0, 0});
    // The returned Rig is not needed, as the nodes belong to the scene.
    Build(fresh, after);
    fresh.Frame(Time::fixedDeltaTime);
    ExpectSame(got, Read(freshWorld->box2d()));
    // Guards against an empty pass: if an edit changed nothing in Box2D, both worlds would agree
    // without anything having been synced.
    EXPECT_NE(Describe(got), Describe(untouched)) << "the edit shows in Box2D at all";
    // The fresh scene is a local and ends with this test, so the fixture's scene is made the
    // active one again first.
    scene->MakeActive();
}

// Each name becomes part of a test name, so it must be unique and use only letters, digits and
// underscores. An edit has to change something that Read records, or the test's last check fails.
const Case kCases[] = {
    {"BoxSize", [](RigState& s) { s.boxSize = {1.4f, 0.3f}; }},
    {"BoxOffset", [](RigState& s) { s.boxOffset = {0.7f, 0.1f}; }},
    {"CircleRadius", [](RigState& s) { s.headRadius = 0.45f; }},
    {"CapsuleSize", [](RigState& s) { s.capsuleSize = {0.7f, 1.2f}; }},
    {"CapsuleDirection", [](RigState& s) { s.capsuleDirection = CapsuleDirection2D::Horizontal; }},
    {"PolygonPoints", [](RigState& s) { s.handPoints = {{0, -0.2f}, {0.4f, 0}, {0, 0.2f}}; }},
    {"Trigger", [](RigState& s) { s.boxTrigger = true; }},
    {"Density", [](RigState& s) { s.boxDensity = 3; }},
    {"Friction", [](RigState& s) { s.boxFriction = 0.9f; }},
    {"Bounciness", [](RigState& s) { s.boxBounce = 0.5f; }},
    {"ColliderSwitchedOff", [](RigState& s) { s.boxEnabled = false; }},
    {"NodeScaled", [](RigState& s) { s.handScale = {2, 0.5f}; }},
    {"NodeMoved", [](RigState& s) { s.handPos = {1.3f, 0.2f}; }},
    {"NodeSwitchedOff", [](RigState& s) { s.handActive = false; }},
    {"NodeReparented", [](RigState& s) { s.handOnSpare = true; }},
    {"OwnBodyNodeMoved", [](RigState& s) { s.postPos = {5, -0.5f}; }},
    {"ParentMoved", [](RigState& s) { s.rigPos = {2, 1}; }},
    {"ParentScaled", [](RigState& s) { s.torsoScale = 1.5f; }},
    {"JointAnchor", [](RigState& s) { s.jointAnchor = {0.1f, 0}; }},
    {"JointLimits", [](RigState& s) { s.jointLimits = {-10, 20}; }},
    {"JointLimitsOff", [](RigState& s) { s.jointUseLimits = false; }},
    {"JointCollision", [](RigState& s) { s.jointCollision = true; }},
    {"JointConnectedAnchor",
     [](RigState& s) {
         // With the flag off the given point counts. The arm's hinge sits at (0.6, 0.5) from the
         // torso, so this anchor lies 0.05 below it and the records differ.
         s.jointAuto = false;
         s.jointConnectedAnchor = {0.6f, 0.45f};
     }},
    {"JointConnectedBody", [](RigState& s) { s.jointToSpare = true; }},
    {"JointSwitchedOff", [](RigState& s) { s.jointEnabled = false; }},
};

// Without the name function the tests would be numbered, and adding a case in the middle would
// renumber those after it.
INSTANTIATE_TEST_SUITE_P(EveryEdit, EditSyncTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
