/*
 * Drives the scale, opacity or height of one object back and forth with tweens, each loop being a
 * coroutine that starts a tween and then waits as long as the tween lasts. For the scale and the
 * height, Awake records the rest value that the loop returns to and that Stop restores, so it has
 * to run before OnEnable. The loops are started and stopped by name, so the string must match the
 * one registered in Reflect.
 */
#include "presentation/LoopingVisuals.h"

#include "platform/Engine.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(Breath_Cntr)
ENG_REGISTER_SCRIPT(Twinkle_Cntr)
ENG_REGISTER_SCRIPT(UpDown_Cntr)

// ---- Breath ---------------------------------------------------------------------------------------

void Breath_Cntr::Awake() {
    Origin_Scale = gameObject()->localScale();
    // The peak is worked out once here, so a Breath_Size changed later has no effect on the
    // running pulse.
    Breath_Scale = {Breath_Size, Breath_Size, Breath_Size};
}

void Breath_Cntr::OnEnable() {
    Stop();
    StartCoroutine("IE_Hand_Ani");
}

void Breath_Cntr::Stop() {
    StopCoroutine("IE_Hand_Ani");
    eng::Tweens::scale(gameObject(), Origin_Scale, 0);
}

eng::Routine Breath_Cntr::IE_Hand_Ani() {
    // The object may be destroyed during a wait, so the loop holds a reference and tests it after
    // each one before touching the object again.
    eng::ObjectRef self = gameObject()->ref();
    while (true) {
        if (!self) co_return;
        eng::Tweens::scale(self.get(), Breath_Scale, Breath_Delay);
        co_await eng::WaitForSeconds(Breath_Delay);
        if (!self) co_return;
        eng::Tweens::scale(self.get(), Origin_Scale, Breath_Delay);
        co_await eng::WaitForSeconds(Breath_Delay);
    }
}

// ---- Twinkle --------------------------------------------------------------------------------------

void Twinkle_Cntr::OnEnable() { StartCoroutine("IE_Hand_Ani"); }

void Twinkle_Cntr::Play() {
    Stop();
    StartCoroutine("IE_Hand_Ani");
}

void Twinkle_Cntr::Stop() {
    StopCoroutine("IE_Hand_Ani");
    eng::GameObject* o = gameObject();
    // The tweens go first; a fade still running would overwrite the full opacity set below.
    eng::Tweens::kill(o);
    if (auto* img = o->GetComponent<eng::Image>()) img->color.a = 1;
    if (auto* sr = o->GetComponent<eng::SpriteRenderer>()) sr->color.a = 1;
    if (auto* txt = o->GetComponent<eng::Text>()) txt->color.a = 1;
}

eng::Routine Twinkle_Cntr::IE_Hand_Ani() {
    eng::GameObject* o = gameObject();
    // The components are looked up anew on each pass. With an image and a text and a Twinkle_Delay
    // of 0.5, a pass takes 2 seconds and each of them blinks for one.
    while (true) {
        // One after the other, never two at once.
        if (auto* img = o->GetComponent<eng::Image>()) {
            eng::Tweens::fade(img, Twinkle_Alpha, Twinkle_Delay);
            co_await eng::WaitForSeconds(Twinkle_Delay);
            eng::Tweens::fade(img, 1, Twinkle_Delay);
            co_await eng::WaitForSeconds(Twinkle_Delay);
        }
        if (auto* sr = o->GetComponent<eng::SpriteRenderer>()) {
            eng::Tweens::fade(sr, Twinkle_Alpha, Twinkle_Delay);
            co_await eng::WaitForSeconds(Twinkle_Delay);
            eng::Tweens::fade(sr, 1, Twinkle_Delay);
            co_await eng::WaitForSeconds(Twinkle_Delay);
        }
        if (auto* txt = o->GetComponent<eng::Text>()) {
            eng::Tweens::fade(txt, Twinkle_Alpha, Twinkle_Delay);
            co_await eng::WaitForSeconds(Twinkle_Delay);
            eng::Tweens::fade(txt, 1, Twinkle_Delay);
            co_await eng::WaitForSeconds(Twinkle_Delay);
        }
        // Without this wait, an object with none of the three components would loop forever and
        // never hand control back.
        co_await eng::WaitForSeconds(0);
    }
}

// ---- Up and down ----------------------------------------------------------------------------------

void UpDown_Cntr::Awake() { OriginY = gameObject()->position().y; }

void UpDown_Cntr::OnEnable() {
    Stop();
    StartCoroutine("IE_Hand_Ani");
}

void UpDown_Cntr::Stop() {
    StopCoroutine("IE_Hand_Ani");
    // Only the height is put back, at once; x and z stay where they are.
    eng::Tweens::moveY(gameObject(), OriginY, 0);
}

eng::Routine UpDown_Cntr::IE_Hand_Ani() {
    while (true) {
        eng::Tweens::moveY(gameObject(), OriginY + Up_Amount, Up_Delay);
        co_await eng::WaitForSeconds(Up_Delay);
        eng::Tweens::moveY(gameObject(), OriginY, Up_Delay);
        co_await eng::WaitForSeconds(Up_Delay);
        co_await eng::WaitForSeconds(0);
    }
}
