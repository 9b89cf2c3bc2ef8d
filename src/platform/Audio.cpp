/*
 * Models sound playback as state and log entries; nothing here drives a sound device.
 * AudioClip::load turns a path into a clip whose length comes from the WAV or Ogg data, or else
 * from a side-car file. An AudioSource registers itself in its engine's AudioState, whose Late
 * system advances the registered sources by unscaled time. Starts, stops, ends, pauses and volume
 * changes go through record into a bounded log that the AudioLog functions read. AudioState holds
 * raw pointers, so a source must unregister before it is freed.
 */
#include "platform/Audio.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "platform/Resources.h"
#include "platform/Text.h"

namespace eng {

ENG_REGISTER_SCRIPT(AudioSource)

namespace {

// The log keeps at most this many entries; the oldest quarter goes when it is full.
constexpr size_t kLogLimit = 4096;
// Sound files larger than this are not read for their length (Ogg needs its last page).
constexpr std::streamsize kMaxReadBytes = 256 << 20;

// What one engine keeps: the sources to advance, the log, and clips by path (emptied on scene
// unload; sources keep theirs). The log runs across scenes; tests clear it.
struct AudioState {
    Engine* engine = nullptr;
    std::vector<AudioSource*> sources;
    bool dirty = false;
    std::vector<AudioLogEntry> log;
    std::unordered_map<std::string, AudioClipRef> clips;

    void compact() {
        if (!dirty) return;
        std::erase(sources, nullptr);
        dirty = false;
    }
    void run() {
        compact();
        const double dt = engine->unscaledDeltaTime();
        // The count is fixed first and slots are read by index, because a source registered during
        // the loop may reallocate the vector; it waits for the next frame. Slots nulled meanwhile
        // are removed by compact only after the loop.
        const size_t n = sources.size();
        for (size_t i = 0; i < n; ++i) {
            AudioSource* s = sources[i];
            if (!s) continue;
            GameObject* o = s->gameObject();
            if (!o || o->destroyed()) continue;
            engine->guard(o, "AudioSource.advance", [&] { s->advance(dt); });
        }
        compact();
    }
    void add(AudioLogEntry e) {
        // At 4096 entries the oldest 1024 go at once, and 3073 remain after the push. Dropping a
        // block limits the costly shift of the vector to one add in 1024.
        if (log.size() >= kLogLimit) log.erase(log.begin(), log.begin() + kLogLimit / 4);
        log.push_back(std::move(e));
    }
};

// Returns the engine's AudioState, with the callback setting up a new one. With create false the
// result may be null; unregisterSelf uses that so tearing a source down does not build new state.
std::shared_ptr<AudioState> audioState(Engine& e, bool create) {
    return e.state<AudioState>(
        [](Engine& engine, const std::shared_ptr<AudioState>& s) {
            s->engine = &engine;
            engine.addSystem(Engine::Phase::Late, [s] { s->run(); });
            std::weak_ptr<AudioState> weak = s;
            engine.onSceneUnload([weak] {
                if (auto st = weak.lock()) st->clips.clear();
            });
            engine.onCountCached([weak]() -> size_t {
                auto st = weak.lock();
                return st ? st->clips.size() : 0;
            });
            engine.onUnloadUnused([weak]() -> size_t {
                auto st = weak.lock();
                return st ? std::erase_if(st->clips, [](const auto& kv) { return kv.second.use_count() == 1; }) : 0;
            });
        },
        create);
}

// Each byte goes through uint8_t first, since a signed char of 0x80 or more would sign-extend into
// the higher bits. The caller must make sure that at + 3 lies inside b.
uint32_t le32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
           (uint32_t(uint8_t(b[at + 3])) << 24);
}
uint32_t le16(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8); }
uint64_t le64(std::string_view b, size_t at) { return uint64_t(le32(b, at)) | (uint64_t(le32(b, at + 4)) << 32); }

std::string lastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamsize size = in.tellg();
    if (size < 0) return std::nullopt;
    size = std::min(size, kMaxReadBytes);
    in.seekg(0);
    std::string out(static_cast<size_t>(size), '\0');
    in.read(out.data(), size);
    out.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
}

bool endsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    std::string a(s.substr(s.size() - tail.size()));
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a == tail;
}

std::string objectPath(const Component* c) {
    const GameObject* o = c->gameObject();
    return o ? o->path() : std::string();
}

}  // namespace

// ---- Clips ----------------------------------------------------------------------------------

bool AudioClip::readWav(std::string_view b, double& seconds, int& rate, int& channels) {
    // Walks the chunks after the 12-byte header until both fmt and data are found. The length is
    // data bytes over bytes per second: 352800 at 176400 give 2 s. Outputs are written only on
    // success, so load can try readOgg on the same clip next.
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return false;
    bool haveFmt = false, haveData = false;
    uint32_t byteRate = 0, sampleRate = 0, blockAlign = 0, chans = 0;
    uint64_t dataBytes = 0;
    uint64_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string_view id = b.substr(static_cast<size_t>(pos), 4);
        uint64_t size = le32(b, static_cast<size_t>(pos + 4));
        uint64_t body = pos + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return false;
            chans = le16(b, static_cast<size_t>(body + 2));
            sampleRate = le32(b, static_cast<size_t>(body + 4));
            byteRate = le32(b, static_cast<size_t>(body + 8));
            blockAlign = le16(b, static_cast<size_t>(body + 12));
            haveFmt = true;
        } else if (id == "data") {
            // A streamed file may give no real size (0 or 0xFFFFFFFF): the bytes present count.
            uint64_t present = b.size() - body;
            dataBytes = (size == 0 || size > present) ? present : size;
            haveData = true;
        }
        if (haveFmt && haveData) break;
        // RIFF chunks are padded to an even size, so one of 5 bytes moves pos on by 6. pos has 64
        // bits, so a huge 32-bit size cannot wrap it back into the file.
        pos = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) return false;
    if (byteRate == 0) byteRate = sampleRate * blockAlign;
    if (byteRate == 0 || sampleRate == 0) return false;
    seconds = static_cast<double>(dataBytes) / static_cast<double>(byteRate);
    rate = static_cast<int>(std::min<uint32_t>(sampleRate, 0x7fffffff));
    channels = static_cast<int>(chans);
    return true;
}

bool AudioClip::readOgg(std::string_view b, double& seconds, int& rate, int& channels) {
    // First page: the codec's identification header.
    if (b.size() < 28 || b.substr(0, 4) != "OggS") return false;
    // Byte 26 counts the one-byte entries of the segment table, so the first packet starts at 27
    // plus that count: with one segment, at 28.
    const size_t segments = uint8_t(b[26]);
    const size_t packet = 27 + segments;
    if (packet >= b.size()) return false;
    const uint32_t serial = le32(b, 14);
    std::string_view head = b.substr(packet);
    uint32_t sampleRate = 0;
    uint64_t preSkip = 0;
    bool opus = false;
    if (head.size() >= 16 && head.substr(0, 7) == std::string_view("\x01vorbis", 7)) {
        channels = uint8_t(head[11]);
        sampleRate = le32(head, 12);
    } else if (head.size() >= 12 && head.substr(0, 8) == "OpusHead") {
        opus = true;
        channels = uint8_t(head[9]);
        preSkip = le16(head, 10);
        sampleRate = 48000;  // Opus positions always count 48 kHz samples
    } else {
        return false;
    }
    if (sampleRate == 0) return false;
    // Last page of the same stream with a position: the number of samples.
    for (size_t at = b.rfind("OggS"); at != std::string_view::npos && at > 0; at = b.rfind("OggS", at - 1)) {
        // The search runs backwards, so the first page accepted is the last in the file. Pages of
        // another stream, or with a header cut short of 27 bytes, are passed over. The loop ends
        // at offset 0, so the opening page does not supply a length.
        if (at + 27 > b.size() || le32(b, at + 14) != serial) continue;
        uint64_t granule = le64(b, at + 6);
        // All bits set is Ogg's mark for a page on which no packet ends, so it gives no position.
        if (granule == ~uint64_t(0)) continue;
        // Opus positions include the pre-skip, which is not heard: 48312 with a pre-skip of 312
        // leaves 48000 samples, or 1 s.
        if (opus) granule = granule > preSkip ? granule - preSkip : 0;
        seconds = static_cast<double>(granule) / static_cast<double>(sampleRate);
        rate = static_cast<int>(opus ? 48000 : std::min<uint32_t>(le32(head, 12), 0x7fffffff));
        return true;
    }
    return false;
}

// Looks in the engine's clips, then in the process-wide table, and only then on disk. Without a
// current engine the first step is skipped. A missing file gives null, and that null is stored in
// the engine's clips too, so the path is not resolved again there until scene unload clears them.
std::shared_ptr<const AudioClip> AudioClip::load(std::string_view path) {
    if (path.empty()) return nullptr;
    const std::string key(path);
    std::shared_ptr<AudioState> st;
    if (Engine* e = Engine::currentOrNull()) {
        st = audioState(*e, true);
        auto it = st->clips.find(key);
        if (it != st->clips.end()) return it->second;
    }
    // What a file said of itself is kept for the process: an engine's clips go with each scene,
    // and finding and reading every sound's file again in the frame that first plays it in each
    // battle made those frames the slowest of a battle. A missing file is asked for again.
    static std::mutex knownMutex;
    static std::unordered_map<std::string, AudioClip> known;
    // The root is part of the key because the same path under another resource root can be a
    // different file.
    const std::string knownKey = Resources::root().string() + '\n' + key;
    {
        std::lock_guard lock(knownMutex);
        if (auto it = known.find(knownKey); it != known.end()) {
            auto clip = std::make_shared<AudioClip>(it->second);
            if (st) st->clips.emplace(key, clip);
            return clip;
        }
    }
    std::shared_ptr<AudioClip> clip;
    // A missing file is logged once by the resolver.
    if (auto file = Resources::resolve(path, kAudioExtensions)) {
        clip = std::make_shared<AudioClip>();
        clip->path = key;
        clip->name = lastSegment(path);
        clip->file = file->string();
        bool known = false;
        if (auto bytes = readFile(clip->file)) {
            // Both readers check the leading bytes, so the contents decide the format and not the
            // extension. A failure is logged only for .wav and .ogg; other types go on to the
            // side-car quietly.
            known = readWav(*bytes, clip->length, clip->sampleRate, clip->channels) ||
                    readOgg(*bytes, clip->length, clip->sampleRate, clip->channels);
            if (!known && (endsWith(clip->file, ".wav") || endsWith(clip->file, ".ogg")))
                Log::once(LogLevel::Warning, "clip-header:" + key,
                          "sound \"" + key + "\": the header of " + clip->file + " cannot be read");
        }
        if (!known) {
            // A side-car next to the file may tell the length.
            const std::string side = clip->file + ".xml";
            std::error_code ec;
            if (std::filesystem::is_regular_file(side, ec)) {
                pugi::xml_document doc;
                auto r = doc.load_file(side.c_str());
                auto len = r ? attr(doc.document_element(), "length") : std::nullopt;
                auto secs = len ? parseDouble(*len) : std::nullopt;
                if (secs && *secs >= 0) {
                    clip->length = *secs;
                } else {
                    Log::once(
                        LogLevel::Warning, "clip-sidecar:" + key,
                        "sound \"" + key + "\": " + side + " gives no length (expected <AudioClip length=\"S\"/>)");
                }
            }
        }
    }
    if (clip) {
        std::lock_guard lock(knownMutex);
        known.emplace(knownKey, *clip);
    }
    if (st) st->clips.emplace(key, clip);
    return clip;
}

// ---- Log ------------------------------------------------------------------------------------

const char* AudioLogEntry::kindName(Kind k) {
    switch (k) {
        case Kind::Play: return "play";
        case Kind::OneShot: return "oneshot";
        case Kind::Stop: return "stop";
        case Kind::End: return "end";
        case Kind::Pause: return "pause";
        case Kind::Resume: return "resume";
        case Kind::Volume: return "volume";
    }
    return "?";
}

namespace AudioLog {
// This is the live log: a later add can erase from it or reallocate it, so references to its
// entries do not last. plays returns copies.
const std::vector<AudioLogEntry>& entries(Engine& engine) { return audioState(engine, true)->log; }

std::vector<AudioLogEntry> plays(Engine& engine) {
    std::vector<AudioLogEntry> out;
    for (const auto& e : entries(engine))
        if (e.kind == AudioLogEntry::Kind::Play || e.kind == AudioLogEntry::Kind::OneShot) out.push_back(e);
    return out;
}

void clear(Engine& engine) { audioState(engine, true)->log.clear(); }

std::vector<AudioSource*> playing(Engine& engine) {
    std::vector<AudioSource*> out;
    auto st = audioState(engine, true);
    for (AudioSource* s : st->sources)
        if (s && s->isPlaying()) out.push_back(s);
    std::stable_sort(out.begin(), out.end(),
                     [](AudioSource* a, AudioSource* b) { return a->startSeq() < b->startSeq(); });
    return out;
}
}  // namespace AudioLog

// ---- AudioSource ----------------------------------------------------------------------------

void AudioSource::record(AudioLogEntry::Kind kind, const std::string& clipPath, float vol) {
    GameObject* o = gameObject();
    if (!o) return;
    Engine& e = o->engine();
    AudioLogEntry entry;
    entry.kind = kind;
    entry.clip = clipPath;
    entry.volume = vol;
    entry.source = o->ref();
    entry.sourcePath = o->path();
    entry.time = e.time();
    entry.frame = e.frameCount();
    audioState(e, true)->add(std::move(entry));
}

void AudioSource::setClip(std::string_view path) { clip = AudioClip::load(path); }

const std::string& AudioSource::clipPath() const {
    static const std::string kNone;
    return clip ? clip->path : kNone;
}

// Decides for Play, PlayOneShot and UnPause whether sound may start. The warning's key holds the
// action and the object path, so retrying every frame does not flood the log.
bool AudioSource::canSound(const char* what) {
    GameObject* o = gameObject();
    if (!o || o->destroyed()) return false;
    if (!o->activeInHierarchy() || !enabled()) {
        Log::once(LogLevel::Warning, std::string("audio-inactive:") + what + ":" + o->path(),
                  std::string("sound source on \"") + o->path() + "\" is inactive or disabled; " + what + " ignored");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!clip) {
        GameObject* o = gameObject();
        Log::once(LogLevel::Info, "audio-noclip:" + objectPath(this),
                  "sound source on \"" + (o ? o->path() : std::string()) + "\" has no clip; nothing plays");
        return;
    }
    if (!canSound("play")) return;
    // Only a registered source is advanced; without this time_ would stand still and the clip
    // would not end. Calling Play on a playing source starts it over at 0 with a new start number
    // and logs no Stop.
    registerSelf();
    playing_ = true;
    paused_ = false;
    time_ = 0;
    startSeq_ = ++nextStartSeq_;
    record(AudioLogEntry::Kind::Play, clip->path, heardVolume());
}

void AudioSource::PlayOneShot(const AudioClipRef& other, float volumeScale) {
    if (!other) {
        Log::once(LogLevel::Info, "audio-oneshot-noclip:" + objectPath(this),
                  "sound source on \"" + objectPath(this) + "\" was given no clip to play once");
        return;
    }
    if (!canSound("play once")) return;
    // A one-shot is only a log entry: playing_ and time_ stay as they are, and no End follows. At
    // volume 0.5 a scale of 0.5 gives 0.25, a scale of 3 counts as 1, and NaN gives 0.
    float v = std::isfinite(volumeScale) ? heardVolume() * std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    record(AudioLogEntry::Kind::OneShot, other->path, v);
}

void AudioSource::PlayOneShot(std::string_view path, float volumeScale) {
    PlayOneShot(AudioClip::load(path), volumeScale);
}

void AudioSource::Stop() {
    // advance and OnDisable may both stop the same hidden source; this check keeps the second call
    // from logging another Stop.
    if (!playing_ && !paused_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    record(AudioLogEntry::Kind::Stop, clipPath(), heardVolume());
}

void AudioSource::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    record(AudioLogEntry::Kind::Pause, clipPath(), heardVolume());
}

void AudioSource::UnPause() {
    if (!paused_ || !canSound("resume")) return;
    paused_ = false;
    playing_ = true;
    record(AudioLogEntry::Kind::Resume, clipPath(), heardVolume());
}

void AudioSource::setTime(double t) {
    if (!std::isfinite(t) || t < 0) t = 0;
    double len = clip ? clip->length : 0;
    // With a length of 1.5, setTime(2) gives 1.5, and the next advance of a playing source ends or
    // wraps it. With an unknown length the result is 0.
    time_ = len > 0 ? std::min(t, len) : 0;
}

void AudioSource::setVolume(float v) {
    if (!std::isfinite(v)) v = 0;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume) return;
    volume = v;
    record(AudioLogEntry::Kind::Volume, clipPath(), heardVolume());
}

float AudioSource::heardVolume() const {
    // volume is also a reflected field that can be written without setVolume, so its range is
    // enforced again here.
    if (mute || !std::isfinite(volume)) return 0;
    return std::clamp(volume, 0.0f, 1.0f);
}

// Moves a playing source on and decides what happens at the clip's end. A natural end logs End,
// while a lost clip or an inactive object goes through Stop. A clip of length 0 that does not loop
// ends on its first advance.
void AudioSource::advance(double dt) {
    if (!playing_) return;
    GameObject* o = gameObject();
    // Hidden or switched off while playing: silent from now on.
    if (!o || o->destroyed() || !o->activeInHierarchy() || !enabled()) {
        Stop();
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    time_ += dt;
    const double len = clip->length;
    if (len <= 0) {
        if (loop) {
            time_ = 0;  // of unknown length: a looping one plays on
            return;
        }
    } else if (time_ < len) {
        return;
    } else if (loop) {
        // fmod keeps the overshoot and copes with a step longer than the clip: 4.5 at length 2
        // gives 0.5. Wrapping is not logged.
        time_ = std::fmod(time_, len);
        return;
    }
    playing_ = false;
    time_ = 0;
    record(AudioLogEntry::Kind::End, clip->path, heardVolume());
}

void AudioSource::registerSelf() {
    GameObject* o = gameObject();
    if (!o || registeredIn_) return;
    audioState(o->engine(), true)->sources.push_back(this);
    registeredIn_ = &o->engine();
}

void AudioSource::unregisterSelf() {
    if (!registeredIn_) return;
    // The slot is nulled and not erased, so indices stay valid if run is in the middle of its
    // loop. The engine comes from registeredIn_, so the destructor can call this without needing
    // the object.
    if (auto st = audioState(*registeredIn_, false)) {
        auto it = std::find(st->sources.begin(), st->sources.end(), this);
        if (it != st->sources.end()) {
            *it = nullptr;
            st->dirty = true;
        }
    }
    registeredIn_ = nullptr;
}

void AudioSource::OnEnable() {
    registerSelf();
    // This applies at every enabling, not just the first, and starts the clip from 0.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    unregisterSelf();
}

void AudioSource::OnDestroy() {
    // The flags are cleared directly and not through Stop, so this step adds no log entry.
    playing_ = paused_ = false;
    unregisterSelf();
}

AudioSource::~AudioSource() { unregisterSelf(); }

void AudioSource::loadFromXml(const pugi::xml_node& node) {
    if (!clipAttr_.empty()) setClip(clipAttr_);
    if (!std::isfinite(volume) || volume < 0 || volume > 1) {
        Log::error("AudioSource on \"" + objectPath(this) + "\": volume " + formatGeneral(volume) +
                   " is outside 0..1; clamped");
        // 1.5 becomes 1 and -0.2 becomes 0. A value that is not finite becomes 1 here, whereas
        // setVolume takes it as 0.
        volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    }
}

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
    c.field("volume", &AudioSource::volume);
    c.field("loop", &AudioSource::loop);
    c.field("playOnAwake", &AudioSource::playOnAwake);
    c.field("mute", &AudioSource::mute);
    // Binds the path text and not the clip itself: writing this field loads nothing until
    // loadFromXml passes it to setClip.
    c.field("clip", &AudioSource::clipAttr_);
}

}  // namespace eng
