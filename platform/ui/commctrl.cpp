// Registration of the common control classes.
#include "platform/ui/commctrl.h"

#include <mutex>

namespace ui {
void RegisterToolbarClass();
void RegisterTooltipClass();
void RegisterStatusBarClass();
void RegisterTabClass();
}  // namespace ui

void UiRegisterCommonControls() {
  // std::call_once makes later or simultaneous callers wait until the first has registered all
  // four classes, so none of them is registered twice.
  static std::once_flag once;
  std::call_once(once, [] {
    ui::RegisterToolbarClass();
    ui::RegisterTooltipClass();
    ui::RegisterStatusBarClass();
    ui::RegisterTabClass();
  });
}
