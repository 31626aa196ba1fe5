#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
    // The components of type T kept in a list of their own, in creation order: every one not
    // destroyed, or only the active and enabled ones. The first call for a type takes one look
    // at every component; from then on the list is kept as components are added, enabled,
    // disabled and destroyed, so walking it costs nothing for components of other types.
    // A destroyed component stays in components<T>() until the end of the frame
    // (Component::isActiveAndEnabled() is then false). Do not add or destroy components of T
    // while walking a list.
    template <class T>
    const std::vector<T*>& components();
    template <class T>
    const std::vector<T*>& liveComponents();

    void step(float rawDeltaSeconds);

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenManager& tweens() { return tweens_; }
    Input& input() { return input_; }

    // Hooks of the layers above the core: physics fixed steps and drawing.
    std::function<void(float)> physicsStep;
    std::function<void()> draw;

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Changes (to a value no scene had before) whenever an object is made or destroyed, moves
    // to another parent or gets a component, so what is derived from the tree can be kept.
    std::uint64_t structureVersion() const { return structureVersion_; }
    int componentCount() const { return static_cast<int>(components_.size()); }

  private:
    friend class GameObject;
    friend class Component;

    // One kept list of a component type (see components<T>()).
    struct TypeList {
        virtual ~TypeList() = default;
        virtual bool matches(Component* component) const = 0;
        // In creation order; most come last, being the newest.
        virtual void insert(Component* component) = 0;
        virtual void erase(Component* component) = 0;
        virtual void eraseDestroyed() = 0;
        const void* type = nullptr;
        bool liveOnly = false;
    };
    template <class T>
    struct TypeListOf final : TypeList {
        std::vector<T*> items;
        bool matches(Component* component) const override {
            return dynamic_cast<T*>(component) != nullptr;
        }
        void insert(Component* component) override {
            T* t = static_cast<T*>(component);
            auto at = items.end();
            if (!items.empty() && orderOf(items.back()) > orderOf(t))
                at = std::lower_bound(items.begin(), items.end(), t, byOrder);
            items.insert(at, t);
        }
        void erase(Component* component) override {
            T* t = static_cast<T*>(component);
            const auto at = std::lower_bound(items.begin(), items.end(), t, byOrder);
            if (at != items.end() && *at == t)
                items.erase(at);
        }
        void eraseDestroyed() override {
            std::erase_if(items, [](const T* t) { return isDestroyedComponent(t); });
        }
        static bool byOrder(const T* a, const T* b) { return orderOf(a) < orderOf(b); }
    };
    static constexpr std::size_t kMaxTypeLists = 64;
    template <class T>
    static const void* typeKey() {
        static const char key = 0;
        return &key;
    }
    static unsigned long long orderOf(const Component* c) { return c->order_; }
    static bool isDestroyedComponent(const Component* c) { return c->destroyed_; }
    // The kept list of this type and kind, made (and filled from every component) when new.
    TypeList& typeList(const void* type, bool liveOnly, std::unique_ptr<TypeList> (*make)());
    template <class T>
    static std::unique_ptr<TypeList> makeTypeList() {
        return std::make_unique<TypeListOf<T>>();
    }
    // Puts a component into the live lists of its types or takes it out, as it is now.
    void refreshTypeLists(Component* component);

    void registerComponent(Component* component);
    void structureChanged();
    // Puts the component into the update list or takes it out, as wantsUpdates() says.
    void refreshListing(Component* component);
    void listForUpdates(Component* component);
    void unlistFromUpdates(Component* component);
    // Drops the entries of components that left the update list.
    void compactUpdates();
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
    // The live components that are not started or have an update, in creation order, and
    // staleUpdates_ entries of ones that left since (listed_ false), skipped by the pass.
    std::vector<Component*> updates_;
    std::size_t staleUpdates_ = 0;
    unsigned long long nextOrder_ = 1;
    unsigned long long updatesVersion_ = 0;  // bumped when entries of updates_ move
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::unique_ptr<TypeList>> typeLists_;  // bit i of Component::typeLists_
    std::uint64_t structureVersion_ = 0;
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

template <class T>
const std::vector<T*>& Scene::components() {
    static_assert(std::is_base_of_v<Component, T>, "kept lists hold components");
    return static_cast<TypeListOf<T>&>(typeList(typeKey<T>(), false, &makeTypeList<T>)).items;
}

template <class T>
const std::vector<T*>& Scene::liveComponents() {
    static_assert(std::is_base_of_v<Component, T>, "kept lists hold components");
    return static_cast<TypeListOf<T>&>(typeList(typeKey<T>(), true, &makeTypeList<T>)).items;
}

}  // namespace eng
