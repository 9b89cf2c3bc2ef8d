/*
 * Turns a clip name into a sound on a reusable player, and swaps the background music with a fade.
 * A request travels from playClip through a manager's CallClip into ClipPool::play, which waits
 * out the clip and then calls the manager's UncallClip by name, so the player returns to the same
 * pool it came from. The two managers share this code but neither tables nor players. A manager's
 * Awake must have loaded its table first, since a name that is not in it ends the request without
 * a sound.
 */
#include "menus/Sound_Manager_Cntr.h"

#include "core/Keys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/KeptRecord.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"

ENG_REGISTER_SCRIPT(Sound_Manager_Cntr)
ENG_REGISTER_SCRIPT(UI_Sound_Manager_Cntr)

std::string clipNameOf(const eng::Value& request) {
    if (!request.isList() || request.size() == 0 || !request[0].isString()) return "";
    return request[0].asString();
}

// Wraps the name in a list of one element, because ClipPool::play refuses a bare string. The
// message goes by method name, so the same call serves both managers.
void playClip(const eng::ObjectRef& manager, const std::string& name) {
    if (!manager) return;
    eng::SendMessage(manager.get(), "CallClip", eng::Value(eng::ValueList{eng::Value(name)}));
}

// ---- The shared pool ----------------------------------------------------------------------------

void ClipPool::loadTable(const std::string& path) {
    // Cleared before reading, so a failed load cannot leave rows of an earlier table behind.
    table_.clear();
    auto doc = eng::Resources::loadXml(path);
    if (!doc) {
        eng::Log::error("sound table \"" + path + "\" cannot be read: this manager plays nothing");
        return;
    }
    for (const pugi::xml_node& row : doc->document_element().children("Clip")) {
        const auto name = eng::attr(row, "name");
        // Rows without a name are skipped, and a repeated name keeps the file of its last row. A
        // row without a file is stored with "", so hasName finds it while play treats it like an
        // unknown name.
        if (!name || name->empty()) continue;
        table_[*name] = eng::attr(row, "file").value_or("");
    }
}

std::string ClipPool::fileOf(const std::string& name) const {
    auto it = table_.find(name);
    return it == table_.end() ? std::string() : it->second;
}

// Takes the most recently returned player that still exists. References whose object is gone are
// popped and dropped on the way, and a new player is made only once the stack is empty.
// PlayersMade grows only when that succeeds.
eng::GameObject* ClipPool::takePlayer() {
    while (!StackAudioObject.empty()) {
        eng::ObjectRef top = StackAudioObject.back();
        StackAudioObject.pop_back();
        if (top) return top.get();
    }
    eng::GameObject* made = eng::Instantiate(kPlayerTemplate, nullptr);
    if (made) ++PlayersMade;
    return made;
}

void ClipPool::remember(std::string name) { eng::keepLatest(Clips, std::move(name), kKeptNames); }

eng::Routine ClipPool::play(eng::Component* owner, eng::Value request) {
    // A request that is not a list of a name is dropped; an empty element counts as no name.
    if (!request.isList() || request.size() == 0 || !(request[0].isString() || request[0].isNone())) {
        eng::Log::warn(owner->name() + ": CallClip needs a list whose first element is a clip name, got " +
                       request.toString());
        remember("");
        co_return;
    }
    const std::string Type = request[0].isString() ? request[0].asString() : std::string();
    // Recorded before the table lookup, so Clips also holds names that turn out to have no file.
    remember(Type);
    const std::string file = fileOf(Type);
    if (file.empty()) co_return;
    eng::AudioClipRef clip = eng::AudioClip::load(kEffectFolder + file);
    if (!clip) co_return;

    eng::GameObject* player = takePlayer();
    eng::AudioSource* source = player ? player->GetComponent<eng::AudioSource>() : nullptr;
    if (!source) {
        eng::Log::error(owner->name() + ": the sound player template \"" + std::string(kPlayerTemplate) +
                        "\" gives no audio source");
        co_return;
    }
    eng::ObjectRef ObjectSound = player->ref();
    source->clip = clip;
    // The wait below covers one pass of the clip, so a looping player would be cut off when it is
    // handed back.
    source->loop = false;
    // Read at every sound, so a change in the options applies to the next one.
    source->volume = eng::Prefs().GetFloat(Keys::EffectVolume);
    // A reused player was switched off by handBack, so it has to be active again before Play.
    player->SetActive(true);
    source->Play();
    // The player stays off the idle stack during this wait, so overlapping sounds get separate
    // players. With an empty pool, a 2-second clip at 0 s and another at 1 s make two players; a
    // request at 4 s finds both idle and takes the one returned last.
    co_await eng::WaitForSeconds(clip->length);

    eng::ValueList arrUnCallClip{eng::Value(Type), eng::Value(ObjectSound)};
    // The pool is not a script, so it returns the player through its owner: element 0 is the name,
    // element 1 the player that handBack reads.
    owner->callMethod("UncallClip", eng::Value(arrUnCallClip));
}

void ClipPool::handBack(const eng::ValueList& arrUnCallClip) {
    if (arrUnCallClip.size() < 2 || !arrUnCallClip[1].isObject()) return;
    eng::ObjectRef player = arrUnCallClip[1].asObject();
    // The player may have been destroyed while its clip was running; then there is nothing to put
    // back.
    if (!player) return;
    player->SetActive(false);
    StackAudioObject.push_back(player);
}

// ---- Effect sounds and music --------------------------------------------------------------------

void Sound_Manager_Cntr::Awake() {
    Pool.loadTable(kTable);
    if (eng::GameObject* sound = eng::Find("Sound"))
        if (eng::GameObject* bgm = sound->FindChild("Main_Bgm")) Main_Bgm = bgm->GetComponent<eng::AudioSource>();
    if (!Main_Bgm) eng::Log::warn("Sound_Manager: no music player \"Sound/Main_Bgm\" in this scene");
    if (eng::GameObject* m = eng::Find("Manager")) Manager = m->ref();
}

void Sound_Manager_Cntr::CallClip(eng::Value arrCallClip) {
    StartCoroutine(IE_CallClip(std::move(arrCallClip)), "IE_CallClip");
}

// Not a coroutine itself: it passes on the routine made by the pool. Giving "this" as owner is
// what brings the later UncallClip back to this manager.
eng::Routine Sound_Manager_Cntr::IE_CallClip(eng::Value arrCallClip) { return Pool.play(this, std::move(arrCallClip)); }

void Sound_Manager_Cntr::UncallClip(eng::ValueList arrUnCallClip) { Pool.handBack(arrUnCallClip); }

std::string Sound_Manager_Cntr::MusicFor(const std::string& BgmName) {
    static const std::unordered_map<std::string, std::string> reuse = {
        {"Dungeon_J", "Dungeon_A"}, {"Dungeon_K", "Dungeon_B"}, {"Dungeon_L", "Dungeon_C"}, {"Dungeon_M", "Dungeon_D"},
        {"Dungeon_N", "Dungeon_E"}, {"Dungeon_O", "Dungeon_F"}, {"Dungeon_P", "Dungeon_G"}, {"Dungeon_Q", "Dungeon_H"},
        {"Dungeon_R", "Dungeon_I"}, {"Dungeon_S", "Dungeon_Z"},
    };
    // The name is mapped once, not repeatedly: "Dungeon_K" gives "Dungeon_B", while "Dungeon_B" or
    // a name outside the table comes back unchanged.
    auto it = reuse.find(BgmName);
    return it == reuse.end() ? BgmName : it->second;
}

void Sound_Manager_Cntr::MainBgmChange(const std::string& BgmName) {
    eng::keepLatest(Music, BgmName, ClipPool::kKeptNames);
    StartCoroutine(IE_MainBgmChange(BgmName), "IE_MainBgmChange");
}

// True only when a battle director is found and its BattleEnd_YN is something other than "N". If
// the director or its parent object is missing, the answer is false.
bool Sound_Manager_Cntr::battleDecided() const {
    // Outside a battle there is nothing to decide: the new music fades in.
    if (!Manager) return false;
    // The director is read by name: the sound manager serves every scene and knows no battle.
    eng::GameObject* bm = Manager->FindChild("Battle_Manager");
    eng::Component* director = bm ? bm->GetComponentByName("Battle_Manager_Cntr") : nullptr;
    return director && director->getField("BattleEnd_YN").asString() != "N";
}

eng::Routine Sound_Manager_Cntr::IE_MainBgmChange(std::string BgmName) {
    if (!Main_Bgm) co_return;
    // Main_Bgm is a plain pointer and cannot show that its object was destroyed during the
    // fade-out. This reference can, so it is taken before the wait and tested after it.
    eng::ObjectRef player = Main_Bgm->gameObject()->ref();
    eng::Tweens::volume(Main_Bgm, 0.0f, 0.5).setEase(eng::Ease::InExpo);
    co_await eng::WaitForSeconds(0.5);
    if (!player) co_return;

    BgmName = MusicFor(BgmName);
    // A track that does not exist leaves the player without a clip, silent.
    Main_Bgm->Stop();
    Main_Bgm->setClip("Sound/BGM/" + BgmName);
    Main_Bgm->Play();

    // Asked after the half-second fade-out, so a battle decided in the meantime counts as well.
    // The new track is then already playing, but its volume is not raised here. Otherwise the
    // music is back at the player's chosen level about one second after the request.
    if (!battleDecided())
        eng::Tweens::volume(Main_Bgm, eng::Prefs().GetFloat(Keys::MusicVolume), 0.5).setEase(eng::Ease::InExpo);
}

// ---- Interface sounds ---------------------------------------------------------------------------

void UI_Sound_Manager_Cntr::Awake() { Pool.loadTable(kTable); }

void UI_Sound_Manager_Cntr::CallClip(eng::Value arrCallClip) {
    StartCoroutine(IE_CallClip(std::move(arrCallClip)), "IE_CallClip");
}

// Runs the same pool code as the effect manager, but on this manager's own table and idle players.
eng::Routine UI_Sound_Manager_Cntr::IE_CallClip(eng::Value arrCallClip) {
    return Pool.play(this, std::move(arrCallClip));
}

void UI_Sound_Manager_Cntr::UncallClip(eng::ValueList arrUnCallClip) { Pool.handBack(arrUnCallClip); }
