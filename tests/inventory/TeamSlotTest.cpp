// Princess tokens between team and bench slots: where each kind of princess may stand, who may
// fight at all, what the slots say when they refuse, and that items never land on these slots.
// The formation window itself is built elsewhere; a small one is laid out here.
#include "inventory/InventoryFixture.h"
#include "platform/Engine.h"

namespace invtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TeamSlotTest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        join("D", "Scythe");
        join("I", "WhiteMagic");
        prefs().SetString(Keys::Princess_Have_YN("E"), "Y");  // joined but not online
        for (int n = 1; n <= 10; ++n) prefs().DeleteKey(Keys::InvBatchPrincess_Battle(n));
        for (int n = 1; n <= 15; ++n) prefs().DeleteKey(Keys::InvBatchPrincess(n));
        batch_ = engine().CreateObject("InvBatch", obj("CanvasInv"));
        // Front, middle and tag take close-range fighters, back the long-range ones.
        const char* types[] = {"Sworder", "Sworder", "Sniper", "Princess", "Sworder"};
        for (int n = 1; n <= 5; ++n) slot(Keys::InvBatchPrincess_Battle(n), types[n - 1], n);
        for (int n = 1; n <= 3; ++n) slot(Keys::InvBatchPrincess(n), "Princess", 10 + n);
        sounds();
    }
    void slot(const std::string& key, const char* type, int place) {
        eng::GameObject* s = engine().CreateObject(key, batch_);
        s->setLocalPosition({float(place) * 10, 0, 0});
        auto* sc = s->AddComponent<Slot_Cntr>();
        sc->SlotName = key;
        sc->SlotType = type;
    }
    // A token of princess T on the slot of that key.
    eng::GameObject* token(const std::string& key, const std::string& T) {
        prefs().SetString(key, PrincessToken::For(T));
        eng::GameObject* t = eng::Instantiate("Prefab/Item/Princess", batch_);
        t->setName("Princess");
        t->setPosition(batch_->FindChild(key)->position());
        auto* ic = t->GetComponent<Item_Cntr>();
        ic->Slot = batch_->FindChild(key);
        ic->SlotName = key;
        return t;
    }
    // Moves `icon` from its slot onto the slot object `to`, through the icon under the drop when
    // one lies there.
    void move(eng::GameObject* icon, eng::GameObject* to) {
        im().Draging_Item = icon;
        im().Item_Current_Slot = icon->GetComponent<Item_Cntr>()->Slot;
        if (eng::GameObject* lying = iconOn(to->path()); lying && lying != icon)
            lying->GetComponent<Item_Cntr>()->SetSelectedSlot();
        else to->GetComponent<Slot_Cntr>()->SetSelectedSlot();
        im().ItemToSlot();
    }
    eng::GameObject* at(const std::string& key) { return batch_->FindChild(key); }
    eng::GameObject* batch_ = nullptr;
};

TEST_F(TeamSlotTest, RefusedPlacesSayWhyAndLeaveTheStoreAlone) {
    struct Case {
        const char* princess;
        const char* from;
        const char* to;
        const char* lying;  // a princess already on the target, or null
        const char* speaker;
        const char* word;
    } const cases[] = {
        {"D", "InvBatchPrincess_1", "InvBatchPrincess_Battle_3", nullptr, "D", "ONLY_LONG"},
        {"C", "InvBatchPrincess_1", "InvBatchPrincess_Battle_5", nullptr, "C", "ONLY_TAG"},
        {"C", "InvBatchPrincess_1", "InvBatchPrincess_Battle_1", nullptr, "C", "ONLY_MELEE"},
        {"E", "InvBatchPrincess_1", "InvBatchPrincess_Battle_1", nullptr, "A", "ONLINE_ONLY"},
        // The exchange would put I on a close-range place: the one moved says so.
        {"A", "InvBatchPrincess_Battle_1", "InvBatchPrincess_2", "I", "A", "ONLY_MELEE"},
        // ... and D on the long-range place.
        {"C", "InvBatchPrincess_Battle_3", "InvBatchPrincess_2", "D", "C", "ONLY_LONG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.princess) + " onto " + c.to);
        eng::GameObject* t = token(c.from, c.princess);
        eng::GameObject* other = c.lying ? token(c.to, c.lying) : nullptr;
        said();
        const std::string before = dump();
        move(t, at(c.to));
        EXPECT_EQ(dump(), before);
        EXPECT_THAT(said(), ElementsAre(line(c.speaker, word(c.word))));
        EXPECT_THAT(sounds(), IsEmpty());
        EXPECT_EQ(t->position(), at(c.from)->position());
        eng::Destroy(t);
        if (other) eng::Destroy(other);
        prefs().DeleteKey(c.from);
        prefs().DeleteKey(c.to);
    }
}

TEST_F(TeamSlotTest, TokensAndItemsStayOutOfEachOthersSlots) {
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_ring", "Ring"));
    showPrincess("A");
    eng::GameObject* d = token(Keys::InvBatchPrincess(1), "D");
    said();
    const std::string before = dump();

    move(d, obj(bag("Inv_2")));  // a princess in the bag: back, silently
    EXPECT_THAT(said(), IsEmpty());
    move(d, obj(doll("InvPrincessGloves_1")));  // on the doll: the princess shown says she cannot
    EXPECT_THAT(said(), ElementsAre(line("A", word("CANT_EQUIP"))));
    // Items on team and bench slots go back silently, whatever the slot's type.
    for (const char* key : {"InvBatchPrincess_Battle_1", "InvBatchPrincess_Battle_4", "InvBatchPrincess_3"}) {
        move(iconOn(bag("Inv_1")), at(key));
        EXPECT_THAT(said(), IsEmpty()) << key;
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(iconOn(bag("Inv_1"))->parent(), obj(bag()));
}

TEST_F(TeamSlotTest, AcceptedMovesAndExchangesWithTheirSounds) {
    eng::GameObject* d = token(Keys::InvBatchPrincess(1), "D");
    move(d, at("InvBatchPrincess_Battle_1"));
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess_Battle(1)), PrincessToken::For("D"));
    EXPECT_FALSE(prefs().HasKey(Keys::InvBatchPrincess(1)));
    EXPECT_THAT(sounds(), ElementsAre("Princess_Click_D"));

    // A bench princess dropped on D's place: they trade, and the one who goes in is heard.
    eng::GameObject* a = token(Keys::InvBatchPrincess(2), "A");
    move(a, at("InvBatchPrincess_Battle_1"));
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess_Battle(1)), PrincessToken::For("A"));
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess(2)), PrincessToken::For("D"));
    EXPECT_THAT(sounds(), ElementsAre("Princess_Click_A"));
    EXPECT_EQ(d->position(), at("InvBatchPrincess_2")->position());

    // From the team onto a bench princess: the bench princess steps into the team.
    move(a, at("InvBatchPrincess_2"));
    EXPECT_EQ(prefs().GetString(Keys::InvBatchPrincess_Battle(1)), PrincessToken::For("D"));
    EXPECT_THAT(sounds(), ElementsAre("Princess_Click_D"));
}

}  // namespace
}  // namespace invtest
