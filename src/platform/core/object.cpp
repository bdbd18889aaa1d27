// The id table: generations per slot and a free list, so a stale id never matches a new object.
#include "platform/core/object.h"

#include <vector>

namespace kv {
namespace {

struct Table {
    std::vector<uint32_t> generations{0};  // slot 0 is never handed out
    std::vector<uint32_t> freeSlots;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

ObjectId ObjectSlots::acquire() {
    Table& t = table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(0);
    }
    uint32_t& generation = t.generations[index];
    generation = generation + 1 == 0 ? 1 : generation + 1;
    return {index, generation};
}

void ObjectSlots::release(ObjectId id) {
    Table& t = table();
    if (!isLive(id)) return;
    ++t.generations[id.index];  // odd/even does not matter: any change kills old ids
    if (t.generations[id.index] == 0) t.generations[id.index] = 1;
    t.freeSlots.push_back(id.index);
}

bool ObjectSlots::isLive(ObjectId id) {
    const Table& t = table();
    return id.generation != 0 && id.index < t.generations.size() && t.generations[id.index] == id.generation;
}

}  // namespace kv
