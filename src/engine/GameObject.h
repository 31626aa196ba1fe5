#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Scene;

// A node of the scene: name, activation, a transform relative to its parent, children and
// components. The scene owns every object; create them through Scene.
class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Activation
    bool activeSelf() const { return activeSelf_; }
    // Kept up to date on every change of activation, parent or destruction.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }

    // Hierarchy
    GameObject* parent() const { return parent_; }
    void setParent(GameObject* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    int siblingIndex() const;
    const std::vector<GameObject*>& children() const { return children_; }
    // Depth-first search of the descendants (not this object) by exact name.
    GameObject* findChild(std::string_view name) const;

    // Local transform. Every change marks the world transforms of the subtree for
    // recomputation; they are computed again only when read.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        markDirty();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        markDirty();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) {
        localRotation_ = quatFromEuler(degrees);
        markDirty();
    }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        markDirty();
    }

    // World transform, cached until this object or an ancestor moves.
    Mat4 localMatrix() const;
    const Mat4& worldMatrix() const;
    // The inverse of worldMatrix(), cached the same way.
    const Mat4& worldToLocalMatrix() const;
    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;

    // Components
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = true) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    friend class Component;
    GameObject(Scene* scene, std::string name);

    void attachComponent(std::unique_ptr<Component> component);
    void propagateActivation();
    // A dirty object's descendants are all dirty too, so marking stops at a dirty one.
    void markDirty();
    void refreshWorld() const;

    Scene* scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool collected_ = false;  // taken by the scene's end-of-frame flush, freed by it
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Mat4 worldInverse_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
};

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attachComponent(std::move(owned));
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (auto* t = getComponent<T>())
        return t;
    for (GameObject* c : children_) {
        if (auto* t = c->getComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    }
    for (GameObject* c : children_)
        c->getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
