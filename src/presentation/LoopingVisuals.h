#pragma once
// Endless decorative motions of single objects, set up in the scenes: a pulse of the scale, a
// blink of the transparency, a bob up and down. Each starts when its object is enabled and ends
// with it; its timings are fields set on the object.
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Script.h"

// Pulses the scale between the rest scale and the absolute peak (Breath_Size on every axis).
class Breath_Cntr : public eng::Component {
    ENG_SCRIPT(Breath_Cntr)
public:
    float Breath_Delay = 0;  // each half of a pulse, seconds
    float Breath_Size = 0;
    eng::Vec3 Breath_Scale;
    eng::Vec3 Origin_Scale;

    void Awake() override;
    void OnEnable() override;
    void Stop();
    eng::Routine IE_Hand_Ani();

    static void Reflect(eng::ClassBuilder<Breath_Cntr>& c) {
        c.field("Breath_Delay", &Breath_Cntr::Breath_Delay);
        c.field("Breath_Size", &Breath_Cntr::Breath_Size);
        c.method("Stop", &Breath_Cntr::Stop);
        c.routine("IE_Hand_Ani", &Breath_Cntr::IE_Hand_Ani);
    }
};

// Blinks the image, then the sprite, then the text of its object (whichever it has) between
// full opacity and Twinkle_Alpha. The princess in battle starts and stops it (Play, Stop).
class Twinkle_Cntr : public eng::Component {
    ENG_SCRIPT(Twinkle_Cntr)
public:
    float Twinkle_Delay = 0;  // each half of a blink, seconds
    float Twinkle_Alpha = 0;

    void OnEnable() override;
    void Play();
    void Stop();
    eng::Routine IE_Hand_Ani();

    static void Reflect(eng::ClassBuilder<Twinkle_Cntr>& c) {
        c.field("Twinkle_Delay", &Twinkle_Cntr::Twinkle_Delay);
        c.field("Twinkle_Alpha", &Twinkle_Cntr::Twinkle_Alpha);
        c.method("Play", &Twinkle_Cntr::Play);
        c.method("Stop", &Twinkle_Cntr::Stop);
        c.routine("IE_Hand_Ani", &Twinkle_Cntr::IE_Hand_Ani);
    }
};

// Bobs the object's world height between where it stood when it loaded and Up_Amount above.
class UpDown_Cntr : public eng::Component {
    ENG_SCRIPT(UpDown_Cntr)
public:
    float Up_Delay = 0;  // each half of a bob, seconds
    float Up_Amount = 0;
    float OriginY = 0;

    void Awake() override;
    void OnEnable() override;
    void Stop();
    eng::Routine IE_Hand_Ani();

    static void Reflect(eng::ClassBuilder<UpDown_Cntr>& c) {
        c.field("Up_Delay", &UpDown_Cntr::Up_Delay);
        c.field("Up_Amount", &UpDown_Cntr::Up_Amount);
        c.method("Stop", &UpDown_Cntr::Stop);
        c.routine("IE_Hand_Ani", &UpDown_Cntr::IE_Hand_Ani);
    }
};
