// What the browser engine behind the web views needs before it starts.
// The engine takes its own switches from QTWEBENGINE_CHROMIUM_FLAGS when
// the first web view is made. Its sandbox refuses to run under the
// super-user and then ends the whole program, so a program run as root
// asks the engine to start without it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a web view shows in place of a page whose page process ended
// before its time (it crashed or was killed).
inline constexpr char kBrowserPageFailedText[] = "网页无法显示：浏览器的页面进程意外结束。请重新打开此页。";

// The engine's switches: `current` with "--no-sandbox" added when the
// program runs as the super-user and `current` does not already hold it.
std::string BrowserEngineFlags(std::string_view current, bool superUser);

// Sets QTWEBENGINE_CHROMIUM_FLAGS for this process as BrowserEngineFlags
// says. Called in main() before the application object is made.
void PrepareBrowserEngine();

}  // namespace platform
