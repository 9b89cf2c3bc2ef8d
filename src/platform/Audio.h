#pragma once
// Sound: clips by asset path and the AudioSource component that plays them. Headless nothing is
// heard, but every play, stop and volume change is real state, and each engine keeps a log of
// them that tests (and the driver) read. See docs/ENGINE.md "Sprites, animation and audio".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"

namespace eng {

// A sound file by asset path ("Sound/Effect/28.signature phrase", "Sound/BGM/Title"; endings
// .ogg .wav .mp3). The length comes from the header of a WAV or Ogg (Vorbis, Opus) file; for
// other files from an optional side-car "<file>.xml" holding <AudioClip length="12.5"/>; else 0.
class AudioClip {
public:
    std::string path;    // as asked for
    std::string name;    // the last segment of the path ("28.signature phrase")
    std::string file;    // the file found
    double length = 0;   // seconds
    int sampleRate = 0;  // 0 when unknown
    int channels = 0;

    // Shared per engine and path; null (logged once) when the file is missing.
    static std::shared_ptr<const AudioClip> load(std::string_view path);
    // Length readers for file bytes; false when the bytes are not of that kind or are damaged.
    static bool readWav(std::string_view bytes, double& seconds, int& rate, int& channels);
    static bool readOgg(std::string_view bytes, double& seconds, int& rate, int& channels);
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// One line of the engine's audio log.
struct AudioLogEntry {
    enum class Kind { Play, OneShot, Stop, End, Pause, Resume, Volume };
    Kind kind = Kind::Play;
    std::string clip;        // clip path ("" when none)
    float volume = 1;        // the volume heard (0..1)
    ObjectRef source;        // the source's object
    std::string sourcePath;  // its path at the time
    double time = 0;         // game time of the event
    uint64_t frame = 0;
    static const char* kindName(Kind k);
};

// Plays a clip at its object. The play position advances in real (unscaled) time, as sound does
// not slow down with the game; a non-looping source stops at the clip's end (a clip of unknown
// length, 0, ends on the next frame). A source on an inactive object is silent: it stops when
// the object is hidden; `playOnAwake` makes it play each time the object becomes active.
//
//   <Component type="AudioSource" clip="Sound/BGM/Title" volume="0.8" loop="true"
//              playOnAwake="true"/>
class AudioSource : public Component {
    ENG_SCRIPT(AudioSource)
public:
    AudioClipRef clip;  // null allowed: Play does nothing
    float volume = 1;   // heard clamped to 0..1 (setVolume clamps and logs)
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    // Loads a clip by path (an empty path clears it). A playing source keeps playing the old
    // clip until Play or Stop, as a player would expect.
    void setClip(std::string_view path);
    bool hasClip() const { return clip != nullptr; }
    const std::string& clipPath() const;  // "" when none

    // From the start. Nothing plays without a clip or on an inactive object (logged once).
    void Play();
    // A fire-and-forget play of another clip at volume × scale; does not change `clip` or the
    // playing state of the source. Logged like Play.
    void PlayOneShot(const AudioClipRef& other, float volumeScale = 1);
    void PlayOneShot(std::string_view path, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    double time() const { return time_; }
    void setTime(double t);
    // Clamps to 0..1 and logs the change.
    void setVolume(float v);
    float heardVolume() const;  // clamped volume, 0 when muted

    // Moves the play position by `dt` seconds (called by the engine each frame).
    void advance(double dt);
    // Orders sources by their last Play (larger = later).
    uint64_t startSeq() const { return startSeq_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<AudioSource>& c);

private:
    void record(AudioLogEntry::Kind kind, const std::string& clipPath, float vol);
    bool canSound(const char* what);
    void registerSelf();
    void unregisterSelf();

    std::string clipAttr_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    uint64_t startSeq_ = 0;
    static inline uint64_t nextStartSeq_ = 0;
    Engine* registeredIn_ = nullptr;
};

// The per-engine log of plays, stops and volume changes, oldest first.
namespace AudioLog {
const std::vector<AudioLogEntry>& entries(Engine& engine);
// Only the plays (Play and OneShot), the common question of tests.
std::vector<AudioLogEntry> plays(Engine& engine);
void clear(Engine& engine);
// Sources playing now, in the order they started.
std::vector<AudioSource*> playing(Engine& engine);
}  // namespace AudioLog

}  // namespace eng
