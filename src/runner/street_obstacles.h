// The obstacles of the street as boxes in world space, and what the runner must do to pass each:
// read by the run's goals (barriers jumped and slid under) and the first-run tutorial.
#pragma once

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "progress/tag_names.h"
#include "runner/TileManager2.h"
#include "runner/TrafficVehicle.h"

namespace runner {

enum class ObstacleKind { Low, Overhead, Solid };

// Low: jumped (its top below the lift of a jump); Overhead: slid under; Solid: only a lane change.
inline ObstacleKind classifyObstacle(float bottom, float top) {
    constexpr float kLowClearance = 0.85f;
    constexpr float kOverheadClearance = 1.2f;
    if (bottom >= kOverheadClearance) return ObstacleKind::Overhead;
    if (top <= kLowClearance - 0.05f) return ObstacleKind::Low;
    return ObstacleKind::Solid;
}

struct StreetObstacle {
    ObstacleKind kind;
    float xMin, xMax, zMin, zMax;
    bool moving;  // a vehicle driving at the runner
};

// Calls visit(const StreetObstacle&) for every active obstacle of the street's tiles. Allocates
// nothing, so it may run every frame.
template <typename Visit>
void forEachObstacle(TileManager2& track, Visit&& visit) {
    for (const kv::Ref<kv::GameObject>& tileRef : track.activeTile) {
        kv::GameObject* tile = tileRef.get();
        if (!tile) continue;
        for (kv::Transform* packT : tile->transform().children()) {
            if (!packT->gameObject().activeInHierarchy()) continue;
            for (kv::Transform* pieceT : packT->children()) {
                kv::GameObject& piece = pieceT->gameObject();
                if (!piece.activeInHierarchy()) continue;
                if (!piece.compareTag(tag_names::kObstacle) && !piece.compareTag(tag_names::kRikshaw))
                    continue;
                const auto* box = piece.getComponent<kv::BoxCollider>();
                if (!box) continue;
                const glm::vec3 c = pieceT->transformPoint(box->center);
                const glm::vec3 half = box->size * pieceT->lossyScale() * 0.5f;
                const auto* vehicle = piece.getComponent<TrafficVehicle>();
                visit(StreetObstacle{classifyObstacle(c.y - half.y, c.y + half.y), c.x - half.x, c.x + half.x,
                                     c.z - half.z, c.z + half.z, vehicle && vehicle->currentspeed > 0.0f});
            }
        }
    }
}

}  // namespace runner
