// The system half that the shared part of the toolkit (toolkit_shared.cpp)
// builds on. Each toolkit defines its own Window and Control and these calls
// over them: the Win32 one in window_win.cpp, properties_win.cpp and
// controls_win.cpp, the headless twin in toolkit_posix.cpp. The shared part
// finds the window and control a call names, raises the error when either is
// not defined, keeps the window alive for the call and hands over to them.
// Nothing outside platform/ui includes it.
#pragma once

#include <memory>
#include <string>

#include "platform/base/value.h"

namespace plat::ui::detail {

struct Window;
struct Control;

// The registry's lookups by name (letter case ignored); null when none.
std::shared_ptr<Window> findWindow(const std::string& name);
Control* findControl(Window& window, const std::string& name);
const std::string& windowName(const Window& window);

// The raising lookups (toolkit_shared.cpp): `operation` names the call in the error.
Window& windowOrRaise(const std::string& name, const char* operation);
Control& controlOrRaise(Window& window, const std::string& name, const char* operation);

// GETPROPERTY, SETPROPERTY and DOMETHOD on a window, and on one of its controls.
plat::Value getWindowProperty(Window& window, const std::string& property);
void setWindowProperty(Window& window, const std::string& property, const plat::Value& value);
void windowMethod(Window& window, const std::string& method);
plat::Value getControlProperty(Window& window, Control& control, const std::string& property,
                               const plat::Value& arg);
void setControlProperty(Window& window, Control& control, const std::string& property,
                        const plat::Value& value, const plat::Value& arg);
void controlMethod(Window& window, Control& control, const std::string& method, const plat::Value& arg);

}  // namespace plat::ui::detail
