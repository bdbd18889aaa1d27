/*
 * Reads the lot back from the car objects, so that the board's move rule can be run on the lot as
 * it stands. current() copies the starting board and updates it from the objects, settled()
 * reports whether the cars are at rest, and clearFor() joins both with a trial slide and a look at
 * the exit wall's zone. Entry i of cars and entry i of board.cars must be the same car, as they
 * are matched by index alone.
 */
#include "parking/LotGrid.h"

#include <cmath>

#include "parking/Car.h"
#include "parking/PathPoints.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

glm::vec3 LotGrid::centreOf(const parking::BoardCar& car) const {
    const parking::CellPoint c = parking::centreOf(car);
    return origin + glm::vec3(c.x * cell, 0.0f, c.y * cell);
}

parking::Board LotGrid::current() const {
    parking::Board now = board;
    for (size_t i = 0; i < now.cars.size(); ++i) {
        parking::BoardCar& car = now.cars[i];
        const kv::GameObject* object = i < cars.size() ? cars[i].get() : nullptr;
        const Car* drive = object ? object->getComponent<Car>() : nullptr;
        // A car whose play flag is off counts as gone even while its object is still active.
        if (!object || !object->activeInHierarchy() || !drive || !drive->play) {
            car.gone = true;
            continue;
        }
        const glm::vec3 p = object->transform().localPosition() - origin;
        // The object sits at the car's centre, so half the length is taken off to reach its lowest
        // cell. With cell 2.5, a two-cell car at p.x = 7.5 gives 3 - 1 = 2.
        const float half = static_cast<float>(car.length) * 0.5f;
        if (car.axis == parking::Axis::Horizontal)
            car.x = static_cast<int>(std::lround(p.x / cell - half));
        else
            car.y = static_cast<int>(std::lround(p.z / cell - half));
    }
    return now;
}

glm::vec3 LotGrid::worldCentre(int car) const {
    const kv::GameObject* object =
        car >= 0 && car < static_cast<int>(cars.size()) ? cars[static_cast<size_t>(car)].get() : nullptr;
    return object ? object->transform().position() : glm::vec3(0.0f);
}

bool LotGrid::settled() const {
    for (const auto& object : cars) {
        const Car* car = object ? object->getComponent<Car>() : nullptr;
        // A pending "Continue" call counts as movement too, even when drive is already false.
        if (car && car->play && (car->drive || car->isInvoking("Continue"))) return false;
    }
    return true;
}

bool LotGrid::clearFor(const parking::Move& move) const {
    if (!settled()) return false;
    const glm::vec3 far = origin + glm::vec3(board.width * cell, 0.0f, board.height * cell);
    for (const auto& object : cars) {
        const Car* car = object ? object->getComponent<Car>() : nullptr;
        const kv::Collider* body = object ? object->getComponent<kv::Collider>() : nullptr;
        if (!car || car->play || !object->activeInHierarchy() || !body || !body->enabled()) continue;
        const glm::vec3 p = object->transform().localPosition();
        // The lot is widened by one cell on each side: six cells of 2.5 from origin 0 cover x from
        // -2.5 to 17.5.
        if (p.x > origin.x - cell && p.x < far.x + cell && p.z > origin.z - cell && p.z < far.z + cell)
            return false;
    }
    const parking::Board now = current();
    // slide() indexes with the car number and asserts that it is not gone, so both are checked
    // first.
    if (move.car < 0 || move.car >= static_cast<int>(now.cars.size()) ||
        now.cars[static_cast<size_t>(move.car)].gone)
        return false;
    const parking::Slide slide = parking::slide(now, move);
    if (slide.stop != parking::Stop::LeftLot) return true;
    const kv::Transform* wall = gameObject().transform().find(parking::wallName(slide.wall));
    const PathPoints* zone = wall ? wall->gameObject().getComponent<PathPoints>() : nullptr;
    // A wall that is not found, or has no PathPoints, counts as a free road.
    return !zone || zone->startMove;
}
