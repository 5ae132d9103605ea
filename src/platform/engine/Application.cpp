/*
 * Forwards the static Application and Input calls to the current Runtime, which holds all their
 * state, so nothing is kept here.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace Engine {

int Application::targetFrameRate() { return Runtime::Current().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Runtime::Current().targetFrameRate = fps; }
bool Application::isFocused() { return Runtime::Current().focused(); }
std::string Application::persistentDataPath() { return Runtime::Current().settings.dataPath; }
// Only raises a flag and returns, so the code after a Quit call still runs.
void Application::Quit() { Runtime::Current().quitRequested = true; }
// Appends to a list, so repeated addresses are all kept, in call order.
void Application::OpenURL(std::string_view url) { Runtime::Current().openedUrls.emplace_back(url); }

bool Input::multiTouchEnabled() { return Runtime::Current().multiTouchEnabled; }
void Input::SetMultiTouchEnabled(bool enabled) { Runtime::Current().multiTouchEnabled = enabled; }

}  // namespace Engine
