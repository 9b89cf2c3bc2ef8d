// The bag and the doll in the window: a mouse drag from a bag icon onto the doll equips the
// item, and the picture shows the bag's list and the doll's ten slots.
#include <SDL.h>

#include <cstdlib>

#include "inventory/InventoryWindowFixture.h"
#include "platform/Ui.h"
#include "platform/sdl/GameWindow.h"
#include "support/HiddenWindow.h"

namespace invtest {
namespace {

class InventoryWindowTest : public InventoryWindowFixture {
protected:
    // A mouse event at a game screen point (y up), as the desktop sends it.
    void mouse(Uint32 type, const eng::Vec3& p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = e.motion.x = static_cast<int>(p.x);
        e.button.y = e.motion.y = eng::Application::screenHeight() - static_cast<int>(p.y);
        if (type == SDL_MOUSEMOTION) e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
        frame();
    }
    eng::Vec3 centre(eng::GameObject* o) { return eng::Layout::screenRect(o).center(); }
};

TEST_F(InventoryWindowTest, AMouseDragFromTheBagOntoTheDollEquipsTheItem) {
    const std::string ring = itemRecord("Set04_ring", "Ring", "Rare", 30);
    prefs().SetString(Keys::Inv(12), ring);
    prefs().SetString(Keys::Inv(1), itemRecord("Set01_sword", "Sword"));
    showPrincess("A");

    const eng::Vec3 from = centre(iconOn(bag("Inv_12")));
    const eng::Vec3 to = centre(obj(doll("InvPrincessArmor_1")));
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= 12; ++i) mouse(SDL_MOUSEMOTION, from + (to - from) * (i / 12.0f));
    mouse(SDL_MOUSEBUTTONUP, to);
    frame();

    EXPECT_EQ(prefs().GetString(Keys::InvPrincessSlot("Ring", "A")), ring);
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(12)));
    EXPECT_FALSE(prefs().HasKey(Keys::InvPrincessSlot("Armor", "A")));
    eng::GameObject* worn = iconOn(doll("InvPrincessRing_1"));
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->position(), obj(doll("InvPrincessRing_1"))->position());

    // The picture: the first four rows of the bag's list lie inside its view and apart, the rest
    // below it until the list scrolls, the doll beside it (once the start's black panel has faded).
    engine().advance(1.0);
    window_->drawFrame(engine());
    SDL_Surface* shot = window_->readFrame();
    ASSERT_TRUE(shot);
    const int w = eng::Application::screenWidth(), h = eng::Application::screenHeight();
    int slotPixels = 0;
    const eng::Rect view = eng::Layout::screenRect(obj("CanvasInv/InvCommon/Scroll_View/Viewport"));
    ASSERT_GE(view.x, 0);
    ASSERT_LE(view.xMax(), w);
    ASSERT_GE(view.y, 0);
    ASSERT_LE(view.yMax(), h);
    for (int n = 21; n <= 100; ++n)
        EXPECT_LT(eng::Layout::screenRect(obj(bag("Inv_" + std::to_string(n)))).yMax(), view.y) << n;
    for (int n = 1; n <= 16; ++n) {
        const eng::Rect r = eng::Layout::screenRect(obj(bag("Inv_" + std::to_string(n))));
        ASSERT_GE(r.x, view.x) << n;
        ASSERT_LE(r.xMax(), view.xMax()) << n;
        ASSERT_GE(r.y, view.y) << n;
        ASSERT_LE(r.yMax(), view.yMax()) << n;
        if (n % 4 != 0) {
            EXPECT_LT(r.xMax(), eng::Layout::screenRect(obj(bag("Inv_" + std::to_string(n + 1)))).x) << n;
        }
        // A corner of an empty slot shows the slot's colour: nothing else lies over the bag.
        if (iconOn(bag("Inv_" + std::to_string(n)))) continue;
        SDL_Surface* px = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
        const int x = static_cast<int>(r.x) + 1, y = h - 1 - (static_cast<int>(r.y) + 1);
        const uint32_t v = static_cast<const uint32_t*>(px->pixels)[y * (px->pitch / 4) + x];
        SDL_FreeSurface(px);
        const int R = (v >> 16) & 255, G = (v >> 8) & 255, B = v & 255;
        const bool slotColour = std::abs(R - 82) <= 12 && std::abs(G - 74) <= 12 && std::abs(B - 107) <= 12;
        if (slotColour) ++slotPixels;
        else ADD_FAILURE() << "Inv_" << n << " " << R << " " << G << " " << B;
    }
    EXPECT_EQ(slotPixels, 15);  // all but the one holding the sword
    const eng::Rect bagRect = eng::Layout::screenRect(obj("CanvasInv/InvCommon"));
    for (const char* s : {"InvPrincessRing_1", "InvPrincessWeapon_1", "InvPrincessShoes_1"})
        EXPECT_LT(eng::Layout::screenRect(obj(doll(s))).xMax(), bagRect.x) << s;
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace invtest
