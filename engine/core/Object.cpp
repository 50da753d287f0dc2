#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"

namespace engine {

namespace {

// Slot table behind Ref<T>. Slot 0 stays empty so that a zero handle is null; a freed slot bumps
// its generation, so old handles to it read null.
struct Registry {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeSlots;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

int g_nextInstanceId = 1;

}  // namespace

namespace detail {

Object* Resolve(ObjectHandle handle) {
    if (handle.slot == 0) {
        return nullptr;
    }
    auto& slots = GetRegistry().slots;
    if (handle.slot >= slots.size()) {
        return nullptr;
    }
    const auto& slot = slots[handle.slot];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

ObjectHandle HandleOf(const Object& object) {
    return object._handle;
}

}  // namespace detail

Object::Object(std::string name) : _name(std::move(name)), _instanceId(g_nextInstanceId++) {
    Registry& registry = GetRegistry();
    std::uint32_t slot = 0;
    if (!registry.freeSlots.empty()) {
        slot = registry.freeSlots.back();
        registry.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.push_back({});
    }
    registry.slots[slot].object = this;
    _handle = {slot, registry.slots[slot].generation};
}

Object::~Object() {
    InvalidateHandle();
}

void Object::InvalidateHandle() {
    if (_handle.slot == 0) {
        return;
    }
    Registry& registry = GetRegistry();
    auto& slot = registry.slots[_handle.slot];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;  // zero is never a live generation
    }
    registry.freeSlots.push_back(_handle.slot);
    _handle = {};
}

void Object::Destroy(Object& object, float delaySeconds) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        DestroyImmediate(object);
        return;
    }
    object._destroyRequested = true;
    auto& internals = engine->GetInternals();
    internals.pendingDestroy.push_back(
        {Ref<Object>(object), engine->GetTime().time + static_cast<double>(delaySeconds)});
}

void Object::DestroyImmediate(Object& object) {
    if (object._beingDestroyed) {
        return;  // already on its way out further up the stack
    }
    object._destroyRequested = true;
    object.DestroyNow();
}

}  // namespace engine
