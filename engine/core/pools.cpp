/*
 * Carries the store, lookup and release logic the six pools share, and the one step that differs
 * between them: how a value is freed. A value enters through put, is reached through find and
 * leaves through erase or release, which both take it out of the map before handing it to
 * Derived::dispose. The template bodies live only here, so the explicit instantiations at the end
 * give other files the code they link against, and a new pool needs its own line there.
 */
#include "engine/core/pools.h"

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/entity/base_entity.h"
#include "engine/physics/collision_object.h"

namespace Korrin {

template <class Derived, class Value>
G_IdPool<Derived, Value>* G_IdPool<Derived, Value>::sInstance = nullptr;

template <class Derived, class Value>
Derived* G_IdPool<Derived, Value>::getInstance() {
    // Each instantiation has its own sInstance, and only a Derived is ever stored in it, which
    // makes the downcast below valid.
    if (!sInstance) sInstance = new Derived();
    return static_cast<Derived*>(sInstance);
}

template <class Derived, class Value>
G_IdPool<Derived, Value>::G_IdPool() : mMap(new Map()) {}

template <class Derived, class Value>
G_IdPool<Derived, Value>::~G_IdPool() {
    // Runs while the map and sInstance are still set, so a value's destructor that asks for the
    // pool does not cause a second one to be built.
    release();
    delete mMap;
    mMap = nullptr;
    if (sInstance == this) sInstance = nullptr;
    if (Derived::kLogsAgainOnDestroy) logPrint(Derived::kTag, "released");
}

template <class Derived, class Value>
bool G_IdPool<Derived, Value>::put(int32_t id, const Value& value) {
    if (id == WRONG_ID) {
        logPrint(Derived::kTag, "put id == WRONG_ID, put abandoned");
        return false;
    }
    return mMap->emplace(id, value).second;
}

// The address points into a map node: it survives puts and erases of other ids and dies with its
// own entry.
template <class Derived, class Value>
Value* G_IdPool<Derived, Value>::find(int32_t id) {
    auto it = mMap->find(id);
    return it == mMap->end() ? nullptr : &it->second;
}

template <class Derived, class Value>
const Value* G_IdPool<Derived, Value>::find(int32_t id) const {
    auto it = mMap->find(id);
    return it == mMap->end() ? nullptr : &it->second;
}

namespace {

template <class Value>
bool holdsSomething(const Value* slot) {
    return slot != nullptr;
}

// Chosen over the overload above when the pool stores pointers: a slot with a null pointer counts
// as empty, so erase returns false and leaves its entry in the map.
template <class Object>
bool holdsSomething(Object* const* slot) {
    return slot != nullptr && *slot != nullptr;
}

}  // namespace

template <class Derived, class Value>
bool G_IdPool<Derived, Value>::erase(int32_t id) {
    auto it = mMap->find(id);
    if (it == mMap->end() || !holdsSomething(&it->second)) return false;
    // Forget the id before the value dies, so a destructor that looks the
    // pool up never finds itself.
    Value value = it->second;
    it->second = Value();
    mMap->erase(it);
    Derived::dispose(value);
    return true;
}

template <class Derived, class Value>
void G_IdPool<Derived, Value>::release() {
    // The swap empties the pool before anything is freed, so a destructor that erases its own id
    // gets false instead of a second delete, and the loop below keeps its iterators.
    Map values;
    values.swap(*mMap);
    for (auto& entry : values) Derived::dispose(entry.second);
    values.clear();
    if (Derived::kLogsRelease) logPrint(Derived::kTag, "released");
}

void G_EntityPool::dispose(G_ABaseEntity*& entity) {
    delete entity;
    entity = nullptr;
}
G_EntityPool::~G_EntityPool() = default;

void G_ModelPool::dispose(G_ABaseModel*& model) {
    delete model;
    model = nullptr;
}
G_ModelPool::~G_ModelPool() = default;

void G_MeshPool::dispose(G_ABaseMesh*& mesh) {
    delete mesh;
    mesh = nullptr;
}
G_MeshPool::~G_MeshPool() = default;

void G_TexturePool::dispose(G_ABaseTexture*& texture) {
    delete texture;
    texture = nullptr;
}
G_TexturePool::~G_TexturePool() = default;

void G_TexturePool::regenerateTexs() {
    for (auto& entry : *mMap) {
        G_ABaseTexture* texture = entry.second;
        if (!texture) continue;
        // GL names belong to a context, so in the new one the old number could stand for a
        // different texture.
        texture->m_texID = kNoTexture;
        texture->generateTexture();
    }
}

void G_TexturePool::releaseAllImageData() {
    for (auto& entry : *mMap) {
        G_ABaseTexture* texture = entry.second;
        if (texture && texture->getImageData()) texture->releaseImage();
    }
}

void G_CollisionObjecPool::dispose(G_ABaseCObj*& cObj) {
    delete cObj;
    cObj = nullptr;
}
G_CollisionObjecPool::~G_CollisionObjecPool() = default;

void G_ScriptPool::dispose(G_Script& script) { script.release(); }
G_ScriptPool::~G_ScriptPool() = default;

template class G_IdPool<G_EntityPool, G_ABaseEntity*>;
template class G_IdPool<G_ModelPool, G_ABaseModel*>;
template class G_IdPool<G_MeshPool, G_ABaseMesh*>;
template class G_IdPool<G_TexturePool, G_ABaseTexture*>;
template class G_IdPool<G_CollisionObjecPool, G_ABaseCObj*>;
template class G_IdPool<G_ScriptPool, G_Script>;

}  // namespace Korrin
