// Scene objects: finding them, the hierarchy, handles, freeing, and transforms.
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace enginetest;
using eng::GameObject;
using eng::ObjectRef;
using eng::Quat;
using eng::Vec3;

namespace {

class EngineObjectTest : public EngineFixture {};

TEST_F(EngineObjectTest, FindByNameTakesTheEarliestActiveObject) {
    GameObject* first = engine().CreateObject("Enemy");
    GameObject* second = engine().CreateObject("Enemy");
    GameObject* third = engine().CreateObject("Enemy");
    third->SetActive(false);
    EXPECT_EQ(engine().Find("Enemy"), first);
    first->SetActive(false);
    EXPECT_EQ(engine().Find("Enemy"), second);
    // Renaming moves an object between names; creation order still decides.
    second->setName("Boss");
    EXPECT_EQ(engine().Find("Boss"), second);
    EXPECT_EQ(engine().Find("Enemy"), nullptr);
    third->SetActive(true);
    EXPECT_EQ(engine().Find("Enemy"), third);
    second->setName("Enemy");
    EXPECT_EQ(engine().Find("Enemy"), second);
    EXPECT_EQ(engine().Find("Boss"), nullptr);
    first->SetActive(true);
    EXPECT_EQ(engine().Find("Enemy"), first);
    // A destroyed object is out of the search at once.
    engine().Destroy(first);
    EXPECT_EQ(engine().Find("Enemy"), second);
    // An object under an inactive parent is not found; the free function finds the same.
    GameObject* hidden = engine().CreateObject("Hidden");
    GameObject* inner = engine().CreateObject("Inner", hidden);
    EXPECT_EQ(eng::Find("Inner"), inner);
    hidden->SetActive(false);
    EXPECT_EQ(eng::Find("Inner"), nullptr);
    EXPECT_EQ(engine().Find("Nobody"), nullptr);
    EXPECT_EQ(engine().Find(""), nullptr);
}

TEST_F(EngineObjectTest, PathsReachInactiveChildren) {
    GameObject* ui = engine().CreateObject("UI");
    GameObject* panel = engine().CreateObject("Panel", ui);
    GameObject* button = engine().CreateObject("Button", panel);
    GameObject* label = engine().CreateObject("Label", button);
    panel->SetActive(false);
    GameObject* otherUi = engine().CreateObject("HiddenRoot");
    GameObject* otherChild = engine().CreateObject("Child", otherUi);
    otherUi->SetActive(false);

    struct Case {
        const char* path;
        GameObject* expected;
    };
    const Case cases[] = {
        {"UI", ui},
        {"UI/Panel", panel},
        {"UI/Panel/Button/Label", label},  // through an inactive object
        {"Panel", panel},                  // a lone name: any object of that name when none is active
        {"Panel/Button", button},
        {"HiddenRoot/Child", otherChild},  // an inactive root
        {"UI/Missing", nullptr},
        {"UI/Panel/Label", nullptr},  // not a direct child
        {"UI/", nullptr},
        {"UI//Panel", nullptr},
        {"", nullptr},
        {"Nowhere/Panel", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine().FindPath(c.path), c.expected);
    }
    EXPECT_EQ(ui->Find("Panel/Button/Label"), label);
    EXPECT_EQ(ui->Find("Button"), nullptr);
    EXPECT_EQ(label->path(), "UI/Panel/Button/Label");
    // Of two roots with one name the active one wins.
    GameObject* ui2 = engine().CreateObject("UI");
    engine().CreateObject("Extra", ui2);
    ui->SetActive(false);
    EXPECT_EQ(engine().FindPath("UI/Extra"), ui2->FindChild("Extra"));
    EXPECT_EQ(engine().FindPath("UI/Panel"), nullptr);
}

TEST_F(EngineObjectTest, FindByTagReturnsActiveObjectsInCreationOrder) {
    std::vector<GameObject*> o;
    for (const char* n : {"a", "b", "c", "d", "e"}) o.push_back(engine().CreateObject(n));
    for (GameObject* x : {o[4], o[2], o[0], o[3], o[1]}) x->setTag("Enemy");  // tagged out of order
    o[2]->SetActive(false);
    auto names = [&] {
        std::vector<std::string> out;
        for (GameObject* x : engine().FindGameObjectsWithTag("Enemy")) out.push_back(x->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "d", "e"}));
    EXPECT_EQ(engine().FindWithTag("Enemy"), o[0]);
    // Destroyed: gone in the same frame, and never back.
    engine().Destroy(o[1]);
    engine().Destroy(o[0]);
    EXPECT_EQ(names(), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(engine().FindWithTag("Enemy"), o[3]);
    o[1]->setTag("Friend");
    o[1]->setTag("Enemy");
    EXPECT_EQ(names(), (std::vector<std::string>{"d", "e"}));
    // Children of a destroyed object go with it.
    GameObject* pack = engine().CreateObject("pack");
    GameObject* wolf = engine().CreateObject("wolf", pack);
    wolf->setTag("Enemy");
    o[2]->SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "d", "e", "wolf"}));
    engine().Destroy(pack);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "d", "e"}));
    o[4]->setTag("Untagged");
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "d"}));
    engine().step();
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(eng::FindGameObjectsWithTag("Nothing").empty());
}

// Long name and tag lists (most objects are "Untagged", many share a name) are closed up when
// the objects are freed, not at each destroy: the searches must pass over the destroyed ones
// meanwhile, and the lists must be right after the free, whatever happened in between.
TEST_F(EngineObjectTest, LongNameAndTagListsStayRightAcrossDestroyAndFree) {
    constexpr int kCount = 150;  // well past the length below which a list is cut at once
    std::vector<GameObject*> sparks;
    std::vector<ObjectRef> refs;  // read after the free, where the pointers are gone
    for (int i = 0; i < kCount; ++i) {
        sparks.push_back(engine().CreateObject("Spark"));
        sparks.back()->setTag("Fx");
        refs.push_back(sparks.back()->ref());
    }
    Probe* watcher = probe("Watcher");
    auto tagged = [&] { return engine().FindGameObjectsWithTag("Fx"); };
    auto alive = [&](int from) {
        std::vector<GameObject*> out;
        for (int i = from; i < kCount; ++i)
            if (refs[static_cast<size_t>(i)].alive()) out.push_back(sparks[static_cast<size_t>(i)]);
        return out;
    };

    // Every third one and the first two, in no particular order; one of them renamed and
    // retagged after its destroy, another destroyed by a script while the frame frees them.
    for (int i = kCount - 1; i >= 0; i -= 3) engine().Destroy(sparks[static_cast<size_t>(i)]);
    engine().Destroy(sparks[0]);
    engine().Destroy(sparks[1]);
    sparks[5]->setName("Ember");
    sparks[5]->setTag("Ash");
    watcher->on["OnDestroy"] = [&] { engine().Destroy(sparks[3]); };
    engine().Destroy(watcher->gameObject());

    EXPECT_EQ(engine().Find("Spark"), sparks[3]);
    EXPECT_EQ(engine().FindWithTag("Fx"), sparks[3]);
    EXPECT_EQ(tagged(), alive(0));
    EXPECT_EQ(engine().Find("Ember"), nullptr);
    EXPECT_EQ(engine().FindWithTag("Ash"), nullptr);

    engine().step();  // frees them, then the one destroyed from OnDestroy
    EXPECT_TRUE(has("Watcher.freed"));
    EXPECT_FALSE(refs[3].alive());
    EXPECT_EQ(engine().Find("Spark"), sparks[4]);
    EXPECT_EQ(tagged(), alive(4));
    engine().step();

    // The survivors keep their order; new objects go last, renamed ones where they were made.
    GameObject* late = engine().CreateObject("Spark");
    late->setTag("Fx");
    std::vector<GameObject*> expected = alive(4);
    expected.push_back(late);
    EXPECT_EQ(tagged(), expected);
    sparks[4]->setName("Cinder");
    EXPECT_EQ(engine().Find("Spark"), sparks[6]);
    sparks[4]->setName("Spark");
    EXPECT_EQ(engine().Find("Spark"), sparks[4]);

    // All gone: the lists empty out and a newcomer is found alone.
    for (GameObject* o : tagged()) engine().Destroy(o);
    EXPECT_EQ(engine().Find("Spark"), nullptr);
    engine().step();
    EXPECT_TRUE(tagged().empty());
    GameObject* again = engine().CreateObject("Spark");
    again->setTag("Fx");
    EXPECT_EQ(engine().Find("Spark"), again);
    EXPECT_EQ(tagged(), std::vector<GameObject*>{again});
    EXPECT_EQ(engine().FindPath("Spark"), again);
}

TEST_F(EngineObjectTest, ChildrenKeepTheirOrderAndDestroyedOnesLeaveAtOnce) {
    GameObject* parent = engine().CreateObject("Parent");
    GameObject* c1 = engine().CreateObject("c1", parent);
    GameObject* c2 = engine().CreateObject("c2", parent);
    GameObject* c3 = engine().CreateObject("c3", parent);
    GameObject* grandchild = engine().CreateObject("g", c2);
    auto names = [&] {
        std::string s;
        for (GameObject* c : parent->children()) s += c->name() + " ";
        return s;
    };
    EXPECT_EQ(names(), "c1 c2 c3 ");
    c2->SetActive(false);
    EXPECT_EQ(names(), "c1 c2 c3 ");  // inactive children stay listed
    c3->SetAsFirstSibling();
    EXPECT_EQ(names(), "c3 c1 c2 ");
    c3->SetAsLastSibling();
    EXPECT_EQ(names(), "c1 c2 c3 ");
    EXPECT_EQ(c3->siblingIndex(), 2);
    ObjectRef gref = grandchild->ref();
    engine().Destroy(c2);
    EXPECT_EQ(names(), "c1 c3 ");
    EXPECT_EQ(parent->childCount(), 2u);
    EXPECT_EQ(parent->child(1), c3);
    EXPECT_EQ(parent->child(2), nullptr);
    EXPECT_EQ(c3->siblingIndex(), 1);
    EXPECT_EQ(parent->FindChild("c2"), nullptr);
    EXPECT_EQ(engine().FindPath("Parent/c2/g"), nullptr);
    EXPECT_FALSE(gref.alive());
    EXPECT_TRUE(grandchild->destroyed());
    // Moving a child to another parent appends it there.
    GameObject* other = engine().CreateObject("Other");
    engine().CreateObject("o1", other);
    c1->SetParent(other);
    EXPECT_EQ(names(), "c3 ");
    EXPECT_EQ(other->child(1), c1);
    EXPECT_EQ(c1->path(), "Other/c1");
    // Roots are listed in order, without destroyed ones.
    std::vector<GameObject*> roots = engine().roots();
    EXPECT_EQ(roots, (std::vector<GameObject*>{parent, other}));
    // A parent cannot go under its own descendant.
    parent->SetParent(c3);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(eng::Log::contains("cannot put"));
}

TEST_F(EngineObjectTest, HandlesReadAsGoneAndObjectsAreFreedAtTheEndOfTheFrame) {
    Probe* p = probe("Doomed");
    GameObject* child = engine().CreateObject("Child", p->gameObject());
    child->AddComponent<Probe>();
    ObjectRef ref = p->gameObject()->ref();
    ObjectRef childRef(child);
    eng::Value held(ref);
    std::string nameInside;
    bool refInside = true;
    p->on["Update"] = [&] {
        eng::Destroy(p->gameObject());
        // Still readable for the rest of the frame.
        nameInside = p->gameObject()->name() + "/" + p->gameObject()->child(0)->name();
        refInside = ref.alive() || childRef.alive() || ObjectRef(p->gameObject()).alive();
        p->note("after destroy");
    };
    engine().step();
    EXPECT_EQ(nameInside, "Doomed/Child");
    EXPECT_FALSE(refInside);
    // OnDestroy of both, then both freed, all at the end of that frame.
    EXPECT_LT(indexOf("Doomed.after destroy"), indexOf("Doomed.OnDestroy"));
    EXPECT_TRUE(has("Child.OnDestroy"));
    EXPECT_TRUE(has("Doomed.freed"));
    EXPECT_TRUE(has("Child.freed"));
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(childRef));
    EXPECT_EQ(held.toString(), "null");
    EXPECT_TRUE(held.asObject() == ref) << "handles to one gone object stay equal";
    EXPECT_TRUE(engine().roots().empty());
    EXPECT_EQ(engine().Find("Doomed"), nullptr);
    // Destroying twice, or null, is harmless.
    GameObject* twice = engine().CreateObject("Twice");
    engine().Destroy(twice);
    engine().Destroy(twice);
    engine().Destroy(nullptr);
    engine().step();
    EXPECT_TRUE(engine().roots().empty());
}

TEST_F(EngineObjectTest, OnDestroyMayDestroyAndCreateObjects) {
    Probe* p = probe("First");
    Probe* q = probe("Second");
    Probe* born = nullptr;
    p->on["OnDestroy"] = [&] {
        eng::Destroy(q->gameObject());  // freed in the same end of frame
        born = probe("Born");
        born->Invoke("Tick", 0.05);
        born->StartCoroutine("IE_Wait", 0.1f);
        EXPECT_NE(eng::Instantiate("Prefab/Enemy"), nullptr);
    };
    eng::Destroy(p->gameObject());
    engine().step();
    EXPECT_TRUE(has("First.freed"));
    EXPECT_TRUE(has("Second.OnDestroy"));
    EXPECT_TRUE(has("Second.freed"));
    ASSERT_NE(born, nullptr);
    engine().advance(0.2);
    EXPECT_TRUE(has("Born.Start"));
    EXPECT_TRUE(has("Born.Tick"));
    EXPECT_TRUE(has("Born.IE_Wait end"));
    EXPECT_TRUE(has("Enemy(Clone).Update"));
    EXPECT_EQ(engine().roots().size(), 2u);
}

TEST_F(EngineObjectTest, WorldPositionThroughParentsWithNegativeAndZeroScale) {
    struct Case {
        const char* what;
        Vec3 parentPos, parentEuler, parentScale;
        Vec3 childLocal;
        Vec3 expectedWorld;
    };
    const Case cases[] = {
        {"plain", {10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {11, 2, 0}},
        {"scaled", {10, 0, 0}, {0, 0, 0}, {2, 3, 1}, {1, 2, 0}, {12, 6, 0}},
        {"mirrored x", {10, 0, 0}, {0, 0, 0}, {-2, 1, 1}, {1, 2, 0}, {8, 2, 0}},
        {"mirrored both", {0, 0, 0}, {0, 0, 0}, {-1, -1, 1}, {3, 4, 5}, {-3, -4, 5}},
        {"zero x", {5, 5, 0}, {0, 0, 0}, {0, 1, 1}, {7, 1, 0}, {5, 6, 0}},
        {"zero all", {5, 5, 5}, {0, 0, 0}, {0, 0, 0}, {7, 1, 3}, {5, 5, 5}},
        {"rotated 90", {1, 1, 0}, {0, 0, 90}, {1, 1, 1}, {2, 0, 0}, {1, 3, 0}},
        {"rotated and mirrored", {0, 0, 0}, {0, 0, 90}, {-1, 1, 1}, {2, 0, 0}, {0, -2, 0}},
        {"rotated about y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        GameObject* grand = engine().CreateObject("Grand");
        grand->setLocalPosition({100, 0, 0});
        GameObject* parent = engine().CreateObject("Parent", grand);
        parent->setLocalPosition(c.parentPos);
        parent->setLocalEulerAngles(c.parentEuler);
        parent->setLocalScale(c.parentScale);
        GameObject* child = engine().CreateObject("Child", parent);
        child->setLocalPosition(c.childLocal);
        Vec3 offset{100, 0, 0};
        EXPECT_TRUE(near(child->position(), c.expectedWorld + offset));
        EXPECT_TRUE(near(parent->transformPoint(c.childLocal), c.expectedWorld + offset));
        const Vec3 s = child->lossyScale();
        EXPECT_TRUE(near(s, c.parentScale));
        // Setting a world position and reading it back; where a scale of 0 makes it unreachable
        // the result stays finite.
        Vec3 target{3, -4, 2};
        child->setPosition(target);
        EXPECT_TRUE(finite(child->localPosition()));
        EXPECT_TRUE(finite(child->position()));
        bool invertible = c.parentScale.x != 0 && c.parentScale.y != 0 && c.parentScale.z != 0;
        if (invertible) {
            EXPECT_TRUE(near(child->position(), target));
            EXPECT_TRUE(near(child->inverseTransformPoint(child->position()), Vec3{0, 0, 0}));
        }
        // A grandchild under a zero scale stays finite too.
        GameObject* leaf = engine().CreateObject("Leaf", child);
        leaf->setPosition({1, 1, 1});
        EXPECT_TRUE(finite(leaf->position()));
        EXPECT_TRUE(finite(leaf->localPosition()));
        leaf->setRotation(Quat::euler({10, 20, 30}));
        EXPECT_TRUE(finite(leaf->eulerAngles()));
    }
}

// The world rotations of two objects agree (q and -q are the same rotation).
::testing::AssertionResult sameRotation(const Quat& a, const Quat& b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    if (d > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ, |dot| = " << d;
}

TEST_F(EngineObjectTest, SetParentKeepsTheWorldPlacement) {
    struct Case {
        const char* what;
        Vec3 pos, euler, scale;
    };
    const Case parents[] = {
        {"translated", {5, -3, 2}, {0, 0, 0}, {1, 1, 1}},
        {"rotated in the plane", {5, 5, 0}, {0, 0, 90}, {1, 1, 1}},
        {"rotated out of the plane", {1, 2, 3}, {-82.6f, 20, 0}, {1, 1, 1}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 4, 0.5f}},
        {"mirrored", {1, 0, 0}, {0, 0, 0}, {-2, 1, 1}},
        {"rotated and scaled uniformly", {-1, 0, 0}, {0, 0, 45}, {2, 2, 2}},
    };
    for (const auto& c : parents) {
        SCOPED_TRACE(c.what);
        freshEngine();
        GameObject* parent = engine().CreateObject("Parent");
        parent->setLocalPosition(c.pos);
        parent->setLocalEulerAngles(c.euler);
        parent->setLocalScale(c.scale);
        GameObject* child = engine().CreateObject("Child");
        child->setLocalPosition({1, 2, 3});
        child->setLocalEulerAngles({0, 0, 30});
        child->setLocalScale({4, 4, 4});
        GameObject* leaf = engine().CreateObject("Leaf", child);
        leaf->setLocalPosition({1, 0, 0});
        const Vec3 leafWorld = leaf->position();

        child->SetParent(parent);  // keeps the world placement
        EXPECT_EQ(child->parent(), parent);
        EXPECT_TRUE(near(child->position(), {1, 2, 3}, 1e-4f));
        EXPECT_TRUE(sameRotation(child->rotation(), Quat::euler({0, 0, 30})));
        EXPECT_TRUE(near(child->lossyScale(), {4, 4, 4}, 1e-4f));
        // Children follow exactly where the parent's scale is uniform (a non-uniform scale over a
        // rotated child cannot be undone by a local scale).
        if (c.scale.x == c.scale.y && c.scale.y == c.scale.z) {
            EXPECT_TRUE(near(leaf->position(), leafWorld, 1e-3f));
        }

        child->SetParent(nullptr);  // and back
        EXPECT_TRUE(near(child->position(), {1, 2, 3}, 1e-4f));
        EXPECT_TRUE(sameRotation(child->rotation(), Quat::euler({0, 0, 30})));
        EXPECT_TRUE(near(child->localScale(), {4, 4, 4}, 1e-4f));

        // Without keeping the world placement the local values stay.
        child->setLocalPosition({1, 2, 3});
        child->SetParent(parent, false);
        EXPECT_TRUE(near(child->localPosition(), {1, 2, 3}));
        EXPECT_TRUE(near(child->position(), parent->transformPoint({1, 2, 3})));
    }
    // Under a zero-scale parent nothing becomes NaN.
    GameObject* flat = engine().CreateObject("Flat");
    flat->setLocalScale({0, 1, 1});
    GameObject* o = engine().CreateObject("O");
    o->setLocalPosition({3, 3, 3});
    o->setLocalScale({3, 3, 3});
    o->SetParent(flat);
    EXPECT_TRUE(finite(o->localPosition()));
    // The x scale the parent cannot express keeps its world value.
    EXPECT_TRUE(near(o->localScale(), {3, 3, 3}));
    EXPECT_TRUE(finite(o->position()));
}

TEST_F(EngineObjectTest, EulerAnglesRoundTrip) {
    struct Case {
        Vec3 set;
        Vec3 expected;  // in [0, 360)
    };
    const Case cases[] = {
        {{-82.6f, 0, 0}, {277.4f, 0, 0}}, {{0, 20, 0}, {0, 20, 0}},           {{0, 0, -30}, {0, 0, 330}},
        {{30, 45, 60}, {30, 45, 60}},     {{-45, 170, -10}, {315, 170, 350}}, {{10, 200, 300}, {10, 200, 300}},
        {{0, 0, 0}, {0, 0, 0}},           {{0, 0, 720.5f}, {0, 0, 0.5f}},
    };
    auto angleDiff = [](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    };
    auto sameAngles = [&](Vec3 got, Vec3 want) -> ::testing::AssertionResult {
        for (float g : {got.x, got.y, got.z})
            if (!(g >= 0.0f && g < 360.0f)) return ::testing::AssertionFailure() << g << " is outside [0, 360)";
        if (angleDiff(got.x, want.x) < 2e-3f && angleDiff(got.y, want.y) < 2e-3f && angleDiff(got.z, want.z) < 2e-3f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") vs (" << want.x
                                             << ", " << want.y << ", " << want.z << ")";
    };
    GameObject* parent = engine().CreateObject("Parent");
    parent->setLocalEulerAngles({15, -40, 70});
    GameObject* child = engine().CreateObject("Child", parent);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.set.x << ", " << c.set.y << ", " << c.set.z << ")");
        GameObject* o = engine().CreateObject("Rotated");
        o->setLocalEulerAngles(c.set);
        EXPECT_TRUE(sameAngles(o->localEulerAngles(), c.expected));
        EXPECT_TRUE(sameAngles(o->eulerAngles(), c.expected));
        // The angles read back give the same rotation again.
        EXPECT_TRUE(sameRotation(Quat::euler(o->localEulerAngles()), o->localRotation()));
        // World angles through a rotated parent.
        child->setEulerAngles(c.set);
        EXPECT_TRUE(sameAngles(child->eulerAngles(), c.expected));
        EXPECT_TRUE(sameRotation(child->rotation(), Quat::euler(c.set)));
    }
}

}  // namespace
