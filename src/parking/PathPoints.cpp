/*
 * Clears startMove while a car stays in the wall's zone and sets it again when one leaves.
 */
#include "parking/PathPoints.h"

#include "parking/Car.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

void PathPoints::OnTriggerStay(kv::Collider& other) {
    if (other.gameObject().getComponent<Car>()) startMove = false;
}

void PathPoints::OnTriggerExit(kv::Collider& other) {
    if (other.gameObject().getComponent<Car>()) startMove = true;
}
