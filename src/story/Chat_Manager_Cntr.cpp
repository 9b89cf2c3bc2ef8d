/*
 * Plays dialogue as a list of text lines and returns control to the battle afterwards. Story
 * selects a scene from saved progress, fills the staging tables and arr, and sends arr by the
 * message "Say", which starts IE_Say. That splits each line at '|' and has segment() carry out
 * each "Key:value" command. A question stops the run; Answer then loads arr anew and sends it.
 * sendingStory_, questionFromStory_ and handBackPending_ carry whether a run stems from Story, so
 * that its end or Skip hands back once.
 */
#include "story/Chat_Manager_Cntr.h"

#include <cmath>
#include <stdexcept>

#include "battle/Battle_Manager_Cntr.h"
#include "core/Common.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/KeptRecord.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"
#include "story/StoryBook.h"

ENG_REGISTER_SCRIPT(Chat_Manager_Cntr)

namespace {

// One id for the typing tween, so a new text, a question or a skip can kill it without holding a
// handle.
constexpr const char* kTyping = "ChatTyping";

// An empty reference and a missing component both come out as null, so callers need a single test.
template <class T>
T* componentOf(const eng::ObjectRef& o) {
    return o ? o->GetComponent<T>() : nullptr;
}

eng::GameObject* childOf(const eng::ObjectRef& o, const char* path) { return o ? o->Find(path) : nullptr; }

void show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// A name a line gives that ends up in a resource path or an object path: one plain segment.
bool plainName(const std::string& s) {
    // ".." is refused anywhere in the name, so "a..b" fails too, while a single dot passes.
    return !s.empty() && s.find('/') == std::string::npos && s.find('\\') == std::string::npos &&
           s.find("..") == std::string::npos;
}

// "White" has no case of its own: it and unknown names fall through to white. "Red" is drawn as an
// orange.
eng::Color chatColour(const std::string& name) {
    if (name == "Red") return eng::Color{1.0f, 0.5176471f, 0.0f, 1.0f};
    if (name == "Black") return eng::Color{0, 0, 0, 1};
    return eng::Color{1, 1, 1, 1};
}

}  // namespace

// The references are looked up once here and may stay empty; the code that uses them tests for
// that. Chat_Manager is this object itself, the target of sendSay.
void Chat_Manager_Cntr::Awake() {
    eng::GameObject* sound = eng::Find("Sound");
    Main_Bgm = sound ? sound->FindChild("Main_Bgm") : nullptr;
    Chat_Sound = sound ? sound->FindChild("Chat_Sound") : nullptr;
    Chat_Manager = gameObject();
    Lang_Manager = eng::Find("Lang_Manager");
    GPGS = eng::Find("GPGS");
    CanvasChat = eng::Find("CanvasChat");
    CanvasSelect = eng::Find("CanvasSelect");
    CanvasMain = eng::Find("CanvasMain");
    MainCamera = eng::Find("MainCamera");
    // The name plate of each portrait, in the language of this scene's load.
    if (eng::GameObject* portraits = childOf(CanvasChat, "ChatWindow/Portrait"))
        for (eng::GameObject* p : portraits->children()) {
            const std::string& n = p->name();
            auto* plate = p->FindChild("Txt_Name") ? p->FindChild("Txt_Name")->GetComponent<eng::Text>() : nullptr;
            // The prefix "Princess_" is nine characters long, so "Princess_A" takes the word
            // PRINCESS_NAME_A. Other portraits keep the plate they have.
            if (plate && n.rfind("Princess_", 0) == 0) plate->text = text("PRINCESS_NAME_" + n.substr(9));
        }
}

std::string Chat_Manager_Cntr::text(const std::string& id) {
    auto* lc = componentOf<Lang_Manager_Cntr>(Lang_Manager);
    return lc ? lc->GetText(id) : std::string();
}

eng::GameObject* Chat_Manager_Cntr::chatWindow() const { return childOf(CanvasChat, "ChatWindow"); }
eng::GameObject* Chat_Manager_Cntr::blocker() const { return childOf(CanvasChat, "Black"); }

// Switches only the panel's raycast flag, so its object and its colour stay as they are.
void Chat_Manager_Cntr::setBlocker(bool on) {
    eng::GameObject* b = blocker();
    if (auto* img = b ? b->GetComponent<eng::Image>() : nullptr) img->raycastTarget = on;
}

void Chat_Manager_Cntr::setBlur(bool on) {
    if (auto* cam = componentOf<eng::Camera>(MainCamera)) cam->blur = on;
}

void Chat_Manager_Cntr::setChatWindow(bool shown) { show(chatWindow(), shown); }

void Chat_Manager_Cntr::moveCameraX(float x) {
    if (MainCamera) eng::Tweens::moveX(MainCamera.get(), x, 0.5).setEase(eng::Ease::InExpo);
}

// ---- Playback -----------------------------------------------------------------------------------

void Chat_Manager_Cntr::Say(eng::ValueList list) { StartCoroutine("IE_Say", eng::Value(std::move(list))); }

// sendingStory_ is up only for the length of this call, so the message has to reach the first
// statement of IE_Say within it. handBackPending_ outlives the call: it stays set through a
// question and its follow-up run until ChatEnd clears it.
void Chat_Manager_Cntr::sendSay(bool fromStory) {
    sendingStory_ = fromStory;
    if (fromStory) handBackPending_ = true;
    eng::SendMessage(Chat_Manager.get(), "Say", eng::Value(arr));
    sendingStory_ = false;
}

eng::Routine Chat_Manager_Cntr::IE_Say(eng::ValueList list) {
    // Taken into a local before the first wait, because the member belongs to whichever send comes
    // next.
    const bool fromStory = sendingStory_;
    sendingStory_ = false;
    characterName_ = text("CHAT_");
    // At the end of a battle the view stays sharp, since the camera moves to the speaking figure.
    // The portraits are all hidden here because the loop below hides just the one held in
    // Character.
    if (StoryType != "BattleEnd") {
        setBlur(true);
    } else if (eng::GameObject* portraits = childOf(CanvasChat, "ChatWindow/Portrait")) {
        for (eng::GameObject* p : portraits->children()) p->SetActive(false);
    }
    for (size_t index = 0; index < list.size(); ++index) {
        if (eng::GameObject* box = childOf(CanvasChat, "ChatWindow/Txt_Chat"))
            if (auto* t = box->GetComponent<eng::Text>()) t->text = text("CHAT_");
        // Cleared for each line, so a line without a "Text" command does not wait out the reading
        // time of the line before.
        Chat_Time = 0;
        show(Character.get(), false);
        setBlocker(true);

        const eng::Value& line = list[index];
        // A line that is not text becomes an empty string, which names no command, and the run
        // goes on with the next line.
        const std::string loaded = line.isString() ? line.asString() : std::string();
        if (!line.isString()) eng::Log::error("Chat_Manager: line " + std::to_string(index) + " is not text; skipped");
        bool stopped = false;
        for (const std::string& seg : eng::split(loaded, '|')) {
            // segment() answers with seconds to wait, 0 to go straight on, or a negative number
            // when a question has taken over. The reading time is not waited here but after the
            // line's last segment, so commands behind a "Text" run while it is being typed.
            const double wait = segment(eng::split(seg, ':'), fromStory);
            if (wait < 0) stopped = true;
            if (wait > 0) co_await eng::WaitForSeconds(wait);
        }
        if (stopped) {
            // The choice window took over; this run ends without a hand-back.
            co_await eng::NextFrame();
            co_return;
        }
        // After this wait the scale goes back to 1, so a speed set through SpeedChange lasts no
        // longer than the current line.
        co_await eng::WaitForSeconds(Chat_Time);
        // A pause window that stopped time keeps it stopped.
        if (eng::Time::timeScale() != 0.0f) eng::Time::setTimeScale(1.0f);
    }
    // An empty list comes straight here. Callers rely on that: sending an empty arr closes the
    // dialogue and still hands a waiting battle back.
    setChatWindow(false);
    setBlocker(false);
    setBlur(false);
    if (fromStory) ChatEnd();
}

// Carries out one command and returns the seconds to wait, or -1 when a question halts the run.
// parts must hold at least the key. A command that lacks a value or finds no target returns 0, so
// one bad segment does not hold up the dialogue. Values are cut at ':' and '|' before they get
// here, so a spoken text cannot contain either.
double Chat_Manager_Cntr::segment(const std::vector<std::string>& parts, bool fromStory) {
    const std::string& key = parts[0];
    // Null past the end. The commands therefore call lacks(n) before they dereference value(n),
    // and the order in "lacks(1) || unsafe(*value(1))" must stay.
    auto value = [&](size_t i) -> const std::string* { return parts.size() > i ? &parts[i] : nullptr; };
    auto lacks = [&](size_t n) {
        if (parts.size() > n) return false;
        eng::Log::error("Chat_Manager: \"" + key + "\" without its value; skipped");
        return true;
    };
    auto absent = [&](const std::string& what) {
        eng::Log::error("Chat_Manager: \"" + key + "\" names " + what + ", which is not in the scene; skipped");
    };
    auto unsafe = [&](const std::string& name) {
        if (plainName(name)) return false;
        eng::Log::error("Chat_Manager: \"" + key + "\" names \"" + name + "\", not a plain name; skipped");
        return true;
    };

    // The name serves three lookups: the figure in the scene, the portrait under the chat window
    // and the sprite path. It is kept in characterName_ for the "Face" command that follows.
    if (key == "Character") {
        if (lacks(1) || unsafe(*value(1))) return 0;
        characterName_ = *value(1);
        if (StoryType == "BattleEnd") {
            if (eng::GameObject* who = eng::Find(characterName_))
                moveCameraX(who->position().x + (who->localScale().x < 0 ? 2.5f : 5.0f));
            else absent("\"" + characterName_ + "\"");
        }
        // The portrait is chosen and given its idle sprite here, but it is "Face" that makes it
        // visible.
        eng::GameObject* portrait = childOf(CanvasChat, "ChatWindow/Portrait");
        Character = portrait ? portrait->FindChild(characterName_) : nullptr;
        if (auto* img = componentOf<eng::Image>(Character))
            img->sprite = "Sprite/Princess/Portrait/" + characterName_ + "_Idle";
        return 0;
    }
    // Needs a "Character" before it, since it works on the portrait chosen there. With
    // characterName_ "Princess_A" and the value "Smile" the sprite name ends in
    // "Princess_A_Smile".
    if (key == "Face") {
        if (lacks(1) || unsafe(*value(1)) || !Character) return 0;
        Face = Character->FindChild("Face");
        if (auto* img = componentOf<eng::Image>(Face))
            img->sprite = "Sprite/Princess/Portrait/" + characterName_ + "_" + *value(1);
        Character->SetActive(true);
        // Shown first, so the portrait's animator (which starts over when shown) takes the face.
        if (auto* anim = componentOf<eng::Animator>(Character)) anim->SetTrigger(*value(1));
        return 0;
    }
    if (key == "Color") {
        if (lacks(1)) return 0;
        if (eng::GameObject* box = childOf(CanvasChat, "ChatWindow/Txt_Chat"))
            if (auto* t = box->GetComponent<eng::Text>()) t->color = chatColour(*value(1));
        return 0;
    }
    if (key == "Text") {
        if (lacks(1)) return 0;
        eng::GameObject* box = childOf(CanvasChat, "ChatWindow/Txt_Chat");
        auto* t = box ? box->GetComponent<eng::Text>() : nullptr;
        if (!t) {
            absent("the text box \"CanvasChat/ChatWindow/Txt_Chat\"");
            return 0;
        }
        // The window opens with the first text, not with the run, so staging commands ahead of it
        // play without an empty box on screen.
        setChatWindow(true);
        show(Chat_Sound.get(), true);
        // Reading time grows with the length: 20 UTF-16 units give 20 * 0.12 + 2 = 4.4 seconds. A
        // character outside the basic plane counts as two units.
        Chat_Time = static_cast<float>(eng::utf16Length(*value(1))) * 0.12f + 2.0f;
        // The old typing has to go first, or two tweens would write into the same text box.
        eng::Tweens::killId(kTyping);
        // The typing takes one second whatever the length; its completion switches the chat sound
        // off through ChatTextEnd, well before the reading time is over.
        eng::Tweens::typeText(t, *value(1), 1.0).setId(kTyping).onComplete([this] { ChatTextEnd(); });
        return 0;
    }
    if (key == "Question") {
        if (lacks(1)) return 0;
        // A refused question returns 0, so the dialogue carries on with what follows it.
        return question(parts, fromStory) ? -1 : 0;
    }
    if (key == "BlackOn" || key == "BlackOff") {
        eng::GameObject* black = childOf(CanvasMain, "Black");
        auto* img = black ? black->GetComponent<eng::Image>() : nullptr;
        if (!img) {
            absent("the fade panel \"CanvasMain/Black\"");
            return 0;
        }
        // The returned second equals the length of the fade, so the next segment starts with the
        // panel fully dark or fully clear.
        eng::Tweens::fade(img, key == "BlackOn" ? 1.0f : 0.0f, 1.0);
        return 1.0;
    }
    if (key == "BlurOn" || key == "BlurOff") {
        setBlur(key == "BlurOn");
        return 0;
    }
    if (key == "BGChange") {
        if (lacks(1) || unsafe(*value(1))) return 0;
        eng::GameObject* bm = eng::Find("Battle_Manager");
        if (!bm) absent("\"Battle_Manager\"");
        else eng::SendMessage(bm, "SetBattleBackGround", eng::Value(*value(1)));
        return 0;
    }
    if (key == "BGMChange") {
        if (lacks(1) || unsafe(*value(1))) return 0;
        auto* bgm = componentOf<eng::AudioSource>(Main_Bgm);
        if (!bgm) {
            absent("the music player \"Sound/Main_Bgm\"");
            return 0;
        }
        bgm->setClip("Sound/BGM/" + *value(1));
        bgm->Play();
        // The volume rises from wherever it stands, which is 0 after a finished "BGMOff", to the
        // player's stored setting.
        eng::Tweens::volume(bgm, eng::Prefs().GetFloat(Keys::MusicVolume), 0.5).setEase(eng::Ease::InExpo);
        return 0;
    }
    if (key == "BGMOff") {
        // Fades for two seconds but returns 0, so the following commands run during the fade.
        if (auto* bgm = componentOf<eng::AudioSource>(Main_Bgm)) eng::Tweens::volume(bgm, 0.0f, 2.0);
        else absent("the music player \"Sound/Main_Bgm\"");
        return 0;
    }
    if (key == "CharacterZoom") {
        if (lacks(2) || unsafe(*value(1))) return 0;
        const auto offset = eng::parseFloat(*value(2));
        eng::GameObject* target = eng::Find(*value(1));
        if (!offset)
            eng::Log::error("Chat_Manager: \"CharacterZoom\" offset \"" + *value(2) + "\" is not a number; skipped");
        else if (!target) absent("\"" + *value(1) + "\"");
        else moveCameraX(target->position().x + *offset);
        return 0;
    }
    if (key == "Attack") {
        if (lacks(1) || unsafe(*value(1))) return 0;
        eng::GameObject* team = eng::Find("Team");
        eng::GameObject* p = team ? team->FindChild("Princess_" + *value(1)) : nullptr;
        auto* anim = p ? p->GetComponent<eng::Animator>() : nullptr;
        if (!anim) {
            absent("\"Team/Princess_" + *value(1) + "\" with an animator");
            return 0;
        }
        anim->SetTrigger("Attack");
        // Half a second for each strike, so several "Attack" lines in a row play one after
        // another.
        return 0.5;
    }
    if (key == "SetPrincess" || key == "SetPrincess2" || key == "SetPrincess3" || key == "SetEnemy" ||
        key == "SetEnemy2") {
        // The same key-to-table mapping stands in Story, which fills what is read here; a change
        // to one needs the other. The last branch can only be "SetEnemy2", as the condition above
        // lets no other key through.
        const eng::ValueTable& table = key == "SetPrincess"    ? ht
                                       : key == "SetPrincess2" ? ht2
                                       : key == "SetPrincess3" ? ht3
                                       : key == "SetEnemy"     ? ht11
                                                               : ht12;
        eng::GameObject* bm = eng::Find("Battle_Manager");
        if (!bm) absent("\"Battle_Manager\"");
        else
            eng::SendMessage(bm, key.rfind("SetEnemy", 0) == 0 ? "SetStoryEnemy" : "SetStoryPrincess",
                             eng::Value(table));
        return 0;
    }
    if (key == "SkipOn" || key == "SkipOff") {
        eng::GameObject* button = childOf(CanvasChat, "ChatWindow/Button_Skip");
        if (!button) absent("\"ChatWindow/Button_Skip\"");
        show(button, key == "SkipOn");
        return 0;
    }
    if (key == "LevelUp") {
        eng::GameObject* team = eng::Find("Team");
        // Works on the answer last chosen, not on a value in the line. Before any choice the name
        // is empty, plainName refuses it and the absence is logged.
        eng::GameObject* p =
            team && plainName(Selected_Question_Type) ? team->FindChild("Princess_" + Selected_Question_Type) : nullptr;
        if (!p) absent("\"Team/Princess_" + Selected_Question_Type + "\" (the last practice answer)");
        else eng::SendMessage(p, "StoryLevelUp");
        return 0;
    }
    if (key == "SystemMessage") {
        if (lacks(1)) return 0;
        // Called by name: the message window belongs to the screens above the story.
        eng::GameObject* sm = eng::Find("System_Manager");
        eng::Component* smc = sm ? sm->GetComponentByName("System_Manager_Cntr") : nullptr;
        if (!smc) {
            absent("\"System_Manager\"");
        } else {
            eng::ValueTable message;
            message.set("Message", eng::Value(*value(1)));
            message.set("Duration", eng::Value(2.0f));
            message.set("TextColor", eng::Value("White"));
            smc->callMethod("BattleMessage", eng::Value(message));
        }
        return 0;
    }
    return 0;  // not a key of ours: nothing to do
}

void Chat_Manager_Cntr::ChatTextEnd() { show(Chat_Sound.get(), false); }

void Chat_Manager_Cntr::ChatEnd() {
    // Both the end of a run and Skip come here. The flag makes the second call do nothing, and it
    // is cleared before the hand-back so that a call made from inside handBack cannot repeat it.
    if (!handBackPending_) return;
    handBackPending_ = false;
    handBack();
}

void Chat_Manager_Cntr::handBack() {
    // A lobby story has no battle waiting, so there is nothing to return to.
    if (StoryType != "Battle" && StoryType != "BattleEnd") return;
    eng::GameObject* director = eng::Find("Battle_Manager");
    auto* bm = director ? director->GetComponent<Battle_Manager_Cntr>() : nullptr;
    if (!bm) {
        eng::Log::error("Chat_Manager: no \"Battle_Manager\" to hand the story back to");
        return;
    }
    // "Battle" is the talk before the fight: the start time is stamped now, once the talk is over,
    // and the battle is started. "BattleEnd" goes on to the result, with "Win" as the fixed
    // outcome.
    if (StoryType == "Battle") {
        bm->BattleStartTime = eng::Clock::now();
        bm->BattleStart_Slow(1.0f);
    } else {
        bm->StartCoroutine("IE_ShowResult", eng::Value("Win"));
    }
}

// ---- Choices, skip and speed --------------------------------------------------------------------

bool Chat_Manager_Cntr::question(const std::vector<std::string>& parts, bool fromStory) {
    // Returns true only once the choice window is up and the run is stopped. Each refusal returns
    // before that, so the caller can simply go on.
    eng::GameObject* window = childOf(CanvasSelect, "SelectWindow");
    if (!window) {
        eng::Log::error("Chat_Manager: \"Question\" without the choice window \"CanvasSelect/SelectWindow\"; skipped");
        return false;
    }
    const std::string& type = parts[1];
    auto label = [&](const char* button, const std::string& text) {
        if (eng::GameObject* b = window->Find(std::string(button) + "/Text"))
            if (auto* t = b->GetComponent<eng::Text>()) t->text = text;
    };
    if (type == "Practice") {
        // "Question:Practice:A:B:C" splits into five parts, so the letters stand at indexes 2 to 4
        // and button i takes parts[i + 2].
        if (parts.size() < 5) {
            eng::Log::error("Chat_Manager: a practice question needs three letters; skipped");
            return false;
        }
        const char* buttons[] = {"Select_1", "Select_2", "Select_3"};
        std::string* answers[] = {&Answer_1, &Answer_2, &Answer_3};
        for (int i = 0; i < 3; ++i) {
            label(buttons[i], text("PRINCESS_NAME_" + parts[static_cast<size_t>(i) + 2]));
            *answers[i] = parts[static_cast<size_t>(i) + 2];
            // Shown again each time, because a review question hides the third button.
            show(window->FindChild(buttons[i]), true);
        }
    } else if (type == "Review") {
        label("Select_1", "Yes");
        label("Select_2", "No");
        Answer_1 = "Y";
        Answer_2 = "N";
        show(window->FindChild("Select_1"), true);
        show(window->FindChild("Select_2"), true);
        show(window->FindChild("Select_3"), false);
    } else {
        // No answer could lead anywhere; a halted dialogue would leave the battle waiting.
        eng::Log::error("Chat_Manager: no question of the type \"" + type + "\"; skipped");
        return false;
    }
    // Kept in members because the run that asked is over by the time Answer is called.
    Question_Type = type;
    questionFromStory_ = fromStory;
    window->SetActive(true);
    setChatWindow(false);
    setBlocker(false);
    eng::Tweens::killId(kTyping);
    StopCoroutine("IE_Say");
    return true;
}

void Chat_Manager_Cntr::Answer(const std::string& Type) {
    show(childOf(CanvasSelect, "SelectWindow"), false);
    // The button number is turned into the stored answer: "2" gives "B" after a practice question
    // with A, B and C, and "N" after a review question.
    if (Type == "1") Selected_Question_Type = Answer_1;
    else if (Type == "2") Selected_Question_Type = Answer_2;
    else if (Type == "3") Selected_Question_Type = Answer_3;
    Chat_Time = 0;
    if (Question_Type == "Practice") practice(Selected_Question_Type);
    else if (Question_Type == "Review") reviewAnswer();
}

// The battle builds the figures of a staging ahead, while the talk fades to black before it. Away
// from a battle there is nobody to build them, and the staging itself says so.
void Chat_Manager_Cntr::prepareFigures(const eng::ValueTable& table) {
    if (eng::GameObject* bm = eng::Find("Battle_Manager"))
        eng::SendMessage(bm, "PrepareStoryPrincess", eng::Value(table));
}

void Chat_Manager_Cntr::practice(const std::string& letter) {
    // Just one letter from A to L passes. Anything else sends an empty run, which closes the
    // dialogue and, for a story, still hands back.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'L') {
        eng::Log::error("Chat_Manager: practice with \"" + letter + "\", not a princess letter; the dialogue ends");
        arr.clear();
        sendSay(questionFromStory_);
        return;
    }
    // The table must be complete before the run is sent, since its "SetPrincess" line reads ht.
    // Clearing it drops the figures of an earlier scene.
    ht.clear();
    ht.set("A", eng::Value("PositionPoint_Enemy_1"));
    ht.set(letter, eng::Value("PositionPoint_Princess_3"));
    prepareFigures(ht);
    arr.clear();
    // The two fades of one second each cover the two seconds of "BGMOff" before the new music
    // begins, and the figures are set between them while the panel is dark.
    for (const char* d : {"BGMOff", "BlurOff", "BlackOn", "SetPrincess", "BlackOff", "BGMChange:Practice"})
        arr.emplace_back(std::string(d));
    arr.emplace_back(story::StoryBook::spokenLine(letter, "Basic", "White", "!!!!!"));
    // Five strikes of half a second take 2.5 seconds, and "LevelUp" follows them.
    for (int i = 0; i < 5; ++i) arr.emplace_back("Attack:" + letter);
    arr.emplace_back(std::string("LevelUp"));
    // The follow-up run inherits the origin of the question, so a story that asked is handed back
    // at the end of this run.
    sendSay(questionFromStory_);
}

void Chat_Manager_Cntr::reviewAnswer() {
    if (Selected_Question_Type == "Y") {
        // Saved before the page is opened, so the answer stands even if opening fails. A "No" is
        // not saved. Story passes this value on when it selects a scene.
        eng::Prefs().SetString(Keys::Review_YN, "Y");
        // A stored address takes precedence; the StorePageUrl field is the fallback when none is
        // stored.
        const std::string stored = eng::Prefs().GetString("StorePageUrl");
        const std::string url = stored.empty() ? StorePageUrl : stored;
        // Only a secure page: the address comes from the store, which a restored save can bring.
        if (url.rfind("https://", 0) != 0 || !eng::Application::OpenURL(url))
            eng::Log::error("Chat_Manager: the store page \"" + url + "\" is not an https address; not opened");
    }
    // Either answer ends the same way: a short run that clears the blur and the fade panel, then
    // hands back if a story had asked.
    arr.clear();
    arr.emplace_back(std::string("BlurOff"));
    arr.emplace_back(std::string("BlackOff"));
    sendSay(questionFromStory_);
}

// Stopping IE_Say also cuts off its closing steps, so they are repeated here, together with the
// typing and the sound that a finished text would have ended. ChatEnd still acts only if a story
// is waiting.
void Chat_Manager_Cntr::Skip() {
    eng::Time::setTimeScale(1.0f);
    StopCoroutine("IE_Say");
    eng::Tweens::killId(kTyping);
    setChatWindow(false);
    setBlocker(false);
    show(Chat_Sound.get(), false);
    setBlur(false);
    ChatEnd();
}

void Chat_Manager_Cntr::SpeedChange(float Speed) {
    // A speed the clock cannot take is refused as a failed call, the scale kept as it was.
    if (!std::isfinite(Speed) || Speed < 0)
        throw std::invalid_argument("SpeedChange: a speed is 0 or more, not " + eng::formatFloatShortest(Speed));
    eng::Time::setTimeScale(Speed);
}

// ---- Story selection ----------------------------------------------------------------------------

void Chat_Manager_Cntr::Story(const std::string& Day, const std::string& Type) {
    // Set before anything else, since IE_Say, segment() and handBack() all choose their behaviour
    // by it.
    StoryType = Type;
    eng::keepLatest(Received, "Story " + Day + " " + Type, kKeptCalls);
    eng::SettingsStore& store = eng::Prefs();
    // Only 1 is the second chapter; a stray value from a restored save must not stall a battle.
    const int chapter = store.GetInt(Keys::Chapter) == 1 ? 1 : 0;
    // PlayedScenes gets one entry per call: "-" when nothing plays, an empty text when a battle
    // has no scene, otherwise the scene's id.
    if (Type != "Lobby" && Type != "Battle" && Type != "BattleEnd") {
        eng::keepLatest(PlayedScenes, "-", kKeptCalls);
        return;
    }
    if (Type == "Battle") setBlur(true);

    story::StoryInputs in;
    in.chapter = chapter;
    in.point = Type;
    in.day = Day;
    in.team = store.GetString(Keys::TeamType);
    in.dungeon = store.GetString(Keys::DungeonType);
    // Passed as a function, so the selection can ask for the clear count of whichever dungeon it
    // needs.
    in.clearCount = [&store](const std::string& d) { return store.GetInt(Keys::DungeonClearCount(d)); };
    in.reviewYN = store.GetString(Keys::Review_YN);
    in.reviewCount = store.GetInt(Keys::Review_Count);
    // Book, when set, replaces the game's own story book.
    const story::Scene* scene = (Book ? *Book : story::StoryBook::game()).select(in);

    // In the lobby no scene simply means silence. A battle is waiting for its hand-back, so an
    // empty run is sent and IE_Say goes straight to its end.
    if (!scene) {
        if (Type == "Lobby") {
            eng::keepLatest(PlayedScenes, "-", kKeptCalls);
            return;
        }
        eng::keepLatest(PlayedScenes, "", kKeptCalls);
        arr.clear();
        sendSay(true);
        return;
    }
    eng::keepLatest(PlayedScenes, scene->id, kKeptCalls);
    // Filled before the lines are sent, because the "Set..." commands in them read these tables.
    // Figures are prepared ahead for the princess tables, not for the enemy ones.
    for (const story::Staging& st : scene->stages) {
        eng::ValueTable& table = st.table == "SetPrincess"    ? ht
                                 : st.table == "SetPrincess2" ? ht2
                                 : st.table == "SetPrincess3" ? ht3
                                 : st.table == "SetEnemy"     ? ht11
                                                              : ht12;
        table.clear();
        for (const auto& [key, point] : st.put) table.set(key, eng::Value(point));
        if (st.table.rfind("SetPrincess", 0) == 0) prepareFigures(table);
    }
    arr.clear();
    // Word ids are resolved now, so the whole scene is spoken in the language in force at this
    // moment.
    for (std::string& line : scene->lines([this](const std::string& id) { return text(id); }))
        arr.emplace_back(std::move(line));
    // The steps below do not wait for the dialogue to finish, so the recruit, the counters and the
    // chapter change take effect even when the player skips it.
    sendSay(true);

    if (!scene->recruit.empty()) {
        if (eng::GameObject* im = eng::Find("Item_Manager"))
            eng::SendMessage(im, "GetPrincess", eng::Value(scene->recruit));
        else eng::Log::error("Chat_Manager: no \"Item_Manager\" to recruit " + scene->recruit);
        const std::string flag = Keys::Achievement_Get(scene->recruit);
        // The report goes out only while the flag is not "Y"; this code does not set the flag
        // itself.
        if (scene->achievement && store.GetString(flag) != "Y") {
            if (GPGS) eng::SendMessage(GPGS.get(), "SendAchievement", eng::Value(flag));
            else eng::Log::error("Chat_Manager: no \"GPGS\" to report " + flag);
        }
    }
    if (scene->reviewCount) store.SetInt(Keys::Review_Count, store.GetInt(Keys::Review_Count) + 1);
    // The scene was selected under the old chapter, read above; the next Story call sees chapter 1
    // with the day and its counters back at 0.
    if (scene->chapterSwitch) {
        store.SetInt(Keys::Chapter, 1);
        store.SetInt(Keys::SelectedChapter, 1);
        store.SetInt(Keys::Day, 0);
        store.SetInt(Keys::DayReward, 0);
        store.SetInt(Keys::DayUnConnect, 0);
        store.SetInt(Keys::DayPractice, 0);
    }
}

// The form callable by name: it takes one list such as ["3", "Battle"] and passes its two texts to
// Story. A list of another size or with a non-text entry plays nothing.
void Chat_Manager_Cntr::StoryCall(eng::ValueList DayAndType) {
    if (DayAndType.size() != 2 || !DayAndType[0].isString() || !DayAndType[1].isString()) {
        eng::Log::error("Chat_Manager: Story takes [Day, Type] as two texts; nothing played");
        return;
    }
    Story(DayAndType[0].asString(), DayAndType[1].asString());
}

// The names are what callers use: sendSay sends "Say" and Say starts "IE_Say", so renaming either
// here breaks playback. "Story" is bound to StoryCall, not to Story.
void Chat_Manager_Cntr::Reflect(eng::ClassBuilder<Chat_Manager_Cntr>& c) {
    c.method("Say", &Chat_Manager_Cntr::Say);
    c.routine("IE_Say", &Chat_Manager_Cntr::IE_Say);
    c.method("ChatTextEnd", &Chat_Manager_Cntr::ChatTextEnd);
    c.method("ChatEnd", &Chat_Manager_Cntr::ChatEnd);
    c.method("Answer", &Chat_Manager_Cntr::Answer);
    c.method("Skip", &Chat_Manager_Cntr::Skip);
    c.method("SpeedChange", &Chat_Manager_Cntr::SpeedChange);
    c.method("Story", &Chat_Manager_Cntr::StoryCall);
    c.field("StoryType", &Chat_Manager_Cntr::StoryType);
    c.field("StorePageUrl", &Chat_Manager_Cntr::StorePageUrl);
    c.field("Chat_Time", &Chat_Manager_Cntr::Chat_Time);
}
