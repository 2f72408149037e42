// The framework's entry point, compiled into the application's executable. The application
// defines GetAppFactory().
#include "rex/ui/windowed_app.h"

int main(int argc, char** argv) { return rex::ui::RunWindowedApp(argc, argv, GetAppFactory()); }
