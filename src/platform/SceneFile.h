#pragma once
// Scene and template files: XML under assets/ describing object trees (see docs/ENGINE.md).
//
//   <Scene name="Main">
//     <Object name="Sound_Manager" tag="Untagged" active="true" position="0 0 0"
//             rotation="0 0 0" scale="1 1 1">
//       <Component type="Sound_Manager_Cntr" Volume="0.8"/>
//       <Object name="Main_Bgm"/>
//     </Object>
//   </Scene>
//
//   <Template name="Enemy_A"> <Object name="Enemy_A"> ... </Object> </Template>
//
// Scenes live at "Scene/<Name>" and templates at their own path ("Prefab/Item/Item").
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace eng {

class Engine;
class GameObject;

namespace SceneFile {
// Builds the objects of scene `name` (no Awake: the engine wakes them). False, logged, when the
// file is missing or malformed; whatever was built before the fault stays.
bool buildScene(Engine& engine, const std::string& name);
// Builds a template's tree under `parent` (no Awake). Null, logged, on failure.
GameObject* buildTemplate(Engine& engine, std::string_view path, GameObject* parent);
// Builds one <Object> element (and its children) under `parent`.
GameObject* buildObject(Engine& engine, const pugi::xml_node& node, GameObject* parent);
}  // namespace SceneFile

}  // namespace eng
