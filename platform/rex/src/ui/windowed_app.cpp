/*
 * Carries a windowed application from its command line to its exit code. Flags and environment are
 * read first, then logging starts, and only then are the problems found on the way reported. The
 * platform context is initialised before the factory builds the application against it, and the
 * application is destroyed before the context goes out of scope.
 */
#include "rex/ui/windowed_app.h"

#include <exception>
#include <iostream>
#include <memory>

#include "rex/cvar.h"
#include "rex/logging.h"
#include "rex/ui/windowed_app_context.h"

namespace rex::ui {

WindowedApp::WindowedApp(WindowedAppContext& context, std::string name,
                         std::string positional_usage)
    : context_(context), name_(std::move(name)), positional_usage_(std::move(positional_usage)) {}

WindowedApp::~WindowedApp() = default;

void WindowedApp::WriteHelp(std::ostream& out) const {
  out << "Usage: " << name_ << " [--flag=value ...]";
  if (!positional_usage_.empty()) out << " " << positional_usage_;
  out << "\n\nFlags (also REX_<FLAG> in the environment, or the configuration file " << name_
      << ".toml beside the program):\n";
  for (const cvar::FlagBase* flag : cvar::AllFlags()) {
    out << "  --" << flag->name() << " (default: \"" << flag->DefaultText() << "\")  "
        << flag->description() << "\n";
  }
}

int RunWindowedApp(int argc, char** argv, AppFactory factory) {
  // The arguments arrive as UTF-8 on this platform; nothing to convert.
  cvar::CommandLineResult command_line = cvar::Init(argc, argv);
  std::vector<std::string> environment_errors = cvar::ApplyEnvironment();
  InitLoggingEarly();
  // Both sources of flags were read before logging ran, so their complaints were collected and are
  // reported here.
  for (const auto& flag : command_line.unknown_flags) REX_CORE_WARN("Unknown flag: {}", flag);
  for (const auto& error : command_line.errors) REX_CORE_WARN("{}", error);
  for (const auto& error : environment_errors) REX_CORE_WARN("{}", error);

  SDLWindowedAppContext context;
  // Help is answered before Initialize, so it works where no display or video driver does. The
  // application is still built, because the usage text needs its name and positional usage.
  if (command_line.help) {
    std::unique_ptr<WindowedApp> app = factory ? factory(context) : nullptr;
    if (!app) return 1;
    app->WriteHelp(std::cout);
    std::cout.flush();
    return 0;
  }
  if (!context.Initialize()) {
    REX_CORE_ERROR("The windowed-application context could not be initialised");
    FlushLogs();
    return 1;
  }
  // There is no COM apartment to enter on this platform.

  std::unique_ptr<WindowedApp> app = factory ? factory(context) : nullptr;
  if (!app) {
    REX_CORE_ERROR("The application could not be created");
    FlushLogs();
    return 1;
  }
  // An application without a positional usage text gets a warning for its extra arguments, but
  // they are handed to it below all the same.
  if (!command_line.positional.empty() && app->positional_usage().empty()) {
    for (const auto& argument : command_line.positional) {
      REX_CORE_WARN("Ignoring positional argument: {}", argument);
    }
  }
  app->set_positional_arguments(command_line.positional);

  // Stays 1 unless the main loop runs, so a hook that returns false and one that throws both end
  // with exit code 1.
  int exit_code = 1;
  bool initialized = false;
  try {
    initialized = app->OnInitialize();
  } catch (const std::exception& e) {
    // The hooks report their failures by exceptions; start-up ends like any other failure.
    REX_CORE_ERROR("Start-up failed: {}", e.what());
    initialized = false;
  }
  if (initialized) exit_code = context.RunMainMessageLoop();

  // Functions queued during a failed start-up or the loop's last pass run now, while the
  // application they may refer to still exists.
  context.ExecutePendingFunctionsFromUIThread();
  app->OnDestroy();
  // Destroyed explicitly, so that whatever its destructor logs comes before the flush.
  app.reset();
  FlushLogs();
  return exit_code;
}

}  // namespace rex::ui
