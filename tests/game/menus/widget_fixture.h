// The menu widgets, the pages and the settings screen in a booted runtime with an engine:
// panels with entry objects, the record of what a method calls through its own call sites (the
// calls the operations it calls make themselves are left out), named so that a table can state
// the call order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "menus/menu_fixture.h"
#include "menus/menu_panel.h"
#include "menus/page_open_widget.h"
#include "player/scripting/stub_calls.h"
#include "hud/message_label.h"

namespace game_test {

class WidgetFixture : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    Name(Manager().address, "mgr");
    Name(Registry().address, "reg");
    Name(script().Call<uint32_t>(fn::SoundManager_get_Instance), "snd");
    // As a level has them when its menus run: the sound manager set up, the message line.
    const gref<SoundManager> sound =
        script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
    script().Call(fn::SoundManager_SetUp, sound);
    // Two music tracks, the second the menu music (the stand-in sound object has none: scene data
    // holds no list of numbers).
    sound->TrackNames = managed::NewListOf(managed::FindClass("System.Int32"));
    sound->TrackClips = managed::NewListOf(managed::FindClass("UnityEngine.AudioClip"));
    for (uint32_t name : {5u, 97u}) {
      managed::ListAdd(sound->TrackNames.get(), name);
      managed::ListAdd(sound->TrackClips.get(), 0);
    }
    MakeMessageLine();
  }
  // The manager's message line, on an object of the current scene (a level's start makes it).
  void MakeMessageLine() {
    engine::GameObject* label = MakeObject("MessageLabel");
    const uint32_t renderer = AddRenderer(label)->wrapper;
    Manager()->messageLabel.get()->labelObject = gref<Object>(label->wrapper);
    Manager()->messageLabel.get()->backgroundRenderer = gref<Object>(renderer);
  }
  void Name(uint32_t address, const std::string& name) { names_[address] = name; }

  // A menu panel with empty tables on an object of its own (active unless asked otherwise).
  gref<MenuPanel> MakePanel(const std::string& name, bool active = true) {
    engine::GameObject* go = MakeObject(name, false);
    const gref<MenuPanel> panel(AddBehaviour(go, "MenuPanel"));
    const ClassHandle component = managed::FindClass("UnityEngine.Component");
    panel->entries = managed::NewArray<uint32_t>(component, 0);
    panel->looks = managed::NewArray<uint32_t>(component, 0);
    panel->lookTargets = managed::NewArray<uint32_t>(component, 0);
    if (active) eng().scene().SetActive(go, true, &script().ctx());
    Name(panel.address, name);
    Name(go->wrapper, name + ".go");
    return panel;
  }
  // A panel (active unless asked otherwise) whose one entry is a page opener of the target: how
  // the menus open a page, a viewer or a confirmation.
  gref<MenuPanel> MakeOpenerPanel(const std::string& name, engine::GameObject* target,
                                  bool active = true);
  // A behaviour of the class on a new entry object under the panel (none: at the root), inactive
  // unless asked otherwise.
  template <typename T>
  gref<T> MakeOn(const char* cls, gref<MenuPanel> panel, const std::string& name = "entry",
                 bool active = false) {
    engine::GameObject* go = MakeObject(name, active);
    if (panel) {
      engine::GameObject* parent = eng().scene().FindGameObject(panel.address);
      eng().scene().SetParent(go->transform, parent->transform);
    }
    Name(go->wrapper, name + ".go");
    const gref<T> w(AddBehaviour(go, cls));
    Name(w.address, name);
    return w;
  }
  engine::GameObject* MakeTarget(const std::string& name, bool active = false) {
    engine::GameObject* go = MakeObject(name, active);
    Name(go->wrapper, name);
    return go;
  }
  bool Active(uint32_t wrapper) { return eng().scene().FindGameObject(wrapper)->active_self; }

  // The calls the method at `method` made through its own call sites while `run` ran, as
  // "Symbol(args)": the symbol without its namespace and parameter list, instance getters left
  // out, each argument by its name when it has one, a float as a number, else in decimal.
  std::vector<std::string> OwnCalls(uint32_t method, const std::function<void()>& run) {
    scripting::StartStubCallRecord();
    run();
    std::vector<std::string> out;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      // A call site's return address lies within 0x104 bytes of its method's start.
      if (c.return_address <= method || c.return_address > method + 0x100) continue;
      std::string symbol = c.symbol.substr(0, c.symbol.find('('));
      if (symbol.rfind("UnityEngine.", 0) == 0) symbol = symbol.substr(12);
      if (symbol.ends_with("::get_Instance") || symbol.ends_with("get_transform") ||
          symbol.ends_with("get_gameObject") || symbol.ends_with("op_Implicit") ||
          symbol.ends_with("get_parent") || symbol.ends_with("GetComponent")) {
        continue;
      }
      std::vector<std::string> args;
      for (const scripting::StubValue& v : c.arguments) {
        if (v.is_float) {
          args.push_back(fmt::format("{}", v.number));
        } else if (auto it = names_.find(v.word()); it != names_.end()) {
          args.push_back(it->second);
        } else {
          args.push_back(fmt::format("{}", static_cast<int32_t>(v.word())));
        }
      }
      out.push_back(fmt::format("{}({})", symbol, fmt::join(args, ",")));
    }
    return out;
  }
  std::vector<std::string> OwnCalls(uint32_t method, uint32_t self) {
    return OwnCalls(method, [&] { script().Call<void>(method, self); });
  }

  // How many calls through stubs of the symbol `run` made (nested ones included).
  size_t CountCalls(const std::string& symbol, const std::function<void()>& run) {
    scripting::StartStubCallRecord();
    run();
    size_t n = 0;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) n += c.symbol == symbol;
    return n;
  }

  std::map<uint32_t, std::string> names_;
};

inline gref<MenuPanel> WidgetFixture::MakeOpenerPanel(const std::string& name,
                                                      engine::GameObject* target, bool active) {
  const gref<MenuPanel> panel = MakePanel(name, active);
  const gref<PageOpenWidget> opener =
      MakeOn<PageOpenWidget>("PageOpenWidget", panel, name + "-entry", true);
  opener->target = gref<Object>(target->wrapper);
  panel->entries = gref<ArrayOf<uint32_t>>(
      script().NewReferenceArray("UnityEngine.Component", {opener.address}));
  return panel;
}

}  // namespace game_test
