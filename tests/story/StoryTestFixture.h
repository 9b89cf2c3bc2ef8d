#pragma once
// The dialogue tests drive the real "Battle" scene (it holds every object a dialogue touches:
// the chat and choice windows, the fade panel, the music player, the director) on the virtual
// clock, with a small story book of their own lent to the dialogue manager.
#include <gmock/gmock.h>

#include <sstream>
#include <string>

#include "battle/BattleTestFixture.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Widgets.h"
#include "story/StoryBook.h"

namespace storytest {

class StoryFixture : public battletest::BattleFixture {
protected:
    // A battle of dungeon A on a day without a scene, set up and started; the clock is at 0.
    void openBattle(int day = 5) {
        firstRun();
        choose("A");
        team({"A", "B", "C"});
        prefs().SetInt(Keys::Day, day);
        loadBattle();
    }
    void lend(const std::string& storyXml) {
        book_ = story::StoryBook::fromText(storyXml);
        chat().Book = &book_;
    }
    void say(const std::vector<std::string>& lines) {
        eng::ValueList l;
        for (const auto& s : lines) l.emplace_back(s);
        eng::SendMessage(eng::Find("Chat_Manager"), "Say", eng::Value(l));
    }
    // A player's tap through the touch dispatch (refused when hidden or covered).
    void tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + p)) << err.str();
    }
    // Runs frames until `s` seconds have passed since the last mark().
    void mark() { mark_ = engine().time(); }
    // Bounded by frames too, so a stopped clock (time scale 0) cannot hold a test forever.
    void after(double s) {
        for (int guard = 0; engine().time() < mark_ + s - 1e-9 && guard < 100000; ++guard)
            engine().step(std::min(0.01, mark_ + s - engine().time()));
    }

    bool blur() { return eng::Find("MainCamera")->GetComponent<eng::Camera>()->blur; }
    bool blocking() { return path("CanvasChat/Black")->GetComponent<eng::Image>()->raycastTarget; }
    std::string chatText() { return textAt("CanvasChat/ChatWindow/Txt_Chat"); }
    eng::Color chatColour() { return path("CanvasChat/ChatWindow/Txt_Chat")->GetComponent<eng::Text>()->color; }
    std::string sprite(const std::string& p) { return path(p)->GetComponent<eng::Image>()->sprite; }
    // The portraits shown now.
    std::vector<std::string> portraits() {
        std::vector<std::string> out;
        for (eng::GameObject* p : path("CanvasChat/ChatWindow/Portrait")->children())
            if (p->activeInHierarchy()) out.push_back(p->name());
        return out;
    }

    story::StoryBook book_;
    double mark_ = 0;
};

}  // namespace storytest
