#include "rings/MeshFracture.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

void MeshFracture::awake() {
    instance = this;
}

void MeshFracture::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void MeshFracture::explode() {
    Burst burst;
    burst.point = gameObject()->position();
    renderers_.clear();
    scene().findComponents(renderers_);
    const float r2 = radius * radius;
    for (eng::MeshRenderer* r : renderers_) {
        if (!r->visible() || r->mesh != fracturableMesh)
            continue;
        const eng::Vec3 p = r->gameObject()->position();
        const eng::Vec3 d = p - burst.point;
        if (glm::dot(d, d) > r2)
            continue;
        burst.pieces.push_back(Piece{r->gameObject()->name(), r->mesh, r->material, p});
    }
    ++burstCount_;
    if (bursts_.size() >= kKeptBursts)
        bursts_.erase(bursts_.begin());
    bursts_.push_back(std::move(burst));
}
