// CurvedControls: owns the world's bend ("_QOffset"), drifts it towards a left, right or straight
// target picked every 15 s, writes it into the world materials and holds the camera's depth.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "progress/Strings.h"

class PlayerMovement;

class CurvedControls : public kv::Component {
  public:
    glm::vec2 Offset{0.0f, 0.0f};

  private:
    float camPos = -20.0f;

  public:
    std::vector<kv::MaterialPtr> Mats;
    kv::Ref<kv::GameObject> cam;
    Strings prefstring;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;

  private:
    kv::Ref<kv::GameObject> Player;

  public:
    float currentcurvetime = 5.0f;
    float newcurvetime = 0.0f;
    float offsetx = 0.0f;
    float offsety = 0.0f;

  private:
    int rand = 0;
    int randomindex = 0;

  public:
    // The targets of each bend index: straight, left, right.
    static constexpr glm::vec2 kBends[3] = {{0.0f, 0.0f}, {-20.0f, -10.0f}, {20.0f, -10.0f}};

    // While on, every bend target is straight, so the offset eases to 0 and stays there; the
    // picks still come every 15 s so the run's random draws are the same either way.
    bool reducedMotion = false;
    // The in-run settings call this when the player flips the choice.
    void setReducedMotion(bool on);

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // The character chosen at scene start (nullptr before Start or when it is missing).
    kv::GameObject* chosenPlayer() const { return Player.get(); }
    // The bend index aimed at now.
    int currentBend() const { return rand; }

  private:
    int getrandormindex();
    // Whether the chosen runner is alive and not paused; false without one.
    bool runnerMoving() const;
    void applyOffset();
    void holdCamera();
    void aimAtPick();

    kv::Ref<PlayerMovement> mover_;
};
