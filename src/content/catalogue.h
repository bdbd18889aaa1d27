// The content catalogue: every model the game makes in code, by name, with how it wants to be drawn.
#pragma once

#include <string_view>
#include <vector>

#include "content/model.h"

namespace content {

enum class Category { Character, Street, Obstacle, Vehicle, Pickup, Effect, Parking };
std::string_view categoryName(Category category);

// How a model wants its material: lit and opaque, unlit (glows, flashes), or blended.
enum class Surface { Lit, Unlit, Transparent };

struct CatalogueEntry {
    std::string_view name;  // stable code name, e.g. "jan", "tile_desert_1", "coin_gold"
    Category category;
    Surface surface;
    Model (*build)();  // a fresh model on every call; deterministic
};

// Every entry, grouped by category, in a stable order.
const std::vector<CatalogueEntry>& catalogue();
// The entry with this name, or nullptr.
const CatalogueEntry* findEntry(std::string_view name);
// The model of this name; an empty model (no parts) when the name is unknown.
Model buildModel(std::string_view name);

}  // namespace content
