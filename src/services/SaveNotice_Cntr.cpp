#include "services/SaveNotice_Cntr.h"

#include "core/Lang_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(SaveNotice_Cntr)

namespace {
// The failed commits the player has been told of, kept by the engine across scene loads: a
// commit that fails while one scene goes and the next comes is still shown by the next.
struct ToldFailures {
    const eng::SettingsStore* store = nullptr;
    uint64_t count = 0;
};
}  // namespace

void SaveNotice_Cntr::Awake() {
    notice_ = gameObject()->FindChild("SaveNotice");
    if (!notice_) eng::Log::warn("SaveNotice_Cntr: " + gameObject()->name() + " has no child \"SaveNotice\"");
}

void SaveNotice_Cntr::Update() {
    eng::Engine& engine = eng::Engine::current();
    ToldFailures& told = eng::engineState<ToldFailures>(engine);
    const eng::SettingsStore& store = engine.store();
    if (told.store != &store) told = {&store, 0};  // another store counts from its own start
    if (store.fellBack() && !toldNotKept_) {
        // Nothing of this session reaches the file: said in every scene, once it is known. The
        // commit failure that may come with it says less, and is not shown on top.
        toldNotKept_ = true;
        told.count = store.failedCommits();
        show("SAVE_NOT_KEPT");
    } else if (store.failedCommits() > told.count) {
        told.count = store.failedCommits();
        show("SAVE_FAILED");
    } else if (left_ > 0) {
        // Real time: a paused battle (time scale 0) must not keep the message up for ever.
        left_ -= engine.unscaledDeltaTime();
        if (left_ <= 0 && notice_) notice_->SetActive(false);
    }
}

void SaveNotice_Cntr::show(const char* wordId) {
    left_ = ShowSeconds;
    if (!notice_) return;
    if (eng::GameObject* label = notice_->FindChild("Txt_SaveNotice")) {
        eng::GameObject* lang = eng::Find("Lang_Manager");
        auto* words = lang ? lang->GetComponent<Lang_Manager_Cntr>() : nullptr;
        if (auto* text = label->GetComponent<eng::Text>())
            text->text = words ? words->GetText(wordId) : "Progress could not be saved.";
    }
    notice_->SetActive(true);
}
