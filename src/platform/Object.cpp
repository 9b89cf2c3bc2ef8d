/*
 * Forwards the timed calls and routines of components to the owner's engine, reaches their fields
 * and methods by name through the script class, and does the tree, transform and component work of
 * scene objects. Renaming, retagging, activation and attaching change the object first and tell
 * the engine afterwards. World transforms are not cached: each read walks up the parents and
 * combines their local values.
 */
#include "platform/Object.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Script.h"

namespace eng {

// ---- Component ----------------------------------------------------------------------------

const std::string& Component::name() const {
    // The function returns a reference, so the empty name of an unattached component has to
    // outlive the call.
    static const std::string none;
    return owner_ ? owner_->name() : none;
}

const std::string& Component::typeName() const { return scriptClass().name; }

// The timer and routine calls use owner_ unchecked. It is set by attach(), so a component's
// constructor is too early for them.
void Component::Invoke(const std::string& method, double delay) {
    owner_->engine().invoke(this, method, delay, 0, false);
}
void Component::InvokeRepeating(const std::string& method, double firstDelay, double interval) {
    owner_->engine().invoke(this, method, firstDelay, interval, true);
}
// A pointer to the name picks one method; the overload without a name passes null instead.
// StopCoroutine and StopAllCoroutines use the same scheme.
void Component::CancelInvoke(const std::string& method) { owner_->engine().cancelInvoke(this, &method); }
void Component::CancelInvoke() { owner_->engine().cancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return owner_->engine().isInvoking(this, &method); }
bool Component::IsInvoking() const { return owner_->engine().isInvoking(this, nullptr); }

RoutineHandle Component::StartCoroutine(const std::string& routine, const Value& arg) {
    return owner_->engine().startRoutine(this, routine, arg);
}
RoutineHandle Component::StartCoroutine(Routine r, const std::string& n) {
    return owner_->engine().startRoutine(this, std::move(r), n);
}
void Component::StopCoroutine(const std::string& routine) { owner_->engine().stopRoutines(this, &routine); }
void Component::StopCoroutine(RoutineHandle h) { owner_->engine().stopRoutine(h.id()); }
void Component::StopAllCoroutines() { owner_->engine().stopRoutines(this, nullptr); }

Value Component::getField(const std::string& field) const {
    const FieldEntry* f = scriptClass().findField(field);
    if (!f) throw BindingError(typeName() + " has no field " + field);
    return f->get(*this);
}

void Component::setField(const std::string& field, const Value& v) {
    const FieldEntry* f = scriptClass().findField(field);
    if (!f) throw BindingError(typeName() + " has no field " + field);
    f->set(*this, v);
}

Value Component::callMethod(const std::string& method, const Value& arg) {
    const MethodEntry* m = scriptClass().findMethod(method);
    if (!m) throw BindingError(typeName() + " has no method " + method);
    return m->call(*this, arg);
}

// ---- GameObject ---------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name, uint64_t seq)
    : engine_(&engine), name_(std::move(name)), seq_(seq) {}

GameObject::~GameObject() {
    // Handles share life_ and can outlive the object. It is nulled before the components go, so
    // their destructors already find no object behind it.
    if (life_) life_->object = nullptr;
    components_.clear();
}

ObjectRef GameObject::ref() const {
    if (!life_) {
        life_ = std::make_shared<ObjectLife>();
        // A first handle asked for after destruction starts out null, so it never leads back to a
        // destroyed object.
        life_->object = destroyed_ ? nullptr : const_cast<GameObject*>(this);
    }
    return ObjectRef(life_);
}

void GameObject::setName(std::string n) {
    if (n == name_) return;
    // The old name is kept for the engine, which is told only once name_ holds the new one. setTag
    // works the same way.
    std::string old = std::move(name_);
    name_ = std::move(n);
    if (!destroyed_) engine_->objectRenamed(this, old);
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(t);
    if (!destroyed_) engine_->objectRetagged(this, old);
}

void GameObject::SetActive(bool on) {
    if (destroyed_ || activeSelf_ == on) {
        // A destroyed object keeps its flag as it was.
        activeSelf_ = destroyed_ ? activeSelf_ : on;
        return;
    }
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Switching on under an inactive parent records activeSelf_ and stops here. The object becomes
    // active later, when setActiveInHierarchy comes down from that parent.
    bool now = on && parentActive;
    if (now == activeInHierarchy_) return;
    std::vector<GameObject*> changed;
    // The whole subtree gets its new flags before the engine hears of it, so no callback sees a
    // half-switched tree.
    setActiveInHierarchy(now, changed);
    engine_->activationChanged(changed, now);
}

void GameObject::setActiveInHierarchy(bool on, std::vector<GameObject*>& changed) {
    if (activeInHierarchy_ == on) return;
    activeInHierarchy_ = on;
    changed.push_back(this);
    // A child switched off by itself stays inactive either way, so its whole branch is skipped.
    // The list ends up with parents before their children.
    for (auto* c : children_)
        if (c->activeSelf_) c->setActiveInHierarchy(on, changed);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (destroyed_ || newParent == parent_) return;
    // Putting an object under itself or a descendant would close a loop, and every walk up the
    // parents, such as path() or position(), would never end.
    if (newParent && (newParent == this || newParent->isDescendantOf(this) || newParent->destroyed_)) {
        Log::error("cannot put \"" + name_ + "\" under \"" + newParent->name_ + "\"");
        return;
    }
    // The world placement is only needed when it is kept (walking up the parents costs).
    Vec3 wp, ws;
    Quat wr;
    if (keepWorld) {
        // Has to be read before parent_ changes, since these walk up the old parents.
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        engine_->detachRoot(this);
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    else engine_->attachRoot(this);

    if (keepWorld) {
        // The setters convert through parent_, which is already the new parent here.
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // Divides the new parent's scale out: world scale 6 under a parent of 2 gives local 3.
        // Where the parent's scale is 0 no local value can restore it, so the world value is used
        // as it is.
        auto part = [](float w, float p) { return p == 0.0f ? w : w / p; };
        localScale_ = {part(ws.x, ps.x), part(ws.y, ps.y), part(ws.z, ps.z)};
    }

    // Done last, so whatever the engine runs on activation sees the new parent and placement.
    bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (now != activeInHierarchy_) {
        std::vector<GameObject*> changed;
        setActiveInHierarchy(now, changed);
        engine_->activationChanged(changed, now);
    }
}

void GameObject::SetAsLastSibling() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        sib.push_back(this);
    } else {
        engine_->detachRoot(this);
        engine_->attachRoot(this);
    }
}

void GameObject::SetAsFirstSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.insert(sib.begin(), this);
}

int GameObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? -1 : static_cast<int>(it - sib.begin());
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (auto* c : children_)
        if (c->name_ == childName) return c;
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        // An empty segment fails the search, so "/A", "A//B" and "A/" all give null. For "A/",
        // start equals the path's size after "A", and the loop runs once more to meet the empty
        // end.
        if (seg.empty()) return nullptr;
        cur = cur->FindChild(seg);
        if (!cur) return nullptr;
        start = end + 1;
        if (end == path.size()) break;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Vec3 GameObject::transformPoint(const Vec3& p) const {
    // Scale, then rotate, then move, then the same in each parent. Without rotation, position 1
    // and scale 2 take x = 3 to 1 + 2 * 3 = 7.
    Vec3 inParent = localPos_ + localRot_.rotate(Vec3::scale(localScale_, p));
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 GameObject::inverseTransformPoint(const Vec3& w) const {
    Vec3 q = parent_ ? parent_->inverseTransformPoint(w) : w;
    // Undoes transformPoint in reverse, outermost parent first: x = 7 gives (7 - 1) * 0.5 = 3. An
    // axis with scale 0 comes back as 0.
    return Vec3::scale(safeInverse(localScale_), localRot_.conjugate().rotate(q - localPos_));
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPos_) : localPos_; }

void GameObject::setPosition(const Vec3& world) { localPos_ = parent_ ? parent_->inverseTransformPoint(world) : world; }

Quat GameObject::rotation() const { return parent_ ? (parent_->rotation() * localRot_).normalized() : localRot_; }

void GameObject::setRotation(const Quat& world) {
    // The conjugate equals the inverse only for unit quaternions, which is why the results are
    // normalized.
    localRot_ = parent_ ? (parent_->rotation().conjugate() * world).normalized() : world.normalized();
}

Vec3 GameObject::lossyScale() const { return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_; }

Component* GameObject::GetComponentByName(std::string_view className) const {
    for (const auto& c : components_)
        for (const ScriptClass* k = &c->scriptClass(); k; k = k->base)
            if (k->name == className) return c.get();
    return nullptr;
}

Component* GameObject::AddComponent(const std::string& className) {
    const ScriptClass* k = ScriptRegistry::find(className);
    // A class without a factory is treated like an unknown one. The overload below does not check,
    // so its callers must pass a class that has one.
    if (!k || !k->factory) {
        Log::error("unknown script class \"" + className + "\" on object \"" + path() + "\"");
        return nullptr;
    }
    return AddComponent(*k);
}

Component* GameObject::AddComponent(const ScriptClass& cls) {
    auto c = cls.factory();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // Owner and list entry are in place before the engine is told, so code run from there can
    // already reach the object and find this component.
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    engine_->componentAttached(raw);
}

}  // namespace eng

namespace eng {
ObjectRef::ObjectRef(GameObject* obj) {
    // A null or destroyed object leaves the handle as default-built.
    if (obj && !obj->destroyed()) *this = obj->ref();
}
}  // namespace eng
