// The stand-in title's scenes.
#include "player/engine/engine.h"

namespace engine {

namespace {

constexpr int32_t kUiLayer = 5;

GameObject* Shape(Engine& e, std::string_view name, Transform* parent, Vec3 position, float size,
                  Color color, int32_t layer = 0) {
  GameObject* go = e.scene().CreateGameObject(name);
  go->layer = layer;
  if (parent) e.scene().SetParent(go->transform, parent, false);
  go->transform->local_position = position;
  go->transform->local_scale = {size, size, size};
  Material* m = e.render().CreateMaterial(std::string(name) + " Material");
  m->colors["_Color"] = color;
  e.render().AddRenderer(go, m);
  return go;
}

// The title scene: one hierarchy under "SceneRoot" with the main camera, the editor's view mesh,
// the interface (with the HUD camera, a wide strip along the top that sees only the interface
// layer), the score object and the board.
void BuildTitle(Engine& e) {
  GameObject* root = e.scene().CreateGameObject("SceneRoot");
  Transform* top = root->transform;

  GameObject* main = e.scene().CreateGameObject("Main Camera");
  main->tag = "MainCamera";
  e.scene().SetParent(main->transform, top, false);
  main->transform->local_position = {0, 0, -10};
  Camera* camera = e.render().AddCamera(main);
  camera->orthographic = true;
  camera->orthographic_size = 5.0f;
  camera->clear_color = {0.10f, 0.12f, 0.30f, 1.0f};
  camera->culling_mask = ~(1u << kUiLayer);

  Shape(e, "EditorOnly_ViewMesh", top, {0, 0, 0}, 8.0f, {0.5f, 0.5f, 0.5f, 1.0f});
  GameObject* ui = Shape(e, "_UserInterface", top, {0, 0, 0}, 4.0f, {0.8f, 0.1f, 0.1f, 1.0f}, kUiLayer);
  Shape(e, "TitleText", ui->transform, {0, 0, 0}, 0.5f, {1, 1, 1, 1}, kUiLayer);

  GameObject* hud = e.scene().CreateGameObject("HUD Camera");
  hud->layer = kUiLayer;
  e.scene().SetParent(hud->transform, ui->transform, false);
  hud->transform->local_position = {0, 0, -10};
  Camera* hud_camera = e.render().AddCamera(hud);
  hud_camera->orthographic = true;
  hud_camera->orthographic_size = 1.0f;
  hud_camera->viewport = {0.0f, 0.8f, 1.0f, 0.2f};
  hud_camera->depth = 1.0f;
  hud_camera->clear_color = {0.05f, 0.05f, 0.05f, 1.0f};
  hud_camera->culling_mask = 1u << kUiLayer;

  Shape(e, "ScoreObject", top, {3, 2, 0}, 1.0f, {1.0f, 0.85f, 0.1f, 1.0f});
  Shape(e, "Board", top, {-3, -1, 0}, 3.0f, {0.1f, 0.7f, 0.2f, 1.0f});
}

}  // namespace

void RegisterStandInScenes(Engine& engine) {
  engine.scenes().RegisterScene(kFirstScene, BuildTitle);
}

}  // namespace engine
