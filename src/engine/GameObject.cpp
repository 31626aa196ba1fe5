/*
 * Keeps each object's activation and world transform in step with its parent. Activation is
 * pushed: a change walks down the tree at once and notifies the components on the way. Transforms
 * are pulled: setters only mark the subtree dirty, and the world matrix, rotation and scale are
 * rebuilt from the ancestors down when something reads them. Changing the parent affects both, so
 * it marks the transform and propagates activation.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Scene.h"

namespace eng {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    propagateActivation();
}

// The parent's flag must already be current, so the walk runs from parent to child. A destroyed
// object counts as inactive whatever its own switch says.
void GameObject::propagateActivation() {
    const bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    // The subtree below depends only on this object's state, so no change stops here.
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    for (auto& c : components_)
        c->refreshLiveState();
    for (GameObject* child : children_)
        child->propagateActivation();
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this)
        return;
    // Read before the link changes, since all three are worked out from the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_)
        std::erase(parent_->children_, this);
    parent_ = parent;
    scene_->structureChanged();
    if (parent_)
        parent_->children_.push_back(this);
    markDirty();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // The world scale is divided per axis by the new parent's: a world scale of 6 under a
        // parent of scale 2 becomes a local scale of 3.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        setLocalScale(worldScale / ps);
    }
    propagateActivation();
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int GameObject::siblingIndex() const {
    if (!parent_)
        return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

GameObject* GameObject::findChild(std::string_view name) const {
    // Each child is tested before its own descendants, so a match deep under the first child wins
    // over a direct second child.
    for (GameObject* c : children_) {
        if (c->name_ == name)
            return c;
        if (GameObject* found = c->findChild(name))
            return found;
    }
    return nullptr;
}

Mat4 GameObject::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void GameObject::markDirty() {
    if (worldDirty_)
        return;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (GameObject* child : children_)
        child->markDirty();
}

void GameObject::refreshWorld() const {
    if (!worldDirty_)
        return;
    if (parent_) {
        // The parent comes first, so a clean object never has a dirty ancestor; markDirty() relies
        // on that to stop early.
        parent_->refreshWorld();
        world_ = parent_->world_ * localMatrix();
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

const Mat4& GameObject::worldMatrix() const {
    refreshWorld();
    return world_;
}

const Mat4& GameObject::worldToLocalMatrix() const {
    refreshWorld();
    // The inverse has its own flag, so it is computed only for objects asked for it, and once per
    // change.
    if (inverseDirty_) {
        worldInverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vec3 GameObject::position() const {
    if (!parent_)
        return localPosition_;
    return Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1.0f));
}

void GameObject::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(world, 1.0f)) : world;
    markDirty();
}

Quat GameObject::rotation() const {
    // A root's world rotation is its own, so its world matrix need not be built for it.
    if (!parent_)
        return localRotation_;
    refreshWorld();
    return worldRotation_;
}

void GameObject::setRotation(const Quat& world) {
    const Quat q = glm::normalize(world);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    markDirty();
}

Vec3 GameObject::lossyScale() const {
    refreshWorld();
    return worldScale_;
}

void GameObject::attachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The back pointer, ownership and registration are in place before awake() runs, so it can
    // already use its object; the live state is refreshed only afterwards.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
    c->awake();
    c->refreshLiveState();
}

}  // namespace eng
