// The windowed application and the framework's entry: RunWindowedApp parses the flags, starts
// early logging, creates the context, asks the factory for the application, initialises it and
// runs the message loop.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace rex::ui {

class WindowedAppContext;

class WindowedApp {
 public:
  virtual ~WindowedApp();
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;

  WindowedAppContext& app_context() const { return context_; }
  const std::string& GetName() const { return name_; }
  // Usage text of the positional arguments the application takes (empty: none).
  const std::string& positional_usage() const { return positional_usage_; }
  const std::vector<std::string>& positional_arguments() const { return positional_arguments_; }
  void set_positional_arguments(std::vector<std::string> arguments) {
    positional_arguments_ = std::move(arguments);
  }

  // Start-up, on the UI thread before the message loop. False ends the program with exit code 1.
  virtual bool OnInitialize() = 0;
  // Tear-down, on the UI thread after the message loop (also after a failed OnInitialize).
  virtual void OnDestroy() {}
  // What "--help" prints: the usage line and every flag with its default and description.
  virtual void WriteHelp(std::ostream& out) const;

 protected:
  WindowedApp(WindowedAppContext& context, std::string name, std::string positional_usage = "");

 private:
  WindowedAppContext& context_;
  std::string name_;
  std::string positional_usage_;
  std::vector<std::string> positional_arguments_;
};

using AppFactory = std::unique_ptr<WindowedApp> (*)(WindowedAppContext& context);

// The framework's entry point; returns the process exit code: 1 when the context cannot be
// initialised, the application cannot be made or its start-up fails (a failure reported by an
// exception is logged in "core"), otherwise the message loop's result. With "--help" it prints
// the application's help to the standard output and returns 0, without a window or a runtime.
int RunWindowedApp(int argc, char** argv, AppFactory factory);

}  // namespace rex::ui

// Defined by the application: the factory the framework's main() hands to RunWindowedApp.
rex::ui::AppFactory GetAppFactory();
