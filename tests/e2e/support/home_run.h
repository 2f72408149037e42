// A run of the built program on its own data (build/assets) with a home folder of the test's
// own, which outlives the program's runs within the test: a restart over the same home finds
// the user folder (<home>/ZandrelRecomp) with the settings and awards of the runs before it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/built_program_run.h"
#include "support/process.h"

namespace road {

class HomeRun : public testing_support::BuiltProgramRun {
 protected:
  // The run folder, named after `name`, with its empty home folder.
  void MakeHome(const std::string& name) {
    MakeRunFolder(name, "0");
    std::filesystem::create_directories(Home());
  }
  std::filesystem::path Home() const { return dir_ / "home"; }
  std::filesystem::path UserFolder() const { return Home() / "ZandrelRecomp"; }
  // The program started on its own data over the home folder, without the menu trace.
  std::unique_ptr<testing_support::ChildProcess> StartAtHome(std::chrono::seconds timeout) {
    Command("0");  // a stop word of a run before would end this one at once
    return StartOn(ZANDREL_ASSETS_DIR, {{"HOME", Home().string()}}, {"ZANDREL_MENU_TRACE"}, false,
                   timeout);
  }
};

}  // namespace road
