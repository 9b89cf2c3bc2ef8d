#pragma once
// The two sound managers. Each plays one-shot sounds by name from its own table
// (assets/Data/Sound/*.xml, made by tools/make_sound_tables.py) on players taken from its own
// pool; a player goes back to the pool when its clip's length of game time has passed.
//   Sound_Manager_Cntr    on "Sound_Manager"    battle, effect and lobby sounds, and the music
//   UI_Sound_Manager_Cntr on "UI_Sound_Manager" clicks, drops, locks and the other interface sounds
// A name the manager's own table lacks plays nothing, so a sender must pick the right manager.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Routine.h"
#include "platform/Script.h"

namespace eng {
class AudioSource;
}

// A name-to-file table and a last-in, first-out stack of idle players: the part both managers
// share. Not a script: each manager owns one.
class ClipPool {
public:
    static constexpr const char* kPlayerTemplate = "Prefab/Sound/Sound_Common_Prefab";
    static constexpr const char* kEffectFolder = "Sound/Effect/";

    // Reads a table file ("Data/Sound/EffectClips"); a missing or malformed one leaves the
    // table empty (logged), so every sound of that manager plays nothing.
    void loadTable(const std::string& path);
    // The file of a clip name ("" when the table has no such name or the row has no file).
    std::string fileOf(const std::string& name) const;
    bool hasName(const std::string& name) const { return table_.count(name) != 0; }
    size_t rows() const { return table_.size(); }

    // One request: copies the name, loads its clip, plays it on a pooled player and hands the
    // player back through `owner`'s "UncallClip" after the clip's length. The first step (up
    // to the wait) runs inside the call.
    eng::Routine play(eng::Component* owner, eng::Value request);
    // Deactivates the player (element 1) and puts it on the idle stack.
    void handBack(const eng::ValueList& arrUnCallClip);
    // Adds a name to Clips.
    void remember(std::string name);

    // Idle players; the back is the top (the one handed back last).
    std::vector<eng::ObjectRef> StackAudioObject;
    // Players made so far (the pool's size: it never shrinks).
    int PlayersMade = 0;
    // The names asked for, played or not, in order (read by tests and the driver's tools): the
    // last kKeptNames at least; older ones are let go, so a long scene keeps no growing list.
    static constexpr size_t kKeptNames = 256;
    std::vector<std::string> Clips;

private:
    eng::GameObject* takePlayer();
    std::unordered_map<std::string, std::string> table_;
};

class Sound_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Sound_Manager_Cntr)
public:
    static constexpr const char* kTable = "Data/Sound/EffectClips";

    // The music player ("Sound"/"Main_Bgm") and the battle's "Manager" (absent in "Main").
    eng::AudioSource* Main_Bgm = nullptr;
    eng::ObjectRef Manager;
    ClipPool Pool;
    // Clip names asked for, in order (the pool's record; kept here for the battle tests).
    std::vector<std::string>& Clips = Pool.Clips;
    // Music names asked for, in order, before the chapter-2 reuse.
    std::vector<std::string> Music;

    void Awake() override;

    void CallClip(eng::Value arrCallClip);
    eng::Routine IE_CallClip(eng::Value arrCallClip);
    void UncallClip(eng::ValueList arrUnCallClip);

    void MainBgmChange(const std::string& BgmName);
    eng::Routine IE_MainBgmChange(std::string BgmName);

    // The music played for a name: chapter-2 dungeons reuse the chapter-1 tracks.
    static std::string MusicFor(const std::string& BgmName);

    static void Reflect(eng::ClassBuilder<Sound_Manager_Cntr>& c) {
        c.method("CallClip", &Sound_Manager_Cntr::CallClip);
        c.method("UncallClip", &Sound_Manager_Cntr::UncallClip);
        c.method("MainBgmChange", &Sound_Manager_Cntr::MainBgmChange);
        c.routine("IE_CallClip", &Sound_Manager_Cntr::IE_CallClip);
        c.routine("IE_MainBgmChange", &Sound_Manager_Cntr::IE_MainBgmChange);
    }

private:
    bool battleDecided() const;
};

class UI_Sound_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(UI_Sound_Manager_Cntr)
public:
    static constexpr const char* kTable = "Data/Sound/InterfaceClips";

    ClipPool Pool;
    std::vector<std::string>& Clips = Pool.Clips;

    void Awake() override;

    void CallClip(eng::Value arrCallClip);
    eng::Routine IE_CallClip(eng::Value arrCallClip);
    void UncallClip(eng::ValueList arrUnCallClip);

    static void Reflect(eng::ClassBuilder<UI_Sound_Manager_Cntr>& c) {
        c.method("CallClip", &UI_Sound_Manager_Cntr::CallClip);
        c.method("UncallClip", &UI_Sound_Manager_Cntr::UncallClip);
        c.routine("IE_CallClip", &UI_Sound_Manager_Cntr::IE_CallClip);
    }
};

// The clip name of a ClipRequest ("" when the request is not a list or its first element is not
// a string).
std::string clipNameOf(const eng::Value& request);

// Sends a ClipRequest holding only `name` as "CallClip" to a sound manager object (nothing when
// the object is gone). The one way every screen plays a sound.
void playClip(const eng::ObjectRef& manager, const std::string& name);
