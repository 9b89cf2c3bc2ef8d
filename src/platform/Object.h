#pragma once
// Scene objects and the components (scripts) attached to them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Value.h"

namespace pugi {
class xml_node;
}

namespace eng {

class Engine;
class GameObject;
class ScriptClass;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner_; }
    // Shorthands for the owner's transform and name.
    const std::string& name() const;

    // Lifecycle, called by the engine inside its error boundary:
    //   Awake    when the object first becomes active (at once, inside the call that made it so)
    //   OnEnable each time the object becomes active in the hierarchy (after Awake)
    //   Start    once, before the object's first frame update
    //   Update   every frame while active and enabled (only classes that define it)
    //   OnDisable each time it stops being active; OnDestroy when it is destroyed
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Extra syntax of a component in scene and template files (after its fields are set).
    virtual void loadFromXml(const pugi::xml_node& node) {}
    // Text shown by the driver's `tree` and read by `text` (texts and buttons); empty = none.
    virtual bool describe(std::string& out) const { return false; }

    virtual const ScriptClass& scriptClass() const = 0;
    const std::string& typeName() const;

    // A disabled component gets no Update; messages still reach it.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    // Timed calls of a method of this script by name, in game time.
    void Invoke(const std::string& method, double delay);
    void InvokeRepeating(const std::string& method, double firstDelay, double interval);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    // Routines: by registered name with at most one argument, or from a coroutine object.
    RoutineHandle StartCoroutine(const std::string& routine, const Value& arg = Value());
    RoutineHandle StartCoroutine(Routine r, const std::string& name = "routine");
    void StopCoroutine(const std::string& routine);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();

    // Field access by name through the registry (throws BindingError when unknown).
    Value getField(const std::string& field) const;
    void setField(const std::string& field, const Value& v);
    // Calls a registered method by name (throws BindingError when unknown or mistyped).
    Value callMethod(const std::string& method, const Value& arg = Value());

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool hasCalls_ = false;  // has an entry among the engine's timed calls by component
};

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    ObjectRef ref() const;

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    // Active flags: an object is active in the hierarchy when it and every ancestor are.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Destroyed objects stay readable until the end of the frame but are out of every query.
    bool destroyed() const { return destroyed_; }

    // Hierarchy. Children are kept in order; destroyed ones are left out at once.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void SetParent(GameObject* newParent, bool keepWorld = true);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    int siblingIndex() const;
    bool isDescendantOf(const GameObject* ancestor) const;

    // A direct child by name (inactive included), first in order.
    GameObject* FindChild(std::string_view childName) const;
    bool hasChild(std::string_view childName) const { return FindChild(childName) != nullptr; }
    // A descendant by path "A/B/C" from this object, inactive objects included.
    GameObject* Find(std::string_view path) const;
    // The path from the root, e.g. "CanvasPad/Tager/Status_Mark".
    std::string path() const;

    // Transform. Rotation is kept as a quaternion; Euler angles are in degrees.
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(const Vec3& p) { localPos_ = p; }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(const Quat& q) { localRot_ = q.normalized(); }
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& deg) { localRot_ = Quat::euler(deg); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }

    Vec3 position() const;  // world
    void setPosition(const Vec3& world);
    Quat rotation() const;  // world
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& deg) { setRotation(Quat::euler(deg)); }
    Vec3 lossyScale() const;  // world scale, component products along the chain
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    // Components.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object and its descendants in depth-first order; inactive ones included when asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    Component* GetComponentByName(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a script by its registered class name; null (logged) when unknown.
    Component* AddComponent(const std::string& className);
    // Adds a script of a class already looked up (one with a factory).
    Component* AddComponent(const ScriptClass& cls);
    // Room for this many components and children, for a builder that knows them in advance.
    void reserveParts(size_t components, size_t children) {
        components_.reserve(components);
        children_.reserve(children);
    }

    uint64_t creationSeq() const { return seq_; }

private:
    friend class Engine;
    GameObject(Engine& engine, std::string name, uint64_t seq);
    void attach(std::unique_ptr<Component> c);
    void setActiveInHierarchy(bool on, std::vector<GameObject*>& changed);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    // Made at the first handle: most objects of a template are never held by one.
    mutable std::shared_ptr<ObjectLife> life_;
    std::string name_;
    std::string tag_ = "Untagged";
    uint64_t seq_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;  // kept across scene loads
    bool marked_ = false;      // set only for the length of one engine walk over a group of objects
    // The engine's lists by name and by tag that hold this object (null once destroyed).
    std::vector<GameObject*>* nameList_ = nullptr;
    std::vector<GameObject*>* tagList_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
