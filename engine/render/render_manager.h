// engine/render/render_manager.h
// G_RenderManager draws the 3D scene once per frame: the visible drawable
// entities that the frustum classification left in G_Messenger's
// renderInSight, ordered by render priority (highest first) and then by
// distance from the eye (farthest first), see-through entities last, with
// each visible light's id placed directly before and after every entity it
// lights, so the light's draw switches it on and off around that entity.
// Without frustum output it draws its own registration lists. A debug path
// adds the pick, culling and collision volumes.
// Singleton from the first getInstance() until the game deletes it; it owns
// its two id lists only. Drawing runs on the window thread under the engine
// lock; registration runs under the caller's hold.
#pragma once

#include <cstdint>
#include <list>

namespace Korrin {

class G_ABaseEntity;
class G_DataOcean;
class G_Messenger;
class G_ThreadSynchronizer;

// One visible entity during the distance sort.
struct DistanceSortNode {
    int32_t entityId;
    int32_t renderPrio;
    float distSq;
    int32_t renderFlag;
    DistanceSortNode* next;
};

// One distinct priority during the distance sort.
struct PriorityBucket {
    int32_t renderPrio;
    DistanceSortNode* first;
    PriorityBucket* next;
};

// The head of a node chain; it only forgets the head, the builder frees the nodes.
class G_DistanceSort {
public:
    virtual ~G_DistanceSort() { head = nullptr; }
    DistanceSortNode* head = nullptr;
};

// Rewrites the list in draw order: higher mRenderPrio first; within one
// priority larger squared distance from the messenger's eye first; ties in
// the reverse of their input order; entities tinted with a see-through
// colour (alpha below 1) after all others, in that same order. Ids that
// name no drawable entity are dropped (logged).
void distanceSort(G_DataOcean* dataOcean, G_Messenger* messenger, std::list<int32_t>* ids);

class G_RenderManager {
public:
    static G_RenderManager* getInstance();
    // The singleton if it exists; never creates one.
    static G_RenderManager* existingInstance() { return instance; }
    ~G_RenderManager();
    G_RenderManager(const G_RenderManager&) = delete;
    G_RenderManager& operator=(const G_RenderManager&) = delete;

    void generate();
    void addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity);
    void regenerateSpecifiedEntity(const G_ABaseEntity* entity);
    bool removeSpecifiedEntity(int32_t entityId);
    bool removeSpecifiedNoLightEntity(int32_t entityId);
    bool removeSpecifiedLightEntity(int32_t entityId);
    // dt: elapsed milliseconds, handed to every draw.
    void renderScene(double dt, bool debug);

    const std::list<int32_t>& getNoLights() const { return mNoLights; }
    const std::list<int32_t>& getLights() const { return mLights; }

private:
    G_RenderManager();
    void renderSceneRuntime(double dt);
    void renderSceneDebug(double dt);
    void drawSightList(double dt);
    void lightInitSort(std::list<int32_t>* ids);
    void lightRuntimeSort(int32_t lightEntityId, std::list<int32_t>* ids);
    void sequenceSort(std::list<int32_t>* ids);
    // Appends to the lists and sets up the shadow; the entity has a render part.
    void registerDrawable(const G_ABaseEntity* entity);

    G_DataOcean* mDataOcean;
    G_Messenger* mMessenger;
    G_ThreadSynchronizer* mLock;
    std::list<int32_t> mNoLights;
    std::list<int32_t> mLights;

    static G_RenderManager* instance;
};

}  // namespace Korrin
