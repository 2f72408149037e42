// The menu item kinds in a booted runtime with an engine: an item of a kind on an inactive object
// of its own (so tests run its operations), the central manager's calls an operation makes as a
// readable record, and a sound manager with three tracks.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hud/localized_text.h"
#include "manager/central_manager.h"
#include "menus/menu_fixture.h"
#include "player/engine/text.h"
#include "player/managed/list.h"
#include "player/scripting/stub_calls.h"
#include "sound/sound_manager.h"

namespace game_test {

class ItemsFixture : public MenuFixture {
 protected:
  // An item of the class on an inactive object, with a background unless asked otherwise.
  template <typename T>
  gref<T> MakeKind(const char* class_name, bool with_background = true) {
    engine::GameObject* go = MakeObject(class_name, false);
    const gref<T> item(AddBehaviour(go, class_name));
    if (with_background) {
      engine::GameObject* bg = MakeObject(std::string(class_name) + "-bg");
      AddRenderer(bg);
      gref<MenuItem>(item.address)->background = gref<Object>(bg->wrapper);
    }
    return item;
  }

  // Runs the operation with the stub call record on and returns the central manager's calls it
  // made (its instance fetches left out), as "Name(arg,...)" with the arguments after the
  // manager as signed words; the sound manager's calls as "Sound.Name".
  template <typename F>
  std::vector<std::string> ManagerCalls(F&& operation) {
    scripting::StartStubCallRecord();
    operation();
    std::vector<std::string> out;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      for (const auto& [prefix, label] : {std::pair{"CentralManager::", ""},
                                         std::pair{"SoundManager::", "Sound."}}) {
        if (c.symbol.rfind(prefix, 0) != 0 || c.symbol.ends_with("get_Instance")) continue;
        std::string call = label + c.symbol.substr(std::string(prefix).size()) + "(";
        for (size_t i = 1; i < c.arguments.size(); ++i) {
          call += (i > 1 ? "," : "") + std::to_string(static_cast<int32_t>(c.arguments[i].word()));
        }
        out.push_back(call + ")");
      }
    }
    return out;
  }

  // The symbols of the stub calls the operation made, in order.
  template <typename F>
  std::vector<std::string> StubSymbols(F&& operation) {
    scripting::StartStubCallRecord();
    operation();
    std::vector<std::string> out;
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) out.push_back(c.symbol);
    return out;
  }
  static size_t Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), s));
  }

  // Runs the operation the item's class table holds at the slot.
  void Virtual(uint32_t item, uint32_t slot) {
    script().Call<void>(managed::VirtualTarget(item, slot), gref<MenuItem>(item));
  }

  // The text its value text object shows ("<none>" without one).
  std::string Shown(uint32_t item) {
    const uint32_t value = gref<MenuItem>(item)->valueText.raw;
    engine::GameObject* go = value ? eng().scene().FindGameObject(value) : nullptr;
    if (!go) return "<none>";
    for (engine::Component* c : go->components) {
      if (auto* t = dynamic_cast<engine::TextMesh*>(c)) return t->text;
    }
    return "<no text>";
  }

  std::string Read(StringRef s) { return s ? script().ReadString(s.address) : "<null>"; }
  std::string Text(int32_t id) {
    return Read(script().Call<StringRef>(fn::LocalizedText_GetText, id));
  }
  std::string ValueOf(uint32_t item) { return Read(gref<MenuItem>(item)->fixedValueText.get()); }
  bool Flag(int32_t mask) { return (Manager()->flags.get() & mask) != 0; }

  // The sound manager set up as the game's start does, with three tracks (text ids 97, 98,
  // 99), track 1 current.
  gref<SoundManager> SoundWithTracks() {
    const auto sound = script().Call<gref<SoundManager>>(fn::SoundManager_get_Instance);
    script().Call(fn::SoundManager_SetUp, sound);
    const managed::ClassHandle clip_cls = managed::FindClass("UnityEngine.AudioClip");
    sound->TrackClips = managed::NewListOf(clip_cls);
    sound->TrackNames = managed::NewListOf(Slot(kClassInt32));
    sound->TrackVolumes = managed::NewListOf(managed::FindClass("System.Single"));
    for (int32_t i = 0; i < 3; ++i) {
      managed::ListAdd(sound->TrackVolumes, std::bit_cast<uint32_t>(0.5f));
      managed::ListAdd(sound->TrackClips,
                       eng().audio().CreateClip("track" + std::to_string(i), 10.0f)->wrapper);
      managed::ListAdd(sound->TrackNames, static_cast<uint32_t>(97 + i));
    }
    sound->CurrentTrack = 1;
    return sound;
  }
};

}  // namespace game_test
