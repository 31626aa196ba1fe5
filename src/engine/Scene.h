#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scheduler.h"
#include "engine/TweenManager.h"

namespace eng {

// A template builds a fresh object tree with its components and internal references.
using Template = std::function<GameObject*(Scene&)>;

// Owns every object of the game and runs the frame:
// (1) input (fed before step), (2) physics fixed steps, (3) updates in creation order,
// (4) due delayed calls, (5) sequences waiting on time or the next frame, (6) tweens,
// (7) drawing, (8) sequences waiting for the end of the frame; then deferred destruction.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& tmpl, GameObject* parent = nullptr);
    // Deferred to the end of the frame; the object and its children count as destroyed at once.
    void destroy(GameObject* object);

    // First object with this exact name, in creation order, active or not.
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findComponent() const;
    template <class T>
    void findComponents(std::vector<T*>& out) const;

    void step(float rawDeltaSeconds);

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenManager& tweens() { return tweens_; }
    Input& input() { return input_; }

    // Hooks of the layers above the core: physics fixed steps and drawing.
    std::function<void(float)> physicsStep;
    std::function<void()> draw;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    int componentCount() const { return static_cast<int>(components_.size()); }

  private:
    friend class GameObject;
    friend class Component;
    void registerComponent(Component* component);
    // Puts the component into the update list or takes it out, as wantsUpdates() says.
    void refreshListing(Component* component);
    void listForUpdates(Component* component);
    void unlistFromUpdates(Component* component);
    static bool earlierThan(const Component* c, unsigned long long order);
    void markDestroyed(GameObject* object);
    void runUpdates();
    void flushDestroyed();
    void releaseComponent(Component* component);

    Clock clock_;
    Scheduler scheduler_;
    TweenManager tweens_;
    Input input_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // The live components that are not started or have an update, in creation order.
    std::vector<Component*> updates_;
    unsigned long long nextOrder_ = 1;
    unsigned long long updatesVersion_ = 0;  // bumped on every change of updates_
    std::vector<GameObject*> destroyQueue_;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::findComponent() const {
    for (Component* c : components_) {
        if (c->destroyed_)
            continue;
        if (auto* t = dynamic_cast<T*>(c))
            return t;
    }
    return nullptr;
}

template <class T>
void Scene::findComponents(std::vector<T*>& out) const {
    for (Component* c : components_) {
        if (c->destroyed_)
            continue;
        if (auto* t = dynamic_cast<T*>(c))
            out.push_back(t);
    }
}

}  // namespace eng
