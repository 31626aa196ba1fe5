#include "engine/Scene.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace eng {

namespace {
// Shared by every scene: a version is never seen twice, even by a new scene at an old address.
std::uint64_t gNextStructureVersion = 1;
}  // namespace

void Scene::structureChanged() {
    structureVersion_ = gNextStructureVersion++;
}

Scene::Scene() : scheduler_(clock_), tweens_(clock_) {
    structureChanged();
    objects_.reserve(256);
    components_.reserve(256);
    updates_.reserve(256);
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
    typeLists_.clear();
    updates_.clear();
    components_.clear();
    objects_.clear();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
    GameObject* o = objects_.back().get();
    structureChanged();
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
    structureChanged();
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
    structureChanged();
    component->order_ = nextOrder_++;
    components_.push_back(component);
    for (std::size_t i = 0; i < typeLists_.size(); ++i) {
        TypeList& list = *typeLists_[i];
        if (!list.matches(component))
            continue;
        component->typeLists_ |= std::uint64_t{1} << i;
        // Not live yet: its first refreshLiveState lists it where it must be live.
        if (!list.liveOnly)
            list.insert(component);
    }
}

Scene::TypeList& Scene::typeList(const void* type, bool liveOnly,
                                 std::unique_ptr<TypeList> (*make)()) {
    for (const auto& list : typeLists_) {
        if (list->type == type && list->liveOnly == liveOnly)
            return *list;
    }
    if (typeLists_.size() >= kMaxTypeLists)
        throw std::length_error("too many kept component lists");
    const std::size_t bit = typeLists_.size();
    typeLists_.push_back(make());
    TypeList& list = *typeLists_.back();
    list.type = type;
    list.liveOnly = liveOnly;
    for (Component* c : components_) {
        if (c->destroyed_ || !list.matches(c))
            continue;
        c->typeLists_ |= std::uint64_t{1} << bit;
        if (!liveOnly || c->live_)
            list.insert(c);
    }
    return list;
}

void Scene::refreshTypeLists(Component* component) {
    for (std::uint64_t bits = component->typeLists_; bits != 0; bits &= bits - 1) {
        TypeList& list = *typeLists_[static_cast<std::size_t>(std::countr_zero(bits))];
        if (!list.liveOnly)
            continue;
        if (component->live_ && !component->destroyed_)
            list.insert(component);
        else
            list.erase(component);
    }
}

void Scene::refreshListing(Component* component) {
    if (tearingDown_)
        return;
    const bool wanted = component->wantsUpdates();
    if (wanted == component->listed_)
        return;
    if (wanted) {
        listForUpdates(component);
    } else {
        unlistFromUpdates(component);
    }
}

bool Scene::earlierThan(const Component* c, unsigned long long order) {
    return c->order_ < order;
}

void Scene::listForUpdates(Component* component) {
    component->listed_ = true;
    // Most components join at the end: they are the newest.
    if (updates_.empty() || updates_.back()->order_ < component->order_) {
        if (updates_.size() == updates_.capacity() && staleUpdates_ > 0)
            compactUpdates();
        updates_.push_back(component);
        ++updatesVersion_;
        return;
    }
    auto at = std::lower_bound(updates_.begin(), updates_.end(), component->order_, earlierThan);
    if (at != updates_.end() && *at == component) {
        // Its entry was left in place when it went out: it takes it back, order kept.
        --staleUpdates_;
        return;
    }
    if (updates_.size() == updates_.capacity() && staleUpdates_ > 0) {
        compactUpdates();
        at = std::lower_bound(updates_.begin(), updates_.end(), component->order_, earlierThan);
    }
    updates_.insert(at, component);
    ++updatesVersion_;
}

void Scene::unlistFromUpdates(Component* component) {
    // The entry stays until the next compaction: taking it out of the middle would move
    // the rest of the list once per component a level load switches off.
    component->listed_ = false;
    ++staleUpdates_;
}

void Scene::compactUpdates() {
    std::erase_if(updates_, [](const Component* c) { return !c->listed_; });
    staleUpdates_ = 0;
    ++updatesVersion_;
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
    // Components created during this pass wait for the next frame. Updates may enable,
    // disable, create or destroy components: when the list changes, the pass finds its place
    // again after the last component it ran, so a component enabled later in creation order
    // still runs this frame and one disabled before its turn does not.
    const unsigned long long limit = nextOrder_;
    unsigned long long last = 0;
    unsigned long long seen = updatesVersion_;
    std::size_t i = 0;
    while (true) {
        if (seen != updatesVersion_) {
            seen = updatesVersion_;
            i = static_cast<std::size_t>(
                std::lower_bound(updates_.begin(), updates_.end(), last + 1, earlierThan) -
                updates_.begin());
        }
        if (i >= updates_.size())
            break;
        Component* c = updates_[i];
        if (c->order_ >= limit)
            break;
        last = c->order_;
        ++i;
        if (!c->listed_)
            continue;
        if (!c->started_) {
            c->started_ = true;
            c->start();
            if (!c->isActiveAndEnabled()) {
                refreshListing(c);
                continue;
            }
        }
        c->update();
        if (!c->hasUpdate_)
            refreshListing(c);
    }
}

void Scene::releaseComponent(Component* c) {
    c->destroyed_ = true;
    if (c->live_) {
        c->live_ = false;
        refreshTypeLists(c);
        c->onDisable();
    }
    if (c->listed_)
        unlistFromUpdates(c);
    c->onDestroy();
    scheduler_.forget(c);
    tweens_.kill(c);
}

void Scene::flushDestroyed() {
    if (destroyQueue_.empty()) {
        // Left entries are skipped in every pass; past a quarter of the list they go.
        if (staleUpdates_ * 4 > updates_.size())
            compactUpdates();
        return;
    }
    std::vector<GameObject*> queue;
    queue.swap(destroyQueue_);
    structureChanged();
    // Collect whole subtrees, children first, then free them. Collected objects are marked,
    // so a flush takes time in proportion to what it frees, however much that is.
    std::vector<GameObject*> doomed;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        o->collected_ = true;
        for (GameObject* c : o->children_)
            collect(c);
        doomed.push_back(o);
    };
    for (GameObject* root : queue) {
        if (!root->collected_)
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
    // No entry may outlive its component.
    if (staleUpdates_ > 0)
        compactUpdates();
    std::erase_if(components_, [](const Component* c) { return c->destroyed_; });
    for (const auto& list : typeLists_)
        list->eraseDestroyed();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->collected_; });
}

}  // namespace eng
