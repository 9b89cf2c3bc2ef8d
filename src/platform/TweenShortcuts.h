#pragma once
// Ready-made tweens of the properties the game moves: transforms, colours of images, texts and
// sprites, the camera's size, a sound's volume, a shake, and typed-out text. Each returns a Tween
// handle (see Tween.h) whose target is the object moved, so Tweens::kill(object) stops them.
// A null object or component gives an inert handle (logged).
#include <string>

#include "platform/Math.h"
#include "platform/Tween.h"

namespace eng {

class GameObject;
class Graphic;  // Image and Text
class Image;
class Text;
class SpriteRenderer;
class Camera;
class AudioSource;

enum class RotateMode : uint8_t {
    Shortest,   // each angle takes the short way round (350 -> 10 goes through 0)
    Beyond360,  // the angles run from the current ones to the given numbers (0 -> 720: two turns)
};

namespace Tweens {

// ---- Transforms ---------------------------------------------------------------------------------
// World position (solved through the parents each frame, so re-parenting on the way is fine).
Tween move(GameObject* obj, const Vec3& world, double duration);
Tween moveX(GameObject* obj, float x, double duration);
Tween moveY(GameObject* obj, float y, double duration);
// Local position (for widgets: the anchored position).
Tween moveLocal(GameObject* obj, const Vec3& local, double duration);
Tween moveLocalX(GameObject* obj, float x, double duration);
Tween moveLocalY(GameObject* obj, float y, double duration);
// Local scale.
Tween scale(GameObject* obj, const Vec3& scale, double duration);
Tween scale(GameObject* obj, float uniform, double duration);
// Euler angles in degrees, world or local.
Tween rotate(GameObject* obj, const Vec3& eulerDegrees, double duration, RotateMode mode = RotateMode::Shortest);
Tween rotateLocal(GameObject* obj, const Vec3& eulerDegrees, double duration, RotateMode mode = RotateMode::Shortest);

// ---- Colours ----------------------------------------------------------------------------------------
// Alpha only (r, g, b stay free for other code), or the whole colour.
Tween fade(Graphic* graphic, float alpha, double duration);
Tween fade(SpriteRenderer* sprite, float alpha, double duration);
Tween color(Graphic* graphic, const Color& c, double duration);
Tween color(SpriteRenderer* sprite, const Color& c, double duration);
// An image's fill amount (kept within 0..1 by the image).
Tween fillAmount(Image* image, float amount, double duration);

// ---- Camera and sound -------------------------------------------------------------------------------
Tween orthoSize(Camera* camera, float size, double duration);
// The volume field moves every frame without filling the audio log; the end value is set through
// AudioSource::setVolume, so the log shows one volume change when the fade ends.
Tween volume(AudioSource* source, float volume, double duration);

// ---- Effects ----------------------------------------------------------------------------------------
// Shakes the local position around where it is at the start and ends exactly there.
// `strength` is the largest offset per axis, `vibrato` the number of swings per second, `randomness`
// (0..180 degrees) how far each swing's direction may stray from the opposite of the last one,
// `fadeOut` lets the swings die down. The swings are drawn from eng::Random when the shake is made,
// so a seeded run repeats it exactly. Ease: Linear.
Tween shakePosition(GameObject* obj, double duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween shakePosition(GameObject* obj, double duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
// Reveals `fullText` character by character (UTF-8 characters, line breaks included) over the
// duration, from empty. Colour markup that reads as tags is never cut: a tag appears whole with
// the first character it colours, and every tag still open is closed at the end of what is
// shown. Ease: Linear. The text is written only when what is shown changes.
Tween typeText(Text* text, const std::string& fullText, double duration);
// What typeText shows after `visible` characters (exposed for tests and the window back end).
std::string typedPrefix(const std::string& fullText, size_t visible);
// The number of characters typeText reveals in all.
size_t typedLength(const std::string& fullText);

}  // namespace Tweens
}  // namespace eng
