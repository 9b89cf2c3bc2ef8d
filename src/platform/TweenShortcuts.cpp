/*
 * Supplies the ready-made tweens for transforms, colours, camera size, volume, shakes and typed
 * text. Each shortcut first checks that what it moves exists, giving back an inert handle when it
 * does not, then passes a body and the owning object to Tweens::run. Single values go through the
 * generic getter and setter form; rotation, volume, shake and typing have bodies of their own,
 * which read or reset their start in begin and write to the object in apply. Bodies and lambdas
 * keep raw pointers, so they rely on the tween ending with its target object.
 */
#include "platform/TweenShortcuts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"

namespace eng {
namespace {

bool present(const void* p, const char* what) {
    if (p) return true;
    Log::warn(std::string(what) + " tween asked for on nothing; ignored");
    return false;
}

// The object of a component, or null (logged) when the component is missing.
GameObject* ownerOf(const Component* c, const char* what) {
    if (!present(c, what)) return nullptr;
    GameObject* o = c->gameObject();
    if (!o) Log::warn(std::string(what) + " tween asked for on a component without an object; ignored");
    return o;
}

// Brings an angle difference into the range above -180 up to and including 180. fmod keeps the
// sign of its input, so both corrections are needed: 270 becomes -90, -270 becomes 90, and -180
// becomes 180.
float wrap180(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Interpolates the three Euler angles separately, in world or local space. The mode matters only
// in begin, where it decides which end angles apply runs towards.
class RotateBody final : public TweenBody {
public:
    RotateBody(GameObject* o, const Vec3& to, bool world, RotateMode mode)
        : o_(o), to_(to), world_(world), mode_(mode) {}
    void begin() override {
        from_ = world_ ? o_->eulerAngles() : o_->localEulerAngles();
        end_ = to_;
        // The end is restated as the start plus the shortest turn on each axis, so it may lie
        // outside 0..360. From 350 to 10 the difference -340 wraps to 20 and the end becomes 370,
        // a turn of 20 degrees forward. Any other mode keeps the given angles and would run back
        // through 340 degrees.
        if (mode_ == RotateMode::Shortest)
            end_ = {from_.x + wrap180(to_.x - from_.x), from_.y + wrap180(to_.y - from_.y),
                    from_.z + wrap180(to_.z - from_.z)};
    }
    void apply(float k) override {
        Vec3 e = lerpValue(from_, end_, k);
        if (world_) o_->setEulerAngles(e);
        else o_->setLocalEulerAngles(e);
    }

private:
    GameObject* o_;
    Vec3 to_, from_, end_;
    bool world_;
    RotateMode mode_;
};

class VolumeBody final : public TweenBody {
public:
    VolumeBody(AudioSource* s, float to) : s_(s), to_(to) {}
    void begin() override { from_ = s_->volume; }
    // The clamp is needed because easing such as OutBack passes k above 1 and would push the
    // volume out of range.
    void apply(float k) override { s_->volume = std::clamp(lerpValue(from_, to_, k), 0.0f, 1.0f); }
    // Reads back what the last apply wrote instead of using to_, since a Yoyo tween can end on its
    // start volume.
    void finish() override {
        // One logged change for the whole fade.
        const float end = s_->volume;
        // The start volume is put back first so that setVolume sees the step from start to end,
        // not from the last frame's value. The frames before wrote the field directly and never
        // called setVolume.
        s_->volume = from_;
        s_->setVolume(end);
    }

private:
    AudioSource* s_;
    float to_;
    float from_ = 1;
};

class ShakeBody final : public TweenBody {
public:
    ShakeBody(GameObject* o, std::vector<Vec3> points) : o_(o), points_(std::move(points)) {}
    // The rest position is read once and every offset is added to it, so other changes to the
    // local position during the shake are overwritten.
    void begin() override { origin_ = o_->localPosition(); }
    void apply(float k) override {
        k = std::clamp(k, 0.0f, 1.0f);
        // points_ runs from the first swing to the last; offset 0 before the first and at the end.
        const size_t segments = points_.size() + 1;
        // Progress is spread evenly over the segments. With 3 points there are 4 segments: k =
        // 0.25 gives f = 1 and lands on points_[0], while k = 0.875 gives f = 3.5, halfway from
        // points_[2] back to rest.
        const float f = k * static_cast<float>(segments);
        // At k = 1, f equals the segment count, one past the last index; the min keeps i on the
        // last segment.
        size_t i = std::min(static_cast<size_t>(f), segments - 1);
        const float t = f - static_cast<float>(i);
        Vec3 a = i == 0 ? Vec3() : points_[i - 1];
        Vec3 b = i < points_.size() ? points_[i] : Vec3();
        Vec3 offset = k >= 1.0f ? Vec3() : lerpValue(a, b, t);
        o_->setLocalPosition(origin_ + offset);
    }

private:
    GameObject* o_;
    std::vector<Vec3> points_;
    Vec3 origin_;
};

// Bytes of the UTF-8 character at `pos`, never reaching past `limit` (a stray byte counts as one).
size_t charLength(const std::string& s, size_t pos, size_t limit) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Continuation bytes have 10 as their top bits. A character cut short by another byte or by
    // the limit counts with the bytes it has, at least one, so a scan always moves on. `pos` must
    // lie inside the string.
    for (size_t i = 1; i < n; ++i)
        if (pos + i >= limit || (static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80) return i;
    return n;
}

// What shows of a typed text after some of its characters, grown as more show: the scan stops
// where the last shown character (and the closing tags right after it) ends, so showing more
// goes on from there instead of from the start, and costs only what is added.
class PrefixScan {
public:
    static constexpr std::string_view kClose = "</color>";

    // Keeps references only: the text and its tags must outlive the scan and stay unchanged.
    PrefixScan(const std::string& full, const std::vector<MarkupTag>& tags) : full_(full), tags_(tags) {}

    // Makes `out` show `visible` characters. `out` must hold what the last call left in it (or
    // be empty on the first call); fewer characters than last time start over.
    void show(size_t visible, std::string& out) {
        // Only the size of `out` is compared here; a caller whose text may have been changed by
        // others has to check the content itself, as TypeBody does.
        if (visible < shown_ || out.size() != bytes()) {
            pos_ = ti_ = shown_ = 0;
            depth_ = 0;
            out.clear();
        } else {
            out.resize(pos_);  // the closing tags of the last call go; the scan resumes at pos_
        }
        while (pos_ < full_.size()) {
            // Tags must be sorted by position and not overlap, because one whose begin has been
            // passed would hold up all those after it.
            if (ti_ < tags_.size() && tags_[ti_].begin == pos_) {
                const MarkupTag& t = tags_[ti_];
                if (t.opening) {
                    if (shown_ >= visible) break;  // a tag shows with the first character it colours
                    ++depth_;
                } else if (depth_ > 0) {
                    // Closing tags are copied even once enough characters show, so the text's own
                    // tag is used instead of an added one. A closing tag with nothing open is
                    // copied too, but leaves the depth at 0.
                    --depth_;
                }
                out.append(full_, t.begin, t.end - t.begin);
                pos_ = t.end;
                ++ti_;
                continue;
            }
            if (shown_ >= visible) break;
            const size_t limit = ti_ < tags_.size() ? tags_[ti_].begin : full_.size();
            const size_t len = charLength(full_, pos_, limit);
            out.append(full_, pos_, len);
            pos_ += len;
            ++shown_;
        }
        // Closes what is still open. For "a<color=red>bc</color>d" with both tags listed, showing
        // 2 copies 13 bytes up to "b" and adds one closing tag, 21 bytes in all. Showing 3 cuts
        // back to 13, adds "c" and then copies the real closing tag.
        for (int d = depth_; d > 0; --d) out += kClose;
    }
    // The bytes of the full text that `out` holds as they stand (the rest are closing tags).
    size_t prefixBytes() const { return pos_; }
    size_t bytes() const { return pos_ + static_cast<size_t>(depth_) * kClose.size(); }

private:
    const std::string& full_;
    const std::vector<MarkupTag>& tags_;
    // Everything before pos_ has been copied unaltered, so pos_ is both the place in the full text
    // and the length of the copied part of `out`.
    size_t pos_ = 0, ti_ = 0, shown_ = 0;
    int depth_ = 0;
};

std::string prefixOf(const std::string& full, const std::vector<MarkupTag>& tags, size_t visible) {
    std::string out;
    PrefixScan(full, tags).show(visible, out);
    return out;
}

// Counts in the same steps as PrefixScan::show, tags counting as nothing; the two must agree, or
// typing would reach its total too early or too late.
size_t lengthOf(const std::string& full, const std::vector<MarkupTag>& tags) {
    size_t pos = 0, ti = 0, n = 0;
    while (pos < full.size()) {
        if (ti < tags.size() && tags[ti].begin == pos) {
            pos = tags[ti++].end;
            continue;
        }
        const size_t limit = ti < tags.size() ? tags[ti].begin : full.size();
        pos += charLength(full, pos, limit);
        ++n;
    }
    return n;
}

class TypeBody final : public TweenBody {
public:
    TypeBody(Text* t, std::string full)
        : t_(t),
          full_(std::make_shared<const std::string>(std::move(full))),
          tags_(findColorTags(*full_)),
          scan_(*full_, tags_) {
        total_ = lengthOf(*full_, tags_);
    }
    // No real count equals this value, so the first apply writes even when it shows no characters.
    void begin() override { shown_ = static_cast<size_t>(-1); }
    void apply(float k) override {
        k = std::clamp(k, 0.0f, 1.0f);
        // The small addition makes up for float rounding: 0.7f times 10 is slightly under 7 and
        // would floor to 6.
        size_t n = std::min(total_, static_cast<size_t>(std::floor(static_cast<double>(k) * total_ + 1e-4)));
        if (n == shown_) return;
        shown_ = n;
        Text::Typing& typing = t_->typing;
        // The end shows the text exactly as given, with no closing tags added. An empty text comes
        // here on its first apply.
        if (n >= total_) {
            t_->text = *full_;
            typing = Text::Typing{};
            return;
        }
        // The text grows in place while it holds what was written last; set otherwise in
        // between, it is written anew.
        const bool ours = typing.full == full_ && t_->text.size() == scan_.bytes() &&
                          t_->text.compare(0, scan_.prefixBytes(), *full_, 0, scan_.prefixBytes()) == 0;
        // An emptied text no longer matches the scan's byte count, which makes show start again
        // from the first character.
        if (!ours) t_->text.clear();
        scan_.show(n, t_->text);
        typing.full = full_;
        typing.shown = n;
        typing.prefixBytes = scan_.prefixBytes();
        typing.bytes = t_->text.size();
    }

private:
    Text* t_;
    // The order of these members matters: tags_ is built from *full_, and scan_ refers to both, so
    // they must be declared, and thus initialised, before it.
    std::shared_ptr<const std::string> full_;
    std::vector<MarkupTag> tags_;
    PrefixScan scan_;
    size_t total_ = 0;
    size_t shown_ = static_cast<size_t>(-1);
};

template <class Get, class Set>
Tween floatTween(GameObject* o, Get get, Set set, float end, double d) {
    return Tweens::to<float>(o, std::move(get), std::move(set), end, d);
}

}  // namespace

// ---- Transforms -------------------------------------------------------------------------------

Tween Tweens::move(GameObject* o, const Vec3& world, double d) {
    if (!present(o, "a move")) return Tween();
    return to<Vec3>(
        o, [o] { return o->position(); }, [o](Vec3 p) { o->setPosition(p); }, world, d);
}

Tween Tweens::moveX(GameObject* o, float x, double d) {
    if (!present(o, "a move")) return Tween();
    // The setter reads the position anew and replaces x alone, so a moveX and a moveY can run on
    // one object together. The other single-axis moves work the same way.
    return floatTween(
        o, [o] { return o->position().x; },
        [o](float v) {
            Vec3 p = o->position();
            p.x = v;
            o->setPosition(p);
        },
        x, d);
}

Tween Tweens::moveY(GameObject* o, float y, double d) {
    if (!present(o, "a move")) return Tween();
    return floatTween(
        o, [o] { return o->position().y; },
        [o](float v) {
            Vec3 p = o->position();
            p.y = v;
            o->setPosition(p);
        },
        y, d);
}

Tween Tweens::moveLocal(GameObject* o, const Vec3& local, double d) {
    if (!present(o, "a move")) return Tween();
    return to<Vec3>(
        o, [o] { return o->localPosition(); }, [o](Vec3 p) { o->setLocalPosition(p); }, local, d);
}

Tween Tweens::moveLocalX(GameObject* o, float x, double d) {
    if (!present(o, "a move")) return Tween();
    return floatTween(
        o, [o] { return o->localPosition().x; },
        [o](float v) {
            Vec3 p = o->localPosition();
            p.x = v;
            o->setLocalPosition(p);
        },
        x, d);
}

Tween Tweens::moveLocalY(GameObject* o, float y, double d) {
    if (!present(o, "a move")) return Tween();
    return floatTween(
        o, [o] { return o->localPosition().y; },
        [o](float v) {
            Vec3 p = o->localPosition();
            p.y = v;
            o->setLocalPosition(p);
        },
        y, d);
}

Tween Tweens::scale(GameObject* o, const Vec3& s, double d) {
    if (!present(o, "a scale")) return Tween();
    return to<Vec3>(
        o, [o] { return o->localScale(); }, [o](Vec3 v) { o->setLocalScale(v); }, s, d);
}

Tween Tweens::scale(GameObject* o, float uniform, double d) { return scale(o, Vec3{uniform, uniform, uniform}, d); }

Tween Tweens::rotate(GameObject* o, const Vec3& euler, double d, RotateMode mode) {
    if (!present(o, "a rotation")) return Tween();
    return run(o, std::make_unique<RotateBody>(o, euler, true, mode), d);
}

Tween Tweens::rotateLocal(GameObject* o, const Vec3& euler, double d, RotateMode mode) {
    if (!present(o, "a rotation")) return Tween();
    return run(o, std::make_unique<RotateBody>(o, euler, false, mode), d);
}

// ---- Colours ----------------------------------------------------------------------------------

Tween Tweens::fade(Graphic* g, float alpha, double d) {
    GameObject* o = ownerOf(g, "a fade");
    if (!o) return Tween();
    // Writes alpha alone and leaves the other channels to whoever sets them, whereas a colour
    // tween writes all four and so competes with a fade on the same graphic.
    return floatTween(
        o, [g] { return g->color.a; }, [g](float v) { g->color.a = v; }, alpha, d);
}

Tween Tweens::fade(SpriteRenderer* s, float alpha, double d) {
    GameObject* o = ownerOf(s, "a fade");
    if (!o) return Tween();
    return floatTween(
        o, [s] { return s->color.a; }, [s](float v) { s->color.a = v; }, alpha, d);
}

Tween Tweens::color(Graphic* g, const Color& c, double d) {
    GameObject* o = ownerOf(g, "a colour");
    if (!o) return Tween();
    return to<Color>(
        o, [g] { return g->color; }, [g](Color v) { g->color = v; }, c, d);
}

Tween Tweens::color(SpriteRenderer* s, const Color& c, double d) {
    GameObject* o = ownerOf(s, "a colour");
    if (!o) return Tween();
    return to<Color>(
        o, [s] { return s->color; }, [s](Color v) { s->color = v; }, c, d);
}

Tween Tweens::fillAmount(Image* img, float amount, double d) {
    GameObject* o = ownerOf(img, "a fill");
    if (!o) return Tween();
    return floatTween(
        o, [img] { return img->fillAmount.get(); }, [img](float v) { img->fillAmount = v; }, amount, d);
}

// ---- Camera and sound -------------------------------------------------------------------------

Tween Tweens::orthoSize(Camera* cam, float size, double d) {
    GameObject* o = ownerOf(cam, "a camera size");
    if (!o) return Tween();
    return floatTween(
        o, [cam] { return cam->orthographicSize; }, [cam](float v) { cam->orthographicSize = v; }, size, d);
}

Tween Tweens::volume(AudioSource* src, float v, double d) {
    GameObject* o = ownerOf(src, "a volume");
    if (!o) return Tween();
    // Must come before the clamp, which would let NaN through. Infinity also becomes 0, not full
    // volume.
    if (!std::isfinite(v)) v = 0;
    return run(o, std::make_unique<VolumeBody>(src, std::clamp(v, 0.0f, 1.0f)), d);
}

// ---- Effects ----------------------------------------------------------------------------------

Tween Tweens::shakePosition(GameObject* o, double duration, const Vec3& strength, int vibrato, float randomness,
                            bool fadeOut) {
    if (!present(o, "a shake")) return Tween();
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    vibrato = std::clamp(vibrato, 1, 1000);
    randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 90.0f;
    // Swings, then back to rest: at least two, `vibrato` a second.
    const int swings = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
    constexpr float kDeg = 3.14159265358979f / 180.0f;
    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(swings));
    Rng& rng = Random::generator();
    float angle = rng.Range(0.0f, 360.0f);
    for (int i = 0; i < swings; ++i) {
        // Each swing goes to roughly the opposite side of the last. A randomness of 0 keeps the
        // shake on one line; 180 allows any direction.
        if (i > 0) angle += 180.0f + rng.Range(-randomness, randomness);
        // With 5 swings the strength falls 1, 0.8, 0.6, 0.4, 0.2; the return to rest is the extra
        // segment ShakeBody adds.
        const float power = fadeOut ? static_cast<float>(swings - i) / static_cast<float>(swings) : 1.0f;
        Vec3 p{std::cos(angle * kDeg) * strength.x * power, std::sin(angle * kDeg) * strength.y * power, 0.0f};
        // Drawn only when z is used, so a flat shake takes fewer numbers from the shared
        // generator.
        if (strength.z != 0.0f) p.z = rng.Range(-1.0f, 1.0f) * strength.z * power;
        points.push_back(p);
    }
    // Linear gives every swing the same time; another ease would bunch them together.
    return run(o, std::make_unique<ShakeBody>(o, std::move(points)), duration).setEase(Ease::Linear);
}

Tween Tweens::shakePosition(GameObject* o, double duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return shakePosition(o, duration, Vec3{strength, strength, 0.0f}, vibrato, randomness, fadeOut);
}

Tween Tweens::typeText(Text* text, const std::string& fullText, double d) {
    GameObject* o = ownerOf(text, "a typed text");
    if (!o) return Tween();
    // The duration covers the whole text, not one character, and Linear keeps the typing speed
    // even. The old text stays on show until the tween's first apply.
    return run(o, std::make_unique<TypeBody>(text, fullText), d).setEase(Ease::Linear);
}

std::string Tweens::typedPrefix(const std::string& fullText, size_t visible) {
    // Uses the same scan as typeText but always closes open tags, and leaves out an opening tag
    // with no shown character after it, even when every character is asked for.
    return prefixOf(fullText, findColorTags(fullText), visible);
}

size_t Tweens::typedLength(const std::string& fullText) { return lengthOf(fullText, findColorTags(fullText)); }

}  // namespace eng
