// The battle director's part in the battle story: stage directions that replace the figures.
#include "battle/Battle_Manager_Cntr.h"

#include "battle/Battle_Manager_Parts.h"
#include "core/Princess.h"
#include "platform/Resources.h"
#include "princess/Princess_Cntr.h"

using namespace director;

// ---- Story staging ------------------------------------------------------------------------------------

void Battle_Manager_Cntr::SetStoryPrincess(eng::ValueTable HT_Princess) {
    showChild(CanvasPad.get(), "Support", false);
    showChild(CanvasPad.get(), "Tager", false);
    Princesses.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Princess")) {
        Princesses.emplace_back(o);
        eng::Destroy(o);
    }
    // The figures of the table.
    eng::GameObject* team = findLogged("Team");
    for (const auto& [P, v] : HT_Princess) {
        if (!v.isString()) {
            eng::Log::error("Battle_Manager: staging of princess \"" + P + "\" names no point (" + v.toString() + ")");
            continue;
        }
        const std::string point = v.asString();
        eng::GameObject* obj = storyFigure(P, team);
        if (!obj) continue;  // logged by the loader
        if (eng::GameObject* p = positionPoint(point)) obj->setPosition(p->localPosition());
        if (eng::contains(point, "Enemy")) {
            eng::Vec3 s = obj->localScale();
            s.x = -s.x;
            obj->setLocalScale(s);
        }
        auto* data = obj->GetComponent<Princess>();
        auto* pc = obj->GetComponent<Princess_Cntr>();
        try {
            if (data) data->getAllStat(P);
            if (pc) pc->GetBattleStat();
        } catch (const std::exception& e) {
            eng::Log::error("Battle_Manager: staged princess \"" + P + "\" stands without her stats: " + e.what());
        }
        if (eng::GameObject* ui = obj->FindChild("CanvasUI")) ui->SetActive(false);
        obj->setName("Princess_" + P);
    }
}

void Battle_Manager_Cntr::PrepareStoryPrincess(eng::ValueTable HT_Princess) {
    for (const auto& [P, v] : HT_Princess)
        if (v.isString()) storyFiguresToBuild_.push_back(P);
    if (!storyFigureBuilder_.running() && !storyFiguresToBuild_.empty())
        storyFigureBuilder_ = StartCoroutine("IE_BuildStoryPrincess");
}

eng::Routine Battle_Manager_Cntr::IE_BuildStoryPrincess() {
    // Not in the frame that asked: that one ends a battle or starts a talk.
    co_await eng::NextFrame();
    while (!storyFiguresToBuild_.empty()) {
        const std::string P = storyFiguresToBuild_.front();
        storyFiguresToBuild_.erase(storyFiguresToBuild_.begin());
        const std::string path = "Prefab/Princess/Princess_" + P;
        // A template not read yet in this run is read in a frame of its own.
        eng::Resources::loadXml(path);
        co_await eng::NextFrame();
        // Built as a root: until it is staged, "Team" holds only the fighters.
        if (eng::GameObject* obj = eng::Engine::current().InstantiateInactive(path))
            storyFiguresBuilt_.emplace_back(P, obj->ref());
        co_await eng::NextFrame();
    }
}

eng::GameObject* Battle_Manager_Cntr::storyFigure(const std::string& P, eng::GameObject* team) {
    for (auto it = storyFiguresBuilt_.begin(); it != storyFiguresBuilt_.end(); ++it) {
        if (it->first != P) continue;
        eng::GameObject* obj = it->second.get();
        storyFiguresBuilt_.erase(it);
        if (!obj) break;
        // Under the team with the template's own local placement, as a new copy would stand.
        obj->SetParent(team, false);
        obj->SetActive(true);
        return obj;
    }
    return eng::Instantiate("Prefab/Princess/Princess_" + P, team);
}

void Battle_Manager_Cntr::SetStoryEnemy(eng::ValueTable HT_Enemy) {
    Enemies.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) {
        Enemies.emplace_back(o);
        eng::Destroy(o);
    }
    eng::GameObject* team = findLogged("EnemyTeam");
    for (const auto& [C, v] : HT_Enemy) {
        if (!v.isString()) {
            eng::Log::error("Battle_Manager: staging of enemy \"" + C + "\" names no point (" + v.toString() + ")");
            continue;
        }
        eng::GameObject* obj = eng::Instantiate("Prefab/Enemy/Enemy_" + C, team);
        if (!obj) continue;
        if (eng::GameObject* p = positionPoint(v.asString())) obj->setPosition(p->localPosition());
        if (eng::GameObject* ui = obj->FindChild("CanvasUI")) ui->SetActive(false);
        obj->setName("Enemy" + C);
    }
}
