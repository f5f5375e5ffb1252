// engine/core/pools.h
// The six id-keyed engine pools (entities, models, meshes, textures,
// collision objects, behaviour scripts); G_Script, the record of one loaded
// behaviour-script plug-in, comes with them from engine/script/script.h.
//
// Every pool is a process-wide singleton made by its first getInstance()
// (no lock: the window thread makes them before other threads start). A pool
// owns what it stores from put until erase or release and deletes it then;
// plug-in libraries are closed instead. WRONG_ID is never a key, and the
// first value put under an id stays: put reports whether it took the value,
// and a value it refused still belongs to the caller, who deletes it.
// Deleting a pool releases it and clears the singleton, so the next
// getInstance() builds a new, empty pool.
// No lock of their own: every use happens under the engine lock.
#pragma once

#include "engine/core/wrong_id.h"
#include "engine/script/script.h"

#include <cstdint>
#include <map>

namespace Korrin {

class G_ABaseEntity;
class G_ABaseModel;
class G_ABaseMesh;
class G_ABaseTexture;
class G_ABaseCObj;
class G_ScriptInterface;

// The logic every pool shares: an ordered map from id to value, the singleton
// pointer, and put / erase / release. `Derived` supplies kTag (its class
// name, the log tag), dispose (frees one value), kLogsRelease (release logs
// "released") and kLogsAgainOnDestroy (the destructor logs it once more).
template <class Derived, class Value>
class G_IdPool {
public:
    using Map = std::map<int32_t, Value>;

    // The pool, made with an empty map on the first call.
    static Derived* getInstance();

    // Stores the value under id and returns true, unless id is WRONG_ID
    // (logged, refused) or already present (the earlier value stays). A
    // refused value is neither stored nor deleted.
    bool put(int32_t id, const Value& value);
    // Frees the value under id and forgets the id; false when there is none.
    bool erase(int32_t id);
    // Frees every value and empties the map; the pool stays usable.
    void release();
    // Ascending id order, negative ids first.
    Map& getMap() { return *mMap; }

    G_IdPool(const G_IdPool&) = delete;
    G_IdPool& operator=(const G_IdPool&) = delete;

protected:
    G_IdPool();
    // release(), then the map is deleted and the singleton cleared.
    ~G_IdPool();

    // The stored value under id, or null.
    Value* find(int32_t id);
    const Value* find(int32_t id) const;

    Map* mMap;

private:
    static G_IdPool* sInstance;
};

// A pool of owned objects kept by pointer and deleted through their virtual
// destructors.
template <class Derived, class Object>
class G_ObjectPool : public G_IdPool<Derived, Object*> {
public:
    // Null when the id is absent.
    Object* get(int32_t id) {
        Object** slot = this->find(id);
        return slot ? *slot : nullptr;
    }
    const Object* getC(int32_t id) const {
        Object* const* slot = this->find(id);
        return slot ? *slot : nullptr;
    }

protected:
    G_ObjectPool() = default;
    ~G_ObjectPool() = default;
};

class G_EntityPool final : public G_ObjectPool<G_EntityPool, G_ABaseEntity> {
public:
    static constexpr const char* kTag = "G_EntityPool";
    static constexpr bool kLogsRelease = true;
    static constexpr bool kLogsAgainOnDestroy = false;
    static void dispose(G_ABaseEntity*& entity);
    ~G_EntityPool();

private:
    friend class G_IdPool<G_EntityPool, G_ABaseEntity*>;
    G_EntityPool() = default;
};

class G_ModelPool final : public G_ObjectPool<G_ModelPool, G_ABaseModel> {
public:
    static constexpr const char* kTag = "G_ModelPool";
    static constexpr bool kLogsRelease = true;
    static constexpr bool kLogsAgainOnDestroy = false;
    static void dispose(G_ABaseModel*& model);
    ~G_ModelPool();

private:
    friend class G_IdPool<G_ModelPool, G_ABaseModel*>;
    G_ModelPool() = default;
};

class G_MeshPool final : public G_ObjectPool<G_MeshPool, G_ABaseMesh> {
public:
    static constexpr const char* kTag = "G_MeshPool";
    static constexpr bool kLogsRelease = true;
    static constexpr bool kLogsAgainOnDestroy = true;
    static void dispose(G_ABaseMesh*& mesh);
    ~G_MeshPool();

private:
    friend class G_IdPool<G_MeshPool, G_ABaseMesh*>;
    G_MeshPool() = default;
};

// Also holds the terrain-shadow texture under the id -1.
class G_TexturePool final : public G_ObjectPool<G_TexturePool, G_ABaseTexture> {
public:
    static constexpr const char* kTag = "G_TexturePool";
    static constexpr bool kLogsRelease = true;
    static constexpr bool kLogsAgainOnDestroy = false;
    static void dispose(G_ABaseTexture*& texture);
    ~G_TexturePool();

    // After the GL context was replaced: every texture forgets its GL name
    // (the old context took it along, so it is not deleted) and uploads again,
    // reloading its image from its pack or file. GL thread only.
    void regenerateTexs();
    // Frees the decoded pixels every texture still holds; the GL textures
    // stay, but regenerateTexs can no longer rebuild from memory.
    void releaseAllImageData();

private:
    friend class G_IdPool<G_TexturePool, G_ABaseTexture*>;
    G_TexturePool() = default;
};

class G_CollisionObjecPool final : public G_ObjectPool<G_CollisionObjecPool, G_ABaseCObj> {
public:
    static constexpr const char* kTag = "G_CollisionObjecPool";
    static constexpr bool kLogsRelease = true;
    static constexpr bool kLogsAgainOnDestroy = false;
    static void dispose(G_ABaseCObj*& cObj);
    ~G_CollisionObjecPool();

private:
    friend class G_IdPool<G_CollisionObjecPool, G_ABaseCObj*>;
    G_CollisionObjecPool() = default;
};

// Keeps copies of the G_Script records; erasing or releasing closes their
// libraries (release logs nothing, the destructor logs "released").
class G_ScriptPool final : public G_IdPool<G_ScriptPool, G_Script> {
public:
    static constexpr const char* kTag = "G_ScriptPool";
    static constexpr bool kLogsRelease = false;
    static constexpr bool kLogsAgainOnDestroy = true;
    static void dispose(G_Script& script);
    ~G_ScriptPool();

    // Stores a copy of the record.
    bool put(int32_t id, G_Script& script) { return G_IdPool::put(id, script); }
    // The record kept in the pool, or null.
    G_Script* get(int32_t id) { return find(id); }

private:
    friend class G_IdPool<G_ScriptPool, G_Script>;
    G_ScriptPool() = default;
};

extern template class G_IdPool<G_EntityPool, G_ABaseEntity*>;
extern template class G_IdPool<G_ModelPool, G_ABaseModel*>;
extern template class G_IdPool<G_MeshPool, G_ABaseMesh*>;
extern template class G_IdPool<G_TexturePool, G_ABaseTexture*>;
extern template class G_IdPool<G_CollisionObjecPool, G_ABaseCObj*>;
extern template class G_IdPool<G_ScriptPool, G_Script>;

}  // namespace Korrin
