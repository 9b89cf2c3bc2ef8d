#pragma once
// ObjectRef: a weak handle to a scene object. Once the object is destroyed every handle to it
// reads as gone (get() returns null); a handle never dangles.
#include <memory>
#include <string>

namespace eng {

class GameObject;

struct ObjectLife {
    GameObject* object = nullptr;  // null once the object is destroyed
};

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(std::shared_ptr<ObjectLife> life) : life_(std::move(life)) {}
    ObjectRef(GameObject* obj);  // null or a live object

    GameObject* get() const { return life_ ? life_->object : nullptr; }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // Two handles are equal when they name the same object (both gone handles to one object
    // stay equal; an empty handle equals only an empty handle).
    bool operator==(const ObjectRef& o) const { return life_ == o.life_; }
    bool operator!=(const ObjectRef& o) const { return life_ != o.life_; }
    bool operator==(const GameObject* o) const { return get() == o; }

private:
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace eng
