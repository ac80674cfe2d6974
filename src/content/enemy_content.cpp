#include "content/enemy_content.h"

#include "content/prop_meshes.h"
#include "content/run_scene.h"
#include "enemies/cop_shooter.h"
#include "enemies/countdown_dial.h"
#include "enemies/enemy_ray_cast.h"
#include "enemies/enemy_targeter.h"
#include "enemies/heli_copter.h"
#include "enemies/helicopter_fan.h"
#include "enemies/secondary_anim_controller.h"
#include "enemies/soldier_family.h"
#include "enemies/target_anim.h"
#include "enemies/target_anim_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/collider.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/physics/physics_world.h"
#include "run/flipper_box.h"
#include "run/world_names.h"
#include "weapons/enemy_highlight.h"
#include "weapons/lock_on.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <string>

namespace game {
namespace {

constexpr std::string_view kTag = "enemies";
constexpr float kDeathClipLength = 0.9f;
constexpr float kShotClipLength = 0.5f;
constexpr float kBlastClipLength = 2.2f;
constexpr float kRotorClipLength = 2.0f;
constexpr int kEnemyShotClip = 3;  // the gunmen carry rifles
constexpr float kCountdownSize = 6.0f;  // the cop's countdown ring across, at full size

// The helicopter's crash graph calls this on its first frame.
class HelicopterWreck : public plat::Behaviour<HelicopterWreck> {
public:
    static plat::MethodTable DeclareMethods() {
        return plat::MethodTable().Add("Explode", &HelicopterWreck::Explode);
    }
    plat::Handle<plat::ParticleSystem> explosion;
    void Explode() {
        if (auto* fx = explosion.Get()) fx->Play();
    }
};

struct Palette {
    std::shared_ptr<const plat::Material> uniform, dark, soldierFace, visor, gun, shield, sniper, cop, copCap,
        beaconRed, beaconBlue, hull, glass, rotor, perch, car, rifle, copFace, radio;
};

// A material that wears one of the game's pictures as it is.
std::shared_ptr<const plat::Material> PictureMaterial(std::string_view picture) {
    auto m = std::make_shared<plat::Material>();
    m->name = std::string(picture);
    m->SetTexture("_MainTex", std::string(picture));
    return m;
}

const Palette& Colours() {
    static const Palette p{
        FlatMaterial({0.33f, 0.38f, 0.26f, 1}), FlatMaterial({0.16f, 0.18f, 0.15f, 1}),
        PictureMaterial("face_soldier"),        PictureMaterial("visor"),
        FlatMaterial({0.1f, 0.1f, 0.11f, 1}),   PictureMaterial("riot_shield"),
        FlatMaterial({0.24f, 0.24f, 0.3f, 1}),  FlatMaterial({0.12f, 0.2f, 0.45f, 1}),
        FlatMaterial({0.06f, 0.08f, 0.16f, 1}), FlatMaterial({1.0f, 0.1f, 0.1f, 1}),
        FlatMaterial({0.15f, 0.35f, 1.0f, 1}),  PictureMaterial("heli_paint"),
        PictureMaterial("heli_canopy"),         PictureMaterial("heli_paint"),
        PictureMaterial("balcony"),             PictureMaterial("cop_car"),
        PictureMaterial("soldier_rifle"),       PictureMaterial("face_cop"),
        PictureMaterial("radio")};
    return p;
}

plat::GameObject& Part(plat::GameObject& parent, const char* name, std::string_view mesh, plat::Vec3 at,
                       plat::Vec3 size, const std::shared_ptr<const plat::Material>& material) {
    auto& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(size);
    auto& r = o.AddComponent<plat::MeshRenderer>();
    r.mesh = std::string(mesh);
    r.sharedMaterial = material;
    return o;
}

plat::BoxCollider& Zone(plat::GameObject& o, plat::Vec3 size, plat::Vec3 centre = {}) {
    auto& box = o.AddComponent<plat::BoxCollider>();
    box.isTrigger = true;
    box.SetSize(size);
    box.SetCenter(centre);
    // The gunmen's lasers look through zones, hit boxes and the like.
    o.SetLayer(plat::kIgnoreRaycastLayer);
    return box;
}

plat::SpriteRenderer& Sprite(plat::GameObject& o, const char* sprite, plat::Vec2 size, plat::Color32 colour) {
    auto& s = o.AddComponent<plat::SpriteRenderer>();
    s.sprite = sprite;
    s.size = size;
    s.color = colour;
    return s;
}

void Animate(plat::GameObject& o, GraphCache& graphs, std::string_view graph) {
    o.AddComponent<plat::Animator>().SetGraph(graphs.Get(std::string(graph)));
}

// The spot's place in its set: the set root is neither turned nor scaled, and the pieces
// between are only moved.
plat::Vec3 PlaceInSet(const plat::GameObject& spot) {
    plat::Vec3 p;
    for (const plat::GameObject* o = &spot; o->parent(); o = o->parent()) p += o->transform().localPosition();
    return p;
}

// How far behind a perch at `at` (in its set, its wall on the side of x it stands on) the
// nearest wall of the set's buildings stands, within reach of its beams; the usual 3 when
// none is nearer (the side buildings' row).
float WallBehind(const plat::GameObject& spot, plat::Vec3 at) {
    const plat::GameObject* set = &spot;
    while (set->parent()) set = set->parent();
    const float side = at.x < 0 ? -1.0f : 1.0f;
    float wall = 3.0f;
    const std::function<void(const plat::GameObject&)> visit = [&](const plat::GameObject& o) {
        for (const auto& c : o.children()) visit(*c);
        const auto* box = o.GetComponent<plat::BoxCollider>();
        if (!box || box->isTrigger || !o.CompareTag(world::BuildingsTag)) return;
        const plat::Vec3 c = PlaceInSet(o), h = o.transform().localScale() * 0.5f;
        const float face = side * c.x - h.x - side * at.x;  // its face towards the street, behind the perch
        if (face < -0.01f || face >= wall) return;
        if (std::fabs(c.z - at.z) >= h.z + 1.5f || std::fabs(c.y - (at.y - 0.5f)) > h.y) return;
        wall = face;
    };
    visit(*set);
    return wall;
}

// ---- soldiers ----

enum class Pose { Standing, Kneeling };

struct SoldierLook {
    Pose pose = Pose::Standing;
    bool shield = false;
    bool sniper = false;  // a gunman on a perch above the street
};

struct Heights {
    float gun, head;
};

// Figures are drawn larger than life so that they read from across the street.
constexpr float kFigureScale = 1.4f;

Heights BuildFigure(plat::GameObject& soldier, const SoldierLook& look) {
    const Palette& c = Colours();
    auto& figure = soldier.CreateChild("Figure");
    figure.transform().SetLocalScale({kFigureScale, kFigureScale, kFigureScale});
    const auto& cloth = look.sniper ? c.sniper : c.uniform;
    const bool kneel = look.pose == Pose::Kneeling;
    const float hip = kneel ? 0.55f : 1.0f;
    if (kneel) {
        Part(figure, "Legs", mesh::kLegsKneeling, {0, 0.28f, -0.1f}, {0.7f, 0.55f, 0.8f}, c.dark);
    } else {
        Part(figure, "Legs", mesh::kLegs, {0, 0.5f, 0}, {0.66f, 1.0f, 0.4f}, c.dark);
    }
    Part(figure, "Torso", mesh::kTorso, {0, hip + 0.45f, 0}, {0.9f, 0.9f, 0.5f}, cloth);
    const float head = hip + 1.15f;
    Part(figure, "Head", mesh::kHead, {0, head, 0}, {0.46f, 0.5f, 0.46f}, c.soldierFace);
    Part(figure, "Helmet", mesh::kHelmet, {0, head + 0.12f, -0.02f}, {0.52f, 0.34f, 0.54f}, c.dark);
    Part(figure, "Visor", mesh::kVisor, {0, head + 0.02f, 0.22f}, {0.36f, 0.08f, 0.05f}, c.visor);
    const float gun = hip + 0.55f;
    const float barrel = look.sniper ? 1.4f : 0.95f;
    Part(figure, "Rifle", mesh::kSoldierRifle, {0.28f, gun, barrel * 0.5f}, {0.12f, 0.14f, barrel}, c.rifle);
    return {gun * kFigureScale, head * kFigureScale};
}

template <class Soldier>
Soldier& SoldierComponent(plat::GameObject& soldier) {
    auto& s = soldier.AddComponent<Soldier>();
    for (int i = 0; i < soldier::kDeathClipSlots; ++i)
        s.audioClips[static_cast<std::size_t>(i)] = {fmt::format("enemy_death_{}", i), kDeathClipLength};
    return s;
}

template <class Soldier>
void BuildSoldier(plat::GameObject& spot, GraphCache& graphs, const SoldierLook& look) {
    const plat::Vec3 at = PlaceInSet(spot);
    auto& group = spot.CreateChild(std::string(kEnemyGroupName));
    auto& body = group.CreateChild(std::string(Traits(Soldier::kKind).component));
    Animate(body, graphs, look.shield ? kShieldSoldierGraph : kSoldierGraph);
    body.AddComponent<plat::AudioSource>();
    Zone(body, EnemyTuning::kHitBox, {0, EnemyTuning::kHitBox.y * 0.5f, 0});
    const Heights h = BuildFigure(body, look);
    if (look.shield)  // its place is also the first key of the graph's "ShieldFall"
        Part(body, "Shield", mesh::kBevelBox, {0, 1.2f, 0.9f}, {1.6f, 2.3f, 0.12f}, Colours().shield);
    if (look.sniper) {
        // A perch of his own, above the hero's head; the street's pieces do not need to know.
        // It is a fire escape's landing, hung from the wall behind him (it has no box, so
        // turning it for the street's left side changes only what is drawn); against an
        // annex's wall close behind him, its back is cut at the wall.
        const bool tight = WallBehind(spot, at) < 1.5f;
        auto& perch = Part(group, "Perch", tight ? mesh::kFireEscapeTight : mesh::kFireEscape, {0, -0.25f, 0},
                           {3.0f, 0.5f, 3.0f}, Colours().perch);
        if (at.x < 0) perch.transform().SetLocalRotation(plat::Quat::Euler(0, 180, 0));
    }

    // The laser starts at the muzzle and dips (or rises) to cross the rail height at the
    // usual distance, so it finds the hero's target box while he is in range.
    const float muzzleZ = (look.sniper ? 1.45f : 1.0f) * kFigureScale;
    const float rise = EnemyTuning::kRailHeight - (at.y + h.gun);
    const float pitch = -std::atan2(rise, EnemyTuning::kAimDistance) * plat::kRad2Deg;
    auto& laser = body.CreateChild("Laser");
    laser.transform().SetLocalPosition({0.28f, h.gun, muzzleZ});
    laser.transform().SetLocalRotation(plat::Quat::Euler(pitch, 0, 0));
    auto& beam = laser.AddComponent<plat::LineRenderer>();
    beam.width = 0.12f;
    beam.color = {255, 50, 30, 255};
    auto& ray = laser.AddComponent<EnemyRayCast>();

    auto& cursor = body.CreateChild("Cursor");
    cursor.transform().SetLocalPosition({0, h.gun + 0.2f, 0.35f});
    Sprite(cursor, "target_reticle", {1.5f, 1.5f}, {255, 255, 255, 240});
    Animate(cursor, graphs, kTargetCursorGraph);
    auto& aim = cursor.AddComponent<TargetAnimController>();
    aim.audioClp = {fmt::format("gunshot_{}", kEnemyShotClip), kShotClipLength};

    auto& muzzle = body.CreateChild("MuzzleFlash");
    muzzle.transform().SetLocalPosition({0.28f, h.gun, muzzleZ + 0.15f});
    Animate(muzzle, graphs, kMuzzleFlashGraph);
    auto& flash = muzzle.CreateChild("Flash");
    Sprite(flash, "muzzle_flash", {1.4f, 1.4f}, {255, 230, 160, 255});
    flash.SetActive(false);
    aim.copFire = &muzzle;

    auto& glow = body.CreateChild("Glow");
    glow.transform().SetLocalPosition({0, h.head * 0.55f, 0});
    Sprite(glow, "enemy_glow", {3.2f, h.head * 1.5f}, {255, 255, 255, 150});
    Animate(glow, graphs, kEnemyGlowGraph);
    glow.AddComponent<EnemyHighlight>();

    auto& bloodObj = body.CreateChild("Blood");
    bloodObj.transform().SetLocalPosition({0, h.gun + 0.2f, 0.2f});
    auto& blood = bloodObj.AddComponent<plat::ParticleSystem>();
    blood.kind = "blood";
    blood.color = {170, 10, 10, 255};
    blood.duration = 0.2f;
    blood.startSpeed = 3.0f;

    auto& extras = body.CreateChild("Extras");  // kit he drops when the run starts
    Part(extras, "Radio", mesh::kRadio, {-0.3f, 1.4f, -0.3f}, {0.2f, 0.3f, 0.12f}, Colours().radio);

    // His zone lies on the hero's path: his own side of the street and a little past the
    // middle, from kZoneFar ahead of him to kZoneNear ahead.
    const float side = at.x >= 0 ? 1.0f : -1.0f;
    const float outer = side * EnemyTuning::kStreetEdge;
    const float inner = -side * EnemyTuning::kZoneReachPastMiddle;
    const float length = EnemyTuning::kZoneFar - EnemyTuning::kZoneNear;
    auto& zoneObj = group.CreateChild("TargetZone");
    zoneObj.transform().SetLocalPosition(
        {0.5f * (outer + inner) - at.x, EnemyTuning::kRailHeight - at.y,
         -0.5f * (EnemyTuning::kZoneFar + EnemyTuning::kZoneNear)});
    Zone(zoneObj, {std::fabs(outer - inner), EnemyTuning::kZoneHeight, length});
    auto& zone = zoneObj.AddComponent<EnemyTargeter>();
    zone.cursur = &cursor;

    ray.shooterCol = &zoneObj;
    ray.targetObj = &cursor;

    auto& s = SoldierComponent<Soldier>(body);
    s.extraElements = &extras;
    s.laserRay = &laser;
    s.targeter = &zoneObj;
    s.curser = &cursor;
    s.highlighGlow = &glow;
    s.blood = &blood;

    // While the next shot would hit him his halo turns red and bracketed, and the
    // crosshair shows its lock-on mark.
    auto& lock = glow.AddComponent<LockOnTarget>();
    lock.SetLockedSprite("enemy_glow_locked");
    lock.lockedColor = {255, 255, 255, 235};
    lock.inReach = [soldier = plat::Handle<Soldier>(&s)] {
        const Soldier* who = soldier.Get();
        return who && who->canShoot;
    };
}

// ---- cops ----

void BuildCop(plat::GameObject& spot, GraphCache& graphs) {
    const Palette& c = Colours();
    const plat::Vec3 at = PlaceInSet(spot);
    auto& group = spot.CreateChild(std::string(kEnemyGroupName));

    auto& cop = group.CreateChild("Cop");
    Animate(cop, graphs, kCopLightsGraph);
    cop.AddComponent<SecondaryAnimController>();
    auto& figure = cop.CreateChild("Figure");
    Part(figure, "Legs", mesh::kLegs, {0, 0.5f, 0}, {0.66f, 1.0f, 0.4f}, c.copCap);
    Part(figure, "Torso", mesh::kTorsoCop, {0, 1.45f, 0}, {0.9f, 0.9f, 0.5f}, c.cop);
    Part(figure, "Head", mesh::kHead, {0, 2.15f, 0}, {0.46f, 0.5f, 0.46f}, c.copFace);
    Part(figure, "Cap", mesh::kCap, {0, 2.42f, 0}, {0.5f, 0.12f, 0.5f}, c.copCap);
    // His car across the lane behind him, lights on the roof.
    Part(cop, "Car", mesh::kCopCar, {0, 0.8f, -5.0f}, {4.6f, 1.6f, 2.2f}, c.car);
    auto& beacon = cop.CreateChild("Beacon");
    beacon.transform().SetLocalPosition({0, 1.75f, -5.0f});
    Part(beacon, "Red", mesh::kBevelBox, {-0.5f, 0, 0}, {0.8f, 0.3f, 0.4f}, c.beaconRed);
    Part(beacon, "Blue", mesh::kBevelBox, {0.5f, 0, 0}, {0.8f, 0.3f, 0.4f}, c.beaconBlue);
    cop.transform().SetLocalRotation(plat::Quat::Euler(0, 180, 0));  // facing the hero

    // The countdown shrinks over the cop's head while the hero is in any cop's sight. It is
    // never hidden, so it always goes back to full size when he gets away. Big enough to
    // read from the zone's far end on a phone, and high enough to clear his cap at full size.
    auto& countdown = group.CreateChild("Countdown");
    countdown.transform().SetLocalPosition({0, kCountdownSize * 0.5f + 2.7f, 0});
    Sprite(countdown, "countdown_ring_16", {kCountdownSize, kCountdownSize}, {255, 255, 255, 255});
    auto& shrink = countdown.AddComponent<TargetAnim>();
    countdown.AddComponent<CountdownDial>().countdown = &shrink;

    const float length = EnemyTuning::kCopZoneBefore + EnemyTuning::kCopZoneAfter;
    auto& zoneObj = group.CreateChild("CopZone");
    zoneObj.transform().SetLocalPosition(
        {0, EnemyTuning::kRailHeight - at.y, 0.5f * (EnemyTuning::kCopZoneAfter - EnemyTuning::kCopZoneBefore)});
    Zone(zoneObj, {2 * EnemyTuning::kCopZoneHalfWidth, EnemyTuning::kZoneHeight, length});
    zoneObj.AddComponent<CopShooter>();
}

// ---- helicopters ----

void BuildHelicopter(plat::GameObject& spot, GraphCache& graphs) {
    const Palette& c = Colours();
    const plat::Vec3 at = PlaceInSet(spot);
    auto& group = spot.CreateChild(std::string(kEnemyGroupName));

    auto& heli = group.CreateChild("Helicopter");
    // Reaches down across the rail: the hero flies under it, and the shooter volume can
    // touch it from well before.
    const float below = at.y - (EnemyTuning::kRailHeight - 3.0f);
    Zone(heli, {14.0f, below + 4.0f, 12.0f}, {0, 2.0f - 0.5f * below, 0});
    auto& rotorSound = heli.AddComponent<plat::AudioSource>();
    rotorSound.clip = {"rotor", kRotorClipLength};
    rotorSound.loop = true;
    rotorSound.playOnAwake = true;
    rotorSound.volume = 0.01f;
    Animate(heli, graphs, kHelicopterGraph);

    auto& body = heli.CreateChild("Body");
    body.transform().SetLocalRotation(plat::Quat::Euler(0, 180, 0));  // nose to the hero
    Part(body, "Hull", mesh::kHeliHull, {0, 0, 0}, {3.2f, 2.6f, 5.5f}, c.hull);
    Part(body, "Canopy", mesh::kHeliCanopy, {0, 0.35f, 1.9f}, {2.2f, 1.6f, 2.0f}, c.glass);
    Part(body, "Tail", mesh::kHeliTail, {0, 0.3f, -5.0f}, {0.5f, 0.6f, 6.0f}, c.hull);
    Part(body, "Skids", mesh::kHeliSkids, {0, -1.5f, 0}, {2.8f, 0.15f, 4.4f}, c.rotor);
    auto& rotor = body.CreateChild("Rotor");
    rotor.transform().SetLocalPosition({0, 1.55f, 0});
    Part(rotor, "BladeA", mesh::kRotorBlade, {0, 0, 0}, {11.0f, 0.08f, 0.5f}, c.rotor);
    Part(rotor, "BladeB", mesh::kRotorBlade, {0, 0, 0}, {0.5f, 0.08f, 11.0f}, c.rotor);
    rotor.AddComponent<helicopterFan>().rotationAngle = EnemyTuning::kRotorStep;
    auto& tailRotor = body.CreateChild("TailRotor");
    tailRotor.transform().SetLocalPosition({0.35f, 0.5f, -7.8f});
    Part(tailRotor, "Blade", mesh::kRotorBlade, {0, 0, 0}, {0.06f, 2.0f, 0.3f}, c.rotor);
    tailRotor.AddComponent<helicopterFan>().rotationAngle = {40, 0, 0};

    auto& fireObj = heli.CreateChild("Explosion");
    auto& fire = fireObj.AddComponent<plat::ParticleSystem>();
    fire.kind = "smoke";
    fire.duration = 1.2f;
    fire.startSize = 2.5f;
    fire.startSpeed = 6.0f;
    fire.lifetime = 1.4f;
    fire.emissionRate = 60.0f;
    fire.color = {255, 140, 40, 255};
    heli.AddComponent<HelicopterWreck>().explosion = &fire;

    // The downdraught under a live helicopter rolls the hero's view; downing it clears that.
    auto& flipper = group.CreateChild("Flipper");
    flipper.SetTag(std::string(world::FlipperTag));
    flipper.transform().SetLocalPosition({0, EnemyTuning::kRailHeight - at.y, 0});
    Zone(flipper, {10.0f, 4.0f, 3.0f});
    flipper.AddComponent<FlipperBox>();

    auto& h = heli.AddComponent<HeliCopter>();
    h.blastClip = {"explosion", kBlastClipLength};
    h.flipper = &flipper;
    h.hitCount = EnemyTuning::kHeliHits;
    heli.AddComponent<LockOnTarget>().inReach = [copter = plat::Handle<HeliCopter>(&h)] {
        const HeliCopter* who = copter.Get();
        return who && who->copterAlive && who->canShoot;
    };
}

}  // namespace

void DecorateEnemySpot(plat::GameObject& spot, GraphCache& graphs) {
    const std::string& n = spot.name();
    if (n == "SoldierSpot") {
        BuildSoldier<Korvu_Enemy_01>(spot, graphs, {});
    } else if (n == "KneelSpot") {
        BuildSoldier<Korvu_Enemy_kneel>(spot, graphs, {Pose::Kneeling, false, false});
    } else if (n == "ShieldSpot") {
        BuildSoldier<Korvu_Enemy_Sheild>(spot, graphs, {Pose::Standing, true, false});
    } else if (n == "GunmanSpot") {
        BuildSoldier<Korvu_Enemy_01>(spot, graphs, {Pose::Standing, false, true});
    } else if (n == "CopSpot") {
        BuildCop(spot, graphs);
    } else if (n == "HeliSpot") {
        BuildHelicopter(spot, graphs);
    } else {
        plat::log::Warn(kTag, "no enemy for a spot named \"{}\"", n);
    }
}

}  // namespace game
