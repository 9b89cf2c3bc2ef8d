#pragma once
// The dialogue engine on "Chat_Manager" in "Main" and "Battle". A dialogue is a list of chat
// lines sent with "Say"; each line is segments joined by "|", each segment a key and its values
// joined by ":" ("Character:Princess_A|Face:Happy|Color:White|Text:..." or a stage direction
// such as "BlackOn", "BGMChange:Hope2", "Question:Practice:B:C:D"). The engine shows the
// speaker's portrait and types the text into "CanvasChat", runs the stage directions, and when
// a story dialogue is done hands control back by the call point of the story that sent it:
//   "Battle"    -> stamps the director's BattleStartTime and calls its BattleStart_Slow(1)
//   "BattleEnd" -> starts the director's result routine IE_ShowResult with "Win"
//   "Lobby"     -> nothing.
// Story(Day, Type) picks the scene for a call point from the story book (story/StoryBook.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Script.h"
#include "platform/Value.h"

namespace story {
class StoryBook;
}

class Chat_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Chat_Manager_Cntr)
public:
    eng::ObjectRef Main_Bgm;  // the music player "Sound"/"Main_Bgm"
    eng::ObjectRef Chat_Manager;
    eng::ObjectRef Lang_Manager;
    eng::ObjectRef GPGS;
    eng::ObjectRef CanvasChat, CanvasSelect, CanvasMain, MainCamera;
    float Chat_Time = 0;  // the line time of the line being played, seconds
    eng::ObjectRef Chat_Sound;
    // The call point of the last story call of this scene; "" before the first.
    std::string StoryType;
    std::string Question_Type, Selected_Question_Type, Answer_1, Answer_2, Answer_3;
    eng::ValueList arr;                        // the list the story and the choices fill and send with "Say"
    eng::ValueTable ht, ht2, ht3, ht11, ht12;  // staging tables: princess side, enemy side
    eng::ObjectRef Character;                  // the current portrait
    eng::ObjectRef Face;                       // the face image of the last portrait given a face
    // Where a "Yes" to the rating prompt leads when the setting StorePageUrl is absent.
    std::string StorePageUrl = "https://princess-rpg.example.org/store";

    // The story calls, as "Story <Day> <Type>" (read by tests), the latest kKeptCalls at least.
    static constexpr size_t kKeptCalls = 64;
    std::vector<std::string> Received;
    // The id of the scene each of those calls played ("" for the empty dialogue, "-" for none).
    std::vector<std::string> PlayedScenes;

    // The scenes Story picks from; null: the game's book. Tests and tools may lend another.
    const story::StoryBook* Book = nullptr;

    void Awake() override;

    // ---- Playback ----
    void Say(eng::ValueList list);
    eng::Routine IE_Say(eng::ValueList list);
    void ChatTextEnd();
    void ChatEnd();

    // ---- Player controls ----
    void Answer(const std::string& Type);
    void Skip();
    void SpeedChange(float Speed);

    // ---- Story selection ----
    void Story(const std::string& Day, const std::string& Type);
    // The same for the script registry and the driver: [Day, Type].
    void StoryCall(eng::ValueList DayAndType);

    static void Reflect(eng::ClassBuilder<Chat_Manager_Cntr>& c);

private:
    // A run started while a story call (or a follow-up of one) sends "Say" may hand back;
    // hints never do, and a story call hands back once at most.
    bool sendingStory_ = false;
    bool handBackPending_ = false;
    bool questionFromStory_ = false;
    std::string characterName_;

    void sendSay(bool fromStory);
    // Runs one segment; returns the seconds to wait after it (0: none), or -1 when a question
    // stopped the playback.
    double segment(const std::vector<std::string>& parts, bool fromStory);
    bool question(const std::vector<std::string>& parts, bool fromStory);
    void prepareFigures(const eng::ValueTable& table);
    void practice(const std::string& letter);
    void reviewAnswer();
    void handBack();

    eng::GameObject* chatWindow() const;
    eng::GameObject* blocker() const;
    void setBlocker(bool on);
    void setBlur(bool on);
    void setChatWindow(bool shown);
    void moveCameraX(float x);
    std::string text(const std::string& id);
};
