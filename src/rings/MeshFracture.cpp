#include "rings/MeshFracture.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/render/MeshNames.h"
#include "rings/FragmentPool.h"

void MeshFracture::awake() {
    instance = this;
    shardHalfExtents = eng::mesh_names::glassShardHalfExtents();
    bursts_.resize(kKeptBursts);
    for (Burst& b : bursts_)
        b.pieces.reserve(kPiecesPerBurst);
    // A root object of its own: the burst object moves to every hit, the fragments must not
    // move with it.
    pool_ = scene().createObject("fractureFragments")->addComponent<FragmentPool>();
    pool_->prepare(FragmentPool::kDefaultSize);
}

void MeshFracture::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

const MeshFracture::Burst& MeshFracture::lastBurst() const {
    static const Burst none;
    if (burstCount_ == 0)
        return none;
    return bursts_[static_cast<std::size_t>(burstCount_ - 1) % kKeptBursts];
}

void MeshFracture::explode() {
    Burst& burst = bursts_[static_cast<std::size_t>(burstCount_) % kKeptBursts];
    burst.point = gameObject()->position();
    burst.pieces.clear();
    const float r2 = radius * radius;
    for (eng::MeshRenderer* r : shards) {
        if (!r || !r->visible())
            continue;
        eng::GameObject* o = r->gameObject();
        const eng::Vec3 p = o->position();
        const eng::Vec3 d = p - burst.point;
        if (glm::dot(d, d) > r2)
            continue;
        burst.pieces.push_back(
            Piece{o->name(), r->mesh, r->material, p, o->rotation(), o->lossyScale()});
    }
    for (const Piece& piece : burst.pieces)
        shatter(piece, burst.point);
    ++burstCount_;
}

float MeshFracture::rand(float lo, float hi) {
    return eng::Random::rangeFromDraw(lo, hi, rng_());
}

void MeshFracture::shatter(const Piece& piece, const eng::Vec3& point) {
    if (!pool_)
        return;
    eng::Vec3 out = piece.position - point;
    out.z = 0.0f;
    const float len = glm::length(out);
    // A shard right at the burst point flies off in any direction.
    if (len < 1e-3f) {
        const float a = glm::radians(rand(0.0f, 360.0f));
        out = {std::cos(a), std::sin(a), 0.0f};
    } else {
        out /= len;
    }
    FragmentPool::Launch l;
    l.mesh = &piece.mesh;
    l.material = piece.material;
    l.meshHalfExtents = shardHalfExtents;
    for (int i = 0; i < fragmentsPerPiece; ++i) {
        // A chip of the shard mesh's own size, whatever the shard was scaled to, so a burst of
        // tiny shards still shows; flat, like a pane.
        const float part = rand(minFragmentScale, maxFragmentScale);
        l.scale = {part, part * rand(0.7f, 1.0f), part * 0.5f};
        const eng::Vec3 jitter{rand(-0.08f, 0.08f), rand(-0.08f, 0.08f), 0.0f};
        l.position = piece.position + jitter;
        l.rotation = piece.rotation;
        const eng::Vec3 spread{rand(-0.35f, 0.35f), rand(-0.2f, 0.35f), 0.0f};
        l.velocity = glm::normalize(out + spread) * rand(minSpeed, maxSpeed);
        // Mostly up and along the road: many land on it, the widest fall past its sides.
        l.velocity.x *= sideways;
        l.velocity.y += lift * rand(0.6f, 1.0f);
        // Carried on a little by the shot, some spray back towards the player.
        l.velocity.z = rand(-0.6f, 1.4f);
        l.spinAxis = {rand(-1.0f, 1.0f), rand(-1.0f, 1.0f), rand(-1.0f, 1.0f)};
        l.spinDegreesPerSecond = rand(180.0f, 480.0f);
        l.life = rand(minLife, maxLife);
        pool_->launch(l);
    }
}
