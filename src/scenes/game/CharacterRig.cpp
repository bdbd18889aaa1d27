// The rig poses its parts with the same pose functions the body volume reads.
#include "scenes/game/CharacterRig.h"

#include "content/character_pose.h"
#include "content/model.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "scenes/game/game_art.h"

namespace {
content::PoseState stateFor(const std::string& name) {
    using content::PoseState;
    if (name == "Jump") return PoseState::Jump;
    if (name == "Slide") return PoseState::Slide;
    if (name == "Death") return PoseState::Death;
    if (name == "Revive") return PoseState::Revive;
    if (name == "Fly") return PoseState::Fly;
    if (name == "Idle") return PoseState::Idle;
    if (name == "Selected") return PoseState::Selected;
    // A state name not matched above is posed as running.
    return PoseState::Run;
}
}  // namespace

void CharacterRig::build(kv::GameObject& owner) {
    if (!model) return;
    const auto& material = game::worldMaterials(owner.engine()).front();
    parts_.clear();
    for (const content::ModelPart& part : model->parts) {
        // A parent is looked up among the parts already made, so the model must list each parent
        // before its children: part 3 may name parent 1, but not 4. A negative parent hangs the
        // part on the owner.
        kv::GameObject* parent = part.parent >= 0 ? parts_[static_cast<size_t>(part.parent)].get() : &owner;
        kv::GameObject* made = owner.scene().createObject(part.name, parent);
        made->transform().setLocalPosition(part.pivot);
        made->addComponent<kv::MeshRenderer>(
            game::drawnMesh(owner.engine(), part.mesh, model->name + "/" + part.name), material);
        // Added for each part in model order, which keeps indices here equal to those in
        // model->parts; the parent lookup and jointParts_ both rely on that.
        parts_.emplace_back(made);
    }
    jointParts_.clear();
    for (int j = 0; j < content::kJointCount; ++j)
        jointParts_.push_back(model->find(content::jointName(static_cast<content::Joint>(j))));
}

void CharacterRig::Update() {
    if (!model) return;
    content::PoseInputs inputs;
    content::Pose pose;
    if (kv::Animator* a = animator.get()) {
        inputs.blend = a->getFloat("Blend");
        pose = content::poseAt(stateFor(a->currentStateName()), a->normalizedTime(), inputs);
        // Below 1 a change of state is still blending, so the previous state is posed at its own
        // time and mixed in; at 1 the current pose stands alone and that work is skipped.
        const float w = a->blendWeight();
        if (w < 1.0f)
            pose = content::mixPoses(
                content::poseAt(stateFor(a->previousStateName()), a->previousNormalizedTime(), inputs), pose,
                w);
    } else {
        // Without an animator the rig holds the first instant of the idle pose.
        pose = content::poseAt(content::PoseState::Idle, 0.0f, inputs);
    }
    // Joint by joint, so posing allocates nothing; parts that are not joints keep their rest pose.
    for (size_t j = 0; j < jointParts_.size(); ++j) {
        const int index = jointParts_[j];
        // Skips joints the model lacks, stored as -1.
        if (index < 0 || index >= static_cast<int>(parts_.size())) continue;
        glm::quat q = kv::Transform::fromEuler(pose.joints[j]);
        // The whole-body turn goes on the hips, the top of the hierarchy.
        if (static_cast<content::Joint>(j) == content::Joint::Hips)
            q = kv::Transform::fromEuler(pose.rootEuler) * q;
        if (kv::GameObject* part = parts_[static_cast<size_t>(index)].get())
            part->transform().setLocalRotation(q);
    }
    // Overwrites this object's local position every frame, so anything that moves the character
    // must act on a parent.
    transform().setLocalPosition(pose.rootOffset);
}
