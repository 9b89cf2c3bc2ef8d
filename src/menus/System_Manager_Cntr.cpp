#include "menus/System_Manager_Cntr.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(System_Manager_Cntr)

void System_Manager_Cntr::Awake() {
    if (eng::GameObject* canvas = eng::Find("CanvasSystem")) {
        message_ = canvas->Find("Message");
        messageWave_ = canvas->Find("Message_Wave");
    }
}

void System_Manager_Cntr::show(eng::ObjectRef& popup, const std::string& text, float duration) {
    if (popup) {
        if (auto* t = popup->GetComponent<eng::Text>()) t->text = text;
        popup->SetActive(true);
    }
    CancelInvoke("HideMessage");
    Invoke("HideMessage", duration);
}

void System_Manager_Cntr::BattleMessage(const std::string& Message, float Duration, const std::string& TextColor) {
    Received.push_back("BattleMessage " + Message);
    eng::Log::info("System_Manager (stand-in): " + Received.back());
    if (message_) {
        if (auto* t = message_->GetComponent<eng::Text>()) {
            if (TextColor == "White") t->color = eng::Color{1, 1, 1, 1};
            else if (TextColor == "Black") t->color = eng::Color{0, 0, 0, 1};
            else if (TextColor == "Yellow") t->color = eng::Color{1, 0.92156863f, 0.015686275f, 1};
            else if (TextColor == "Red") t->color = eng::Color{1, 0, 0, 1};
        }
    }
    show(message_, Message, Duration);
}

void System_Manager_Cntr::WaveMessage(const std::string& Message, float Duration) {
    Received.push_back("WaveMessage " + Message);
    eng::Log::info("System_Manager (stand-in): " + Received.back());
    show(messageWave_, Message, Duration);
}

void System_Manager_Cntr::HideMessage() {
    if (message_) message_->SetActive(false);
    if (messageWave_) messageWave_->SetActive(false);
}
