#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world-space views.
// Y is up; rotations are quaternions; Euler angles are degrees, applied about z, then x, then y,
// and read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent (or the world at the top of the scene).
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    // World values.
    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;  // the world scale, ignoring skew
    glm::mat4 localToWorldMatrix() const;

    glm::vec3 forward() const;  // +z of the object, in the world
    glm::vec3 up() const;       // +y
    glm::vec3 right() const;    // +x

    // Re-parents; with worldPositionStays false the current local values are kept as they are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    Transform* Find(const char* name) const;  // a direct child by name, or null

    // Turns the forward axis toward a world point, keeping worldUp as up.
    void LookAt(glm::vec3 worldPosition, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
    // Turns by Euler angles about the object's own axes.
    void Rotate(glm::vec3 eulerDegrees);
    void Rotate(glm::quat turn);  // the same turn given as a quaternion (callers that cache it)
    void Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }

    // Helpers shared with the rest of the engine.
    static glm::quat EulerToQuat(glm::vec3 degrees);
    static glm::vec3 QuatToEuler(glm::quat rotation);  // each angle in [0, 360)

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
