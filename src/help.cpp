// What "--help" prints after the framework's usage and flags: the overlays' key binds, the
// keyboard's keys and the game controllers' buttons as the input driver reads them (its own
// tables, so the listing cannot differ from what the keys do), and the test controller's switch.
#include <ostream>
#include <string>

#include "app_icon.h"
#include "rex/ui/overlays.h"
#include "rex/ui/sdl_input_driver.h"
#include "rex/ui/ui_event.h"

void ZandrelrecompApp::WriteHelp(std::ostream& out) const {
  rex::ReXApp::WriteHelp(out);
  using rex::ui::SDLInputDriver;

  out << "\nOverlay keys (the bind_ flags above change them):\n";
  rex::ui::OverlaySet overlays(nullptr);
  for (const rex::ui::KeyBind& bind : overlays.binds()) {
    out << "  " << rex::ui::KeyName(bind.key) << "  " << bind.overlay->name() << " overlay ("
        << bind.name << ")\n";
  }

  out << "\nKeyboard (one pad, the window's keys):\n";
  for (const rex::ui::KeyBinding& binding : SDLInputDriver::KeyboardBindings()) {
    out << "  " << rex::ui::KeyName(binding.key) << "  pad "
        << SDLInputDriver::ButtonName(binding.button) << "\n";
  }

  out << "\nGame controllers (each a pad; sticks and triggers as the pad's):\n";
  for (const rex::ui::PadBinding& binding : SDLInputDriver::PadBindings()) {
    out << "  " << binding.controller_button << "  pad "
        << SDLInputDriver::ButtonName(binding.button) << "\n";
  }

  out << "\nZANDREL_TEST_INPUT=<file> replaces the keyboard and the controllers with the test "
         "controller, which reads its buttons and commands from the file.\n";
}
