#include "engine/Scene.h"

#include <algorithm>

namespace eng {

Scene::Scene() : scheduler_(clock_), tweens_(clock_) {
    objects_.reserve(256);
    components_.reserve(256);
}

Scene::~Scene() {
    tearingDown_ = true;
    // Every component hears onDestroy, so managers can clear their static instance.
    for (Component* c : components_) {
        if (c->destroyed_)
            continue;
        c->destroyed_ = true;
        if (c->live_) {
            c->live_ = false;
            c->onDisable();
        }
        c->onDestroy();
    }
    scheduler_.clear();
    components_.clear();
    objects_.clear();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
    GameObject* o = objects_.back().get();
    if (parent)
        o->setParent(parent, false);
    return o;
}

GameObject* Scene::instantiate(const Template& tmpl, GameObject* parent) {
    if (!tmpl)
        return nullptr;
    GameObject* o = tmpl(*this);
    if (o && parent)
        o->setParent(parent, false);
    return o;
}

void Scene::destroy(GameObject* object) {
    if (!object || object->destroyed_)
        return;
    markDestroyed(object);
    destroyQueue_.push_back(object);
    // Losing activation now means no more updates or enable calls for the subtree.
    if (object->parent_)
        object->parent_->propagateActivation();
    object->propagateActivation();
}

void Scene::markDestroyed(GameObject* object) {
    object->destroyed_ = true;
    for (GameObject* c : object->children_)
        markDestroyed(c);
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name_ == name)
            return o.get();
    }
    return nullptr;
}

void Scene::registerComponent(Component* component) {
    components_.push_back(component);
}

void Scene::step(float rawDeltaSeconds) {
    clock_.beginFrame(rawDeltaSeconds);
    if (physicsStep)
        physicsStep(clock_.deltaTime());
    runUpdates();
    scheduler_.runDueCalls();
    scheduler_.runSequences();
    tweens_.update();
    if (draw)
        draw();
    scheduler_.runEndOfFrame();
    flushDestroyed();
}

void Scene::runUpdates() {
    // Components created during this pass wait for the next frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->isActiveAndEnabled())
            continue;
        if (!c->started_) {
            c->started_ = true;
            c->start();
            if (!c->isActiveAndEnabled())
                continue;
        }
        c->update();
    }
}

void Scene::releaseComponent(Component* c) {
    c->destroyed_ = true;
    if (c->live_) {
        c->live_ = false;
        c->onDisable();
    }
    c->onDestroy();
    scheduler_.forget(c);
    tweens_.kill(c);
}

void Scene::flushDestroyed() {
    if (destroyQueue_.empty())
        return;
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    // Collect whole subtrees, children first, then free them.
    std::vector<GameObject*> doomed;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        for (GameObject* c : o->children_)
            collect(c);
        doomed.push_back(o);
    };
    for (GameObject* root : queue) {
        if (std::find(doomed.begin(), doomed.end(), root) != doomed.end())
            continue;
        collect(root);
    }
    for (GameObject* o : doomed) {
        for (auto& c : o->components_)
            releaseComponent(c.get());
        scheduler_.forget(o);
        tweens_.kill(o);
    }
    for (GameObject* root : queue) {
        if (root->parent_ && !root->parent_->destroyed_)
            std::erase(root->parent_->children_, root);
    }
    std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
        return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
    });
}

}  // namespace eng
