// Cars are painted in their colour index whatever their body style: seen from above, as the parking
// lot's camera sees them, most of a car is its body paint.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "content/palette.h"
#include "content/traffic_models.h"

namespace {

using content::CarStyle;

// The colour covering the most area among the faces that look up.
glm::vec4 paintSeenFromAbove(const kv::MeshData& mesh) {
    std::map<std::tuple<float, float, float>, float> area;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const kv::Vertex& a = mesh.vertices[mesh.indices[i]];
        const kv::Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const kv::Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        const float twice = glm::length(n);
        if (twice <= 0.0f || n.y / twice < 0.5f) continue;
        area[{a.color.r, a.color.g, a.color.b}] += twice * 0.5f;
    }
    std::tuple<float, float, float> best{};
    float most = -1.0f;
    for (const auto& [colour, sum] : area)
        if (sum > most) most = sum, best = colour;
    return {std::get<0>(best), std::get<1>(best), std::get<2>(best), 1.0f};
}

TEST(CarPaint, EveryStyleWearsItsColourIndex) {
    const CarStyle styles[] = {CarStyle::Hatchback, CarStyle::Sedan, CarStyle::Taxi, CarStyle::Van};
    const char* names[] = {"hatchback", "sedan", "taxi", "van"};
    // Indices past the paints wrap round, below zero too.
    const std::pair<int, int> indices[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                           {5, 5}, {6, 6}, {7, 7}, {8, 0}, {-1, 7}};
    for (size_t s = 0; s < std::size(styles); ++s)
        for (const auto& [index, paint] : indices) {
            SCOPED_TRACE(std::string(names[s]) + " colour " + std::to_string(index));
            const glm::vec4 seen = paintSeenFromAbove(content::buildCar(styles[s], index).merged());
            const glm::vec4 want = content::pal::carColors[paint];
            EXPECT_NEAR(seen.r, want.r, 1e-4f);
            EXPECT_NEAR(seen.g, want.g, 1e-4f);
            EXPECT_NEAR(seen.b, want.b, 1e-4f);
        }
}

}  // namespace
